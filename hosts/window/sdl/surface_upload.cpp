// Where no system-specific way exists: SDL's update of the window surface.
#include "hosts/window/surface_upload.h"

namespace window_host {

void AttachSurfaceUpload(SDL_Window* /*window*/, SDL_Surface* /*surface*/) {}

bool UploadSurfaceRects(SDL_Window* window, std::span<const SDL_Rect> rects) {
  return SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size())) == 0;
}

}  // namespace window_host
