#pragma once
// The window's settings for this run: read from the settings file when the window first opens, kept up
// to date as the user resizes it or goes full screen, and written back when the window closes if
// anything changed.
#include <SDL.h>

#include "hosts/window/window_settings.h"

namespace window_host {

const WindowSettings& RememberedWindow();
// The window's size or full screen changed: note them (the size only while it is not full screen).
void NoteWindowShape(SDL_Window* window);
// The window is closing: what changed since the file was read or last written goes into it.
void SaveRememberedWindow();

}  // namespace window_host
