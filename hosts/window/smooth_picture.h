#pragma once
// The picture scaled with linear blending: where an EGA line or column falls between window rows or
// columns, neighbouring colors are mixed instead of one of them taking a pixel more. With whole multiples
// first (the crisp scaling) only the window pixels where two EGA pixels meet are mixed; with none (the
// smooth setting) the whole picture is blended. Like the whole-multiple scaler it redraws only what a
// change touches.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "hosts/window/picture_blend.h"
#include "hosts/window/picture_layout.h"
#include "machine/video.h"

namespace window_host {

class SmoothScaler {
 public:
  // A row of the visible page as shown (valid until the next call), and a row of the target's pixels.
  using SourceRow = std::function<const uint8_t*(int y)>;
  using TargetRow = std::function<uint32_t*(int y)>;

  // After each relayout: where the picture is, the palette as 0xRRGGBB, how the target writes a color
  // given as 0xRRGGBB (from which blended colors are put together in the target's format), and the
  // whole multiples the picture is widened by, across and down, before it is blended to its size.
  void Prepare(const PictureLayout& layout, const std::array<uint32_t, machine::kColorCount>& palette,
               const std::function<uint32_t(uint32_t rgb)>& map, int timesAcross = 1, int timesDown = 1);
  // Draws the window pixels that EGA columns x1..x2 - 1 of rows y1..y2 - 1 take part in; the window
  // rectangle drawn.
  SDL_Rect Draw(int x1, int y1, int x2, int y2, const SourceRow& source, const TargetRow& target);

 private:
  PictureLayout layout_;
  std::array<uint32_t, machine::kColorCount> palette_{};
  int shift_[3] = {16, 8, 0};
  uint32_t black_ = 0;  // the target's black: bits that every pixel carries (an opaque alpha, say)
  std::vector<BlendSample> columns_, rows_;
  // A 0xRRGGBB color in the target's format.
  uint32_t Shown(uint32_t rgb) const {
    return black_ | ((rgb >> 16) & 0xFF) << shift_[0] | ((rgb >> 8) & 0xFF) << shift_[1] |
           (rgb & 0xFF) << shift_[2];
  }

  std::array<uint32_t, machine::kScreenWidth> colors_{};  // an EGA row's colors as 0xRRGGBB
  std::vector<uint32_t> wideAbove_, wideBelow_;           // two EGA rows widened to window columns
};

}  // namespace window_host
