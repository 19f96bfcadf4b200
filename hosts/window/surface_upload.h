#pragma once
// Sending changed rectangles of the window's surface to the screen. SDL's own update waits for the X
// server to finish each time; on Linux, where the window is on X11 (x11/surface_upload.cpp), the pixels
// are put to the window and the request is sent without waiting. Elsewhere SDL's update
// (sdl/surface_upload.cpp).
#include <SDL.h>

#include <span>

namespace window_host {

// Called whenever SDL gives the window a new surface, and with nullptrs before the window goes.
void AttachSurfaceUpload(SDL_Window* window, SDL_Surface* surface);
// True when the rectangles were sent.
bool UploadSurfaceRects(SDL_Window* window, std::span<const SDL_Rect> rects);

}  // namespace window_host
