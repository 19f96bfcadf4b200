// The Linux upload: the window surface's own memory (SDL's shared-memory image) put to the X window
// with XPutImage, and the requests only flushed. SDL's update does the same through shared memory but
// then waits for the server to finish, a round trip for every present. Without shared memory in between
// nothing has to wait: Xlib copies the pixels into the request. Other windows (Wayland) use SDL's update.
// Kept apart: the X11 headers define names such as None, Bool and Window.
#include "hosts/window/surface_upload.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace window_host {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
struct X11Target {
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;
  bool prepared = false;  // the X side below was looked for, for this surface
  ::Display* display = nullptr;
  ::Window xWindow = 0;
  GC gc = nullptr;
  XImage* image = nullptr;  // over the surface's pixels, which it does not own
};

X11Target target;

void DropImage() {
  if (!target.image) return;
  target.image->data = nullptr;  // the surface's, freed by SDL
  XDestroyImage(target.image);
  target.image = nullptr;
}

void DropWindow() {
  DropImage();
  if (target.gc) XFreeGC(target.display, target.gc);
  target = {};
}

// The window's X side, when it is on X11.
bool AttachWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  target.display = info.info.x11.display;
  target.xWindow = info.info.x11.window;
  target.gc = XCreateGC(target.display, target.xWindow, 0, nullptr);
  return target.gc != nullptr;
}

// An image over the surface's pixels, when the window's visual is what they are.
void PrepareImage() {
  target.prepared = true;
  if (!target.gc && !AttachWindow(target.window)) return;
  SDL_Surface* surface = target.surface;
  if (!surface || surface->format->BytesPerPixel != 4) return;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(target.display, target.xWindow, &attributes)) return;
  const Visual* visual = attributes.visual;
  const SDL_PixelFormat* format = surface->format;
  // Only where the window's pixels are the surface's (SDL picks the surface's format from the visual).
  if ((attributes.depth != 24 && attributes.depth != 32) || visual->red_mask != format->Rmask ||
      visual->green_mask != format->Gmask || visual->blue_mask != format->Bmask) {
    return;
  }
  target.image =
      XCreateImage(target.display, attributes.visual, attributes.depth, ZPixmap, 0,
                   static_cast<char*>(surface->pixels), surface->w, surface->h, 32, surface->pitch);
  if (target.image) target.image->byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
}
#endif

}  // namespace

void AttachSurfaceUpload(SDL_Window* window, SDL_Surface* surface) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (window != target.window) DropWindow();
  DropImage();
  target.window = window;
  target.surface = surface;
  // Looked for at the first upload of a part of the window: the first picture, sent whole by SDL, is
  // not held back by the round trip to the X server that the window's visual costs.
  target.prepared = false;
#else
  static_cast<void>(window);
  static_cast<void>(surface);
#endif
}

bool UploadSurfaceRects(SDL_Window* window, std::span<const SDL_Rect> rects) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (window && window == target.window && !target.prepared) PrepareImage();
  if (target.image && window == target.window) {
    for (const SDL_Rect& r : rects) {
      XPutImage(target.display, target.xWindow, target.gc, target.image, r.x, r.y, r.x, r.y,
                static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
    }
    XFlush(target.display);
    return true;
  }
#endif
  return SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size())) == 0;
}

}  // namespace window_host
