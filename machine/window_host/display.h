#pragma once
// The window and its picture: the visible page (and the mouse driver's arrow over it) scaled to the
// window's surface with nearest-pixel scaling, letterboxed to 4:3. No renderer and no texture: the
// window surface is filled by our own scaler and only the rows that changed are sent to the screen.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "machine/video.h"
#include "machine/window_host/picture_layout.h"

namespace window_host {

class Display {
 public:
  // False when no window can be made (no X server or Wayland compositor); SDL's video is then down.
  bool Open();
  void Close();
  bool IsOpen() const { return window_ != nullptr; }
  SDL_Window* Window() const { return window_; }

  // Draws what changed since the last present: the visible page with the driver's arrow over it. After
  // a resize or an expose everything is drawn again.
  bool Present();  // true when anything was sent to the screen
  // The window's size or contents were lost: the next present draws the whole window.
  void Invalidate() { wholeWindow_ = true; }
  bool NeedsWholeWindow() const { return wholeWindow_; }
  void ToggleFullScreen();

  // The EGA pixel under a window position, clamped to the screen.
  EgaPoint EgaPixelAtWindow(int wx, int wy) const { return EgaPixelAt(layout_, wx, wy); }
  bool InsidePicture(int wx, int wy) const;
  // Microseconds between two refreshes of the display the window is on, as last found.
  int64_t RefreshIntervalUs() const { return refreshUs_; }
  // The window moved, perhaps onto another display: find its refresh interval again.
  void NoteDisplayChanged();

 private:
  void Relayout();
  void ComposeFrame();
  void ScaleRows(int firstRow, int lastRow);

  SDL_Window* window_ = nullptr;
  SDL_Surface* target_ = nullptr;   // the window's surface, or the 32-bit stand-in below
  SDL_Surface* convert_ = nullptr;  // only when the window's pixels are not 32 bits wide
  PictureLayout layout_;
  bool wholeWindow_ = true;
  int64_t refreshUs_ = 16667;
  std::array<uint32_t, machine::kColorCount> colors_{};
  std::vector<int> columnMap_;   // picture column -> EGA column
  std::vector<int> rowMap_;      // picture row -> EGA row
  machine::PagePixels frame_{};  // what the window shows now, in color indices
  machine::PagePixels next_{};
  std::array<bool, machine::kScreenHeight> rowChanged_{};
};

}  // namespace window_host
