#pragma once
// How large the window opens, how small it may be made, and where the picture sits in it when every EGA
// line keeps the same height: whole multiples of 640 across and of 350 down, centred, black bars round
// (the whole setting). The crisp and smooth scalings fill the window at 4:3 (LayoutFor).
#include <algorithm>
#include <cstdint>

#include "hosts/window/picture_layout.h"
#include "machine/video.h"

namespace window_host {

struct WindowSize {
  int width = 0, height = 0;
  bool operator==(const WindowSize&) const = default;
};

// Smaller than this, the EGA lines of a 4:3 picture could no longer all be one window row high.
inline constexpr WindowSize kMinimumWindow{640, 480};

// The largest 4:3 window that fits in about 80% of the desktop's usable area (its width a multiple of 4,
// so that the shape is exact), and never less than 640 x 480.
constexpr WindowSize InitialWindowSize(WindowSize usable) {
  const int64_t roomAcross = int64_t{usable.width} * 4 / 5, roomDown = int64_t{usable.height} * 4 / 5;
  const int64_t width = std::min(roomAcross, roomDown * 4 / 3) / 4 * 4;
  if (width < kMinimumWindow.width) return kMinimumWindow;
  return {static_cast<int>(width), static_cast<int>(width * 3 / 4)};
}

// A remembered size, kept within the minimum and (when known) the desktop's usable area.
constexpr WindowSize FitWindowSize(WindowSize wanted, WindowSize usable) {
  WindowSize size{std::max(wanted.width, kMinimumWindow.width),
                  std::max(wanted.height, kMinimumWindow.height)};
  if (usable.width >= kMinimumWindow.width) size.width = std::min(size.width, usable.width);
  if (usable.height >= kMinimumWindow.height) size.height = std::min(size.height, usable.height);
  return size;
}

// The picture at whole multiples: sx window columns for each EGA column and sy rows for each EGA row,
// the pair that fits and comes nearest the 4:3 shape of an EGA monitor, the largest such; shapes within
// a tenth of 4:3 count as near, so a large window is not left mostly empty for a slightly better shape.
// A window smaller than 640 x 350 (never made by the editor itself) falls back to the 4:3 fill.
constexpr PictureLayout WholeMultipleLayoutFor(int windowWidth, int windowHeight) {
  const int maxX = windowWidth / machine::kScreenWidth, maxY = windowHeight / machine::kScreenHeight;
  if (maxX < 1 || maxY < 1) return LayoutFor(windowWidth, windowHeight);
  // How far the picture's shape, 640 sx : 350 sy, is from 4:3, as a ratio >= 1, in thousandths.
  const auto error = [](int sx, int sy) {
    const int64_t a = int64_t{machine::kScreenWidth} * sx * 3, b = int64_t{machine::kScreenHeight} * sy * 4;
    return a >= b ? a * 1000 / b : b * 1000 / a;
  };
  constexpr int64_t kNear = 1100;
  int bestX = 1, bestY = 1;
  int64_t bestError = error(1, 1), bestArea = 1;
  for (int sx = 1; sx <= maxX; ++sx) {
    for (int sy = 1; sy <= maxY; ++sy) {
      const int64_t e = error(sx, sy), area = int64_t{sx} * sy;
      const bool nearBoth = e <= kNear && bestError <= kNear;
      const bool better = nearBoth ? area > bestArea : (e < bestError || (e == bestError && area > bestArea));
      if (better) {
        bestX = sx;
        bestY = sy;
        bestError = e;
        bestArea = area;
      }
    }
  }
  PictureLayout layout{windowWidth, windowHeight};
  layout.width = machine::kScreenWidth * bestX;
  layout.height = machine::kScreenHeight * bestY;
  layout.left = (windowWidth - layout.width) / 2;
  layout.top = (windowHeight - layout.height) / 2;
  return layout;
}

}  // namespace window_host
