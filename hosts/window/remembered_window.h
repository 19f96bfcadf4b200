#pragma once
// The window's settings for this run: read from the settings file when the window first opens, kept up
// to date as the user resizes it or goes full screen, and written back when the program ends (whichever
// way it ends, short of a signal that kills it) if anything changed.
#include <SDL.h>

#include "hosts/window/window_settings.h"

namespace window_host {

const WindowSettings& RememberedWindow();
// The window's size or full screen changed: note them (the size only while it is not full screen).
void NoteWindowShape(SDL_Window* window);

}  // namespace window_host
