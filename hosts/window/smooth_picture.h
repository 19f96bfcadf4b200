#pragma once
// The picture scaled with linear blending, for the smooth setting: where an EGA line or column falls
// between window rows or columns, neighbouring colors are mixed instead of one of them taking a pixel
// more. Like the sharp scaler it redraws only what a change touches.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "machine/video.h"
#include "hosts/window/picture_layout.h"

namespace window_host {

class SmoothScaler {
 public:
  // A row of the visible page as shown (valid until the next call), and a row of the target's pixels.
  using SourceRow = std::function<const uint8_t*(int y)>;
  using TargetRow = std::function<uint32_t*(int y)>;

  // After each relayout: where the picture is, the palette as 0xRRGGBB, and how the target writes a
  // color given as 0xRRGGBB (from which blended colors are put together in the target's format).
  void Prepare(const PictureLayout& layout, const std::array<uint32_t, machine::kColorCount>& palette,
               const std::function<uint32_t(uint32_t rgb)>& map);
  // Draws the window pixels that EGA columns x1..x2 - 1 of rows y1..y2 - 1 take part in; the window
  // rectangle drawn.
  SDL_Rect Draw(int x1, int y1, int x2, int y2, const SourceRow& source, const TargetRow& target);

 private:
  struct Sample {
    int first = 0;      // the EGA column (row) on the left (above)
    uint32_t next = 0;  // the weight of the one after it, 0 to 256
  };
  PictureLayout layout_;
  std::array<uint32_t, machine::kColorCount> palette_{};
  int shift_[3] = {16, 8, 0};
  uint32_t black_ = 0;  // the target's black: bits that every pixel carries (an opaque alpha, say)
  std::vector<Sample> columns_, rows_;
  std::array<uint32_t, machine::kScreenWidth> above_{}, below_{};
};

}  // namespace window_host
