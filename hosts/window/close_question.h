#pragma once
// Closing the window while the program holds work that ending would lose: a question first.
#include <SDL.h>

namespace window_host {

// True when the window may close now: nothing would be lost, or the user chose to quit without saving.
bool MayCloseWindow(SDL_Window* window);

}  // namespace window_host
