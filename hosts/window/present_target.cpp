/*
 * Gives the scaler 32-bit rows to draw into and carries them to the screen by one of two routes.
 * Attach picks the route and sets the pixel pointer, pitch, size and format that Row, Map and Send
 * share. It has to succeed before any drawing, and run again after a resize, because those values
 * describe buffers tied to one window size. Drawing then goes between Lock and Unlock, and Send
 * follows.
 */
#include "hosts/window/present_target.h"

#include "hosts/window/surface_upload.h"

namespace window_host {

bool PresentTarget::Attach(SDL_Window* window) {
  if (window != window_) Release();
  window_ = window;
  if (!window_) return false;
  // Once the window has a renderer it keeps it: SDL gives a window a surface or a renderer, not both.
  if (!renderer_) {
    if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) return AttachSurface(surface);
  }
  return AttachRenderer();
}

bool PresentTarget::AttachSurface(SDL_Surface* surface) {  // made again by SDL after a resize
  if (convert_) SDL_FreeSurface(convert_);
  convert_ = nullptr;
  surface_ = surface;
  SDL_Surface* drawn = surface;
  if (surface->format->BytesPerPixel != 4) {
    // A rare 15-, 16- or 24-bit visual: scale into 32 bits and let SDL convert on the way out.
    convert_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
    if (!convert_) return false;
    drawn = convert_;
  }
  pixels_ = static_cast<uint8_t*>(drawn->pixels);
  pitch_ = drawn->pitch;
  width_ = drawn->w;
  height_ = drawn->h;
  format_ = drawn->format;
  AttachSurfaceUpload(window_, surface);
  return true;
}

bool PresentTarget::AttachRenderer() {
  if (!renderer_) {
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return false;
  }
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (width <= 0 || height <= 0) return false;
  // At an unchanged size the texture and canvas stay, with the picture they hold.
  if (!texture_ || width != width_ || height != height_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!texture_) return false;
    canvas_.assign(static_cast<std::size_t>(width) * height, 0);
  }
  pixels_ = reinterpret_cast<uint8_t*>(canvas_.data());
  // In bytes, not pixels: a width of 800 gives 3200.
  pitch_ = width * static_cast<int>(sizeof(uint32_t));
  width_ = width;
  height_ = height;
  format_ = nullptr;  // XRGB8888: a color is its own pixel value
  return true;
}

void PresentTarget::Release() {
  AttachSurfaceUpload(nullptr, nullptr);
  if (convert_) SDL_FreeSurface(convert_);
  // Before the renderer, which destroys its remaining textures itself.
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  *this = PresentTarget{};
}

uint32_t PresentTarget::Map(uint32_t rgb) const {
  if (!format_) return rgb;
  // The casts keep the low 8 bits: 0xFF8000 splits into 0xFF, 0x80 and 0x00.
  return SDL_MapRGB(format_, static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                    static_cast<uint8_t>(rgb));
}

void PresentTarget::Lock() {
  if (surface_ && !convert_ && SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
}

void PresentTarget::Unlock() {
  if (surface_ && !convert_ && SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

bool PresentTarget::Send(std::span<const SDL_Rect> rects, bool whole) {
  if (!pixels_) return false;
  if (renderer_) {
    if (whole) {
      SDL_UpdateTexture(texture_, nullptr, pixels_, pitch_);
    } else {
      for (const SDL_Rect& r : rects) {
        // The source starts at the rectangle's first pixel, but the pitch stays that of a full
        // canvas row.
        SDL_UpdateTexture(texture_, &r, Row(r.y) + r.x, pitch_);
      }
    }
    // The texture is the whole window, so the back buffer needs nothing else.
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    return true;
  }
  if (convert_) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    if (whole) {
      SDL_BlitSurface(convert_, nullptr, surface, nullptr);
    } else {
      // Each rectangle is copied because SDL writes the clipped result back into the destination
      // one.
      for (SDL_Rect r : rects) SDL_BlitSurface(convert_, &r, surface, &r);
    }
  }
  if (whole) return SDL_UpdateWindowSurface(window_) == 0;
  return UploadSurfaceRects(window_, rects);
}

}  // namespace window_host
