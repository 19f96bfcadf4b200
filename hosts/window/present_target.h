#pragma once
// Where the scaled picture is drawn, and how it reaches the screen: the window's own surface where the
// windowing system gives one (X11, Windows, macOS), else an SDL renderer, accelerated or software, with
// a streaming texture the size of the window (Wayland). The same pixels either way, sent only where
// they changed.
#include <SDL.h>

#include <cstdint>
#include <span>
#include <vector>

namespace window_host {

class PresentTarget {
 public:
  // Takes the window's current size; called again after it changed. False when the window can be
  // drawn in neither way.
  bool Attach(SDL_Window* window);
  void Release();  // before the window goes

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The target's pixel value for a color given as 0xRRGGBB.
  uint32_t Map(uint32_t rgb) const;
  uint32_t* Row(int y) const {
    return reinterpret_cast<uint32_t*>(pixels_ + static_cast<std::size_t>(y) * pitch_);
  }

  // Drawing into the rows happens between these two.
  void Lock();
  void Unlock();
  // Sends the rectangles to the screen, or the whole target. False when nothing could be sent.
  bool Send(std::span<const SDL_Rect> rects, bool whole);

 private:
  bool AttachSurface(SDL_Surface* surface);
  bool AttachRenderer();

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's surface, when it has one
  SDL_Surface* convert_ = nullptr;  // a 32-bit stand-in when the window's pixels are narrower
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<uint32_t> canvas_;  // what the texture shows, for the renderer
  uint8_t* pixels_ = nullptr;
  int pitch_ = 0, width_ = 0, height_ = 0;
  const SDL_PixelFormat* format_ = nullptr;
};

}  // namespace window_host
