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
  int loaded = -1;                  // the EGA row now in above_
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
      const uint8_t* a = source(row.first);
      for (int x = 0; x < machine::kScreenWidth; ++x) {
        above_[x] = palette_[a[x] & 0x0F];
        aboveShown_[x] = Shown(above_[x]);
      }
      const uint8_t* b = source(std::min(row.first + 1, machine::kScreenHeight - 1));
      for (int x = 0; x < machine::kScreenWidth; ++x) below_[x] = palette_[b[x] & 0x0F];
      loaded = row.first;
    }
    if (row.next == 0) {
      // A window row inside one EGA row: most of its pixels take one color alone, no mixing for them.
      for (int c = left; c < right; ++c) {
        const BlendSample column = columns_[c];
        out[c] = column.next ? Shown(MixRgb(above_[column.first], above_[column.first + 1], column.next))
                             : aboveShown_[column.first];
      }
      continue;
    }
    for (int c = left; c < right; ++c) {
      const BlendSample column = columns_[c];
      const int next = std::min(column.first + 1, machine::kScreenWidth - 1);
      out[c] = Shown(MixRgb(MixRgb(above_[column.first], above_[next], column.next),
                            MixRgb(below_[column.first], below_[next], column.next), row.next));
    }
  }
  return {layout_.left + left, layout_.top + top, right - left, bottom - top};
}

}  // namespace window_host
