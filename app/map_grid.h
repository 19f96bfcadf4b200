#pragma once
// Where the 30 x 30 grid of the terrain lies on the screen: its white frame, its black lines 13 pixels
// apart across and 10 down, and the picture of each cell between them.
#include <cstdint>

inline constexpr int16_t kFrameLeft = 199, kFrameTop = 24, kFrameRight = 591, kFrameBottom = 326;
// The first and last grid lines: x = 200 + 13i and y = 25 + 10j, i and j from 0 to 30.
inline constexpr int16_t kGridLeft = 200, kGridTop = 25, kGridRight = 590, kGridBottom = 325;
inline constexpr int16_t kCellPitchX = 13, kCellPitchY = 10;
// The region from the first grid lines to the last, both included: 391 x 301 pixels.
inline constexpr int16_t kGridWidth = kGridRight - kGridLeft + 1, kGridHeight = kGridBottom - kGridTop + 1;

// A cell's picture starts just right of and below its cell's grid lines.
constexpr int16_t CellPictureX(int16_t col) {
  return static_cast<int16_t>(kCellPitchX * col + kGridLeft + 1);
}
constexpr int16_t CellPictureY(int16_t row) {
  return static_cast<int16_t>(kCellPitchY * row + kGridTop + 1);
}
