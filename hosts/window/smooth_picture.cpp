#include "hosts/window/smooth_picture.h"

#include <algorithm>
#include <bit>

#include "hosts/window/picture_blend.h"

namespace window_host {

void SmoothScaler::Prepare(const PictureLayout& layout,
                           const std::array<uint32_t, machine::kColorCount>& palette,
                           const std::function<uint32_t(uint32_t rgb)>& map, int timesAcross, int timesDown) {
  layout_ = layout;
  palette_ = palette;
  // Each channel's lowest bit in the target's pixel: where a blended 8-bit value goes.
  black_ = map(0x000000);
  const uint32_t masks[3] = {map(0xFF0000) & ~black_, map(0x00FF00) & ~black_, map(0x0000FF) & ~black_};
  for (int c = 0; c < 3; ++c) shift_[c] = masks[c] ? std::countr_zero(masks[c]) : 0;
  columns_ = BlendSamples(layout.width, machine::kScreenWidth, timesAcross);
  wideAbove_.assign(static_cast<std::size_t>(std::max(layout.width, 0)), 0);
  wideBelow_.assign(static_cast<std::size_t>(std::max(layout.width, 0)), 0);
  rows_ = BlendSamples(layout.height, machine::kScreenHeight, timesDown);
}

SDL_Rect SmoothScaler::Draw(int x1, int y1, int x2, int y2, const SourceRow& source,
                            const TargetRow& target) {
  if (layout_.width <= 0 || layout_.height <= 0) return {0, 0, 0, 0};
  // A window pixel mixes an EGA pixel with the one after it: those just before the area take part too.
  const auto spanOf = [](const std::vector<BlendSample>& samples, int first, int last) {
    const auto begin = std::lower_bound(samples.begin(), samples.end(), first - 1,
                                        [](const BlendSample& s, int v) { return s.first < v; });
    const auto end = std::upper_bound(samples.begin(), samples.end(), last - 1,
                                      [](int v, const BlendSample& s) { return v < s.first; });
    return std::pair<int, int>(static_cast<int>(begin - samples.begin()),
                               static_cast<int>(end - samples.begin()));
  };
  const auto [left, right] = spanOf(columns_, x1, x2);
  const auto [top, bottom] = spanOf(rows_, y1, y2);
  // An EGA row's colors widened to window columns left..right - 1, mixed where two columns meet.
  // Only the EGA columns those window columns show are looked up.
  const int firstColumn = left < right ? columns_[left].first : 0;
  const int endColumn = left < right ? std::min(columns_[right - 1].first + 2, machine::kScreenWidth) : 0;
  const auto widen = [&](int y, std::vector<uint32_t>& wide) {
    const uint8_t* row = source(std::min(y, machine::kScreenHeight - 1));
    for (int x = firstColumn; x < endColumn; ++x) colors_[x] = palette_[row[x] & 0x0F];
    for (int c = left; c < right; ++c) {
      const BlendSample column = columns_[c];
      wide[c] = column.next ? MixRgb(colors_[column.first], colors_[column.first + 1], column.next)
                            : colors_[column.first];
    }
  };
  int loaded = -1;                  // the EGA row widened in wideAbove_, the one after it in wideBelow_
  const uint32_t* drawn = nullptr;  // the window row drawn last, and its sample
  BlendSample drawnRow{-1, 0};
  for (int r = top; r < bottom; ++r) {
    const BlendSample row = rows_[r];
    uint32_t* out = target(layout_.top + r) + layout_.left;
    // The crisp scaling shows most EGA rows on several window rows alike: copies of the first.
    if (drawn && row == drawnRow) {
      std::copy(drawn + left, drawn + right, out + left);
      continue;
    }
    drawn = out;
    drawnRow = row;
    if (loaded != row.first) {
      if (loaded >= 0 && row.first == loaded + 1) {
        std::swap(wideAbove_, wideBelow_);
      } else {
        widen(row.first, wideAbove_);
      }
      widen(row.first + 1, wideBelow_);
      loaded = row.first;
    }
    // A window row inside one EGA row takes its colors alone; one between two mixes them.
    if (row.next == 0) {
      for (int c = left; c < right; ++c) out[c] = Shown(wideAbove_[c]);
    } else {
      for (int c = left; c < right; ++c) out[c] = Shown(MixRgb(wideAbove_[c], wideBelow_[c], row.next));
    }
  }
  return {layout_.left + left, layout_.top + top, right - left, bottom - top};
}

}  // namespace window_host
