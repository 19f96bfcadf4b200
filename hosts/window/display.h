#pragma once
// The window and its picture: the visible page (and the mouse driver's arrow over it) scaled by our own
// scaler to fill the window at 4:3, crisp (whole multiples, blended only where pixels meet) or, with
// the settings, at whole multiples with black bars or smoothly blended. Only what
// changed is converted and sent: the rectangles the machine reports written since the last present, and where
// the arrow was and is.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "hosts/window/picture_layout.h"
#include "hosts/window/present_target.h"
#include "hosts/window/smooth_picture.h"
#include "hosts/window/window_settings.h"
#include "machine/mouse_driver.h"
#include "machine/video.h"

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
  EgaPoint EgaPixelAtWindow(int wx, int wy) const {
    return scaling_ == Scaling::Crisp ? EgaPixelAtCentre(layout_, wx, wy) : EgaPixelAt(layout_, wx, wy);
  }
  bool InsidePicture(int wx, int wy) const;
  // Microseconds between two refreshes of the display the window is on, as last found.
  int64_t RefreshIntervalUs() const { return refreshUs_; }
  // The window moved, perhaps onto another display: find its refresh interval again.
  void NoteDisplayChanged();

 private:
  bool SendChanges();  // Present without the settling
  // What the window needs only once its first picture is up, so that nothing holds that picture back.
  void Settle();
  bool Relayout();
  // A row of the visible page as shown, the arrow over it where it covers columns begin..end - 1.
  const uint8_t* SourceRow(int y, int begin, int end);
  // Scales EGA columns x1..x2 - 1 of rows y1..y2 - 1 into the target; the window rectangle drawn.
  SDL_Rect ScaleArea(int x1, int y1, int x2, int y2);
  void FillBars();

  SDL_Window* window_ = nullptr;
  PresentTarget target_;
  Scaling scaling_ = Scaling::Crisp;
  SmoothScaler smooth_;  // for the crisp and smooth scalings
  PictureLayout layout_;
  bool settled_ = false;
  bool wholeWindow_ = true;
  int64_t refreshUs_ = 16667;
  int shownPage_ = -1;
  machine::MouseCursorState cursorShown_;  // the arrow as the window shows it
  std::array<uint32_t, machine::kColorCount> colors_{};
  // The first picture column (row) that shows each EGA column (row), and one past the last.
  std::array<int, machine::kScreenWidth + 1> columnStart_{};
  std::array<int, machine::kScreenHeight + 1> rowStart_{};
  int columnWidth_ = 0;  // window pixels to an EGA column when that is whole, else 0
  std::vector<SDL_Rect> rects_;
  std::array<uint8_t, machine::kScreenWidth> line_{};
};

}  // namespace window_host
