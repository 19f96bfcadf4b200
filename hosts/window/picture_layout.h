#pragma once
// Where the 640 x 350 EGA picture sits in a window, and which EGA pixel a window pixel shows.
//
// The picture keeps the 4:3 shape of an EGA monitor and is centred, with black bars on the two sides
// that are left over (letterbox):
//   width  = min(windowWidth, windowHeight * 4 / 3),  height = width * 3 / 4   (integer division)
//   left   = (windowWidth - width) / 2,               top    = (windowHeight - height) / 2
// A window pixel (wx, wy) shows the EGA pixel
//   x = floor((wx - left) * 640 / width),  y = floor((wy - top) * 350 / height),
// each clamped to the screen (0..639, 0..349). The scaler uses the same formula for every window pixel,
// so the mouse lands on exactly the pixel that is drawn under it. Inverted: EGA column x covers the window
// columns left + ceil(x * width / 640) .. left + ceil((x + 1) * width / 640) - 1, and rows likewise.
// Where the picture is blended (the crisp scaling), a window pixel shows most of the EGA pixel under its
// centre: x = floor((wx - left + 0.5) * 640 / width), and that is the pixel the mouse is on there.
#include <algorithm>
#include <cstdint>

#include "machine/video.h"

namespace window_host {

struct PictureLayout {
  int windowWidth = 0, windowHeight = 0;
  int left = 0, top = 0, width = 0, height = 0;
};

constexpr PictureLayout LayoutFor(int windowWidth, int windowHeight) {
  PictureLayout layout{windowWidth, windowHeight};
  if (windowWidth <= 0 || windowHeight <= 0) return layout;
  // Compare in 64 bits: width * 3 against height * 4 decides which side limits the picture.
  if (int64_t{windowWidth} * 3 <= int64_t{windowHeight} * 4) {
    layout.width = windowWidth;
    layout.height = std::max(1, windowWidth * 3 / 4);
  } else {
    layout.height = windowHeight;
    layout.width = std::max(1, windowHeight * 4 / 3);
  }
  layout.left = (windowWidth - layout.width) / 2;
  layout.top = (windowHeight - layout.height) / 2;
  return layout;
}

// The EGA column or row shown at window offset `offset` into a picture `extent` pixels long.
constexpr int SourceIndex(int offset, int extent, int sourceExtent) {
  if (offset <= 0 || extent <= 0) return 0;
  return static_cast<int>(std::min<int64_t>(int64_t{offset} * sourceExtent / extent, sourceExtent - 1));
}

// The first window offset that shows EGA column (or row) `index`, the inverse of SourceIndex: the
// offsets FirstOffsetShowing(i) up to FirstOffsetShowing(i + 1) - 1 show column i (none when equal).
constexpr int FirstOffsetShowing(int index, int extent, int sourceExtent) {
  return static_cast<int>((int64_t{index} * extent + sourceExtent - 1) / sourceExtent);
}

// The EGA column or row under the centre of the window pixel at `offset`, clamped to the screen.
constexpr int SourceIndexAtCentre(int offset, int extent, int sourceExtent) {
  if (offset < 0 || extent <= 0) return 0;
  return static_cast<int>(
      std::min<int64_t>((2 * int64_t{offset} + 1) * sourceExtent / (2 * int64_t{extent}), sourceExtent - 1));
}

struct EgaPoint {
  int x = 0, y = 0;
};

constexpr EgaPoint EgaPixelAt(const PictureLayout& layout, int wx, int wy) {
  return {SourceIndex(wx - layout.left, layout.width, machine::kScreenWidth),
          SourceIndex(wy - layout.top, layout.height, machine::kScreenHeight)};
}

constexpr EgaPoint EgaPixelAtCentre(const PictureLayout& layout, int wx, int wy) {
  return {SourceIndexAtCentre(wx - layout.left, layout.width, machine::kScreenWidth),
          SourceIndexAtCentre(wy - layout.top, layout.height, machine::kScreenHeight)};
}

}  // namespace window_host
