#include "hosts/window/smooth_picture.h"

#include <algorithm>
#include <bit>

namespace window_host {
namespace {

// Window pixel i of n shows the EGA point (i + 0.5) * source / n - 0.5: between two EGA pixels.
std::vector<int> FirstAndWeight(int n, int source, std::vector<uint32_t>& weights) {
  std::vector<int> first(n);
  weights.assign(n, 0);
  for (int i = 0; i < n; ++i) {
    const int64_t at256 = ((2 * int64_t{i} + 1) * source * 256) / (2 * int64_t{n}) - 128;  // in 1/256
    const int64_t clamped = std::clamp<int64_t>(at256, 0, int64_t{source - 1} * 256);
    first[i] = static_cast<int>(clamped / 256);
    weights[i] = static_cast<uint32_t>(clamped % 256);
  }
  return first;
}

uint32_t Mix(uint32_t a, uint32_t b, uint32_t weightOfB) {
  // The three 8-bit channels at once: red and blue in one word, green in another.
  const uint32_t rb = ((a & 0xFF00FF) * (256 - weightOfB) + (b & 0xFF00FF) * weightOfB) >> 8;
  const uint32_t g = ((a & 0x00FF00) * (256 - weightOfB) + (b & 0x00FF00) * weightOfB) >> 8;
  return (rb & 0xFF00FF) | (g & 0x00FF00);
}

}  // namespace

void SmoothScaler::Prepare(const PictureLayout& layout,
                           const std::array<uint32_t, machine::kColorCount>& palette,
                           const std::function<uint32_t(uint32_t rgb)>& map) {
  layout_ = layout;
  palette_ = palette;
  // Each channel's lowest bit in the target's pixel: where a blended 8-bit value goes.
  black_ = map(0x000000);
  const uint32_t masks[3] = {map(0xFF0000) & ~black_, map(0x00FF00) & ~black_, map(0x0000FF) & ~black_};
  for (int c = 0; c < 3; ++c) shift_[c] = masks[c] ? std::countr_zero(masks[c]) : 0;
  std::vector<uint32_t> weights;
  const std::vector<int> columns = FirstAndWeight(layout.width, machine::kScreenWidth, weights);
  columns_.resize(layout.width);
  for (int i = 0; i < layout.width; ++i) columns_[i] = {columns[i], weights[i]};
  const std::vector<int> rows = FirstAndWeight(layout.height, machine::kScreenHeight, weights);
  rows_.resize(layout.height);
  for (int i = 0; i < layout.height; ++i) rows_[i] = {rows[i], weights[i]};
}

SDL_Rect SmoothScaler::Draw(int x1, int y1, int x2, int y2, const SourceRow& source,
                            const TargetRow& target) {
  if (layout_.width <= 0 || layout_.height <= 0) return {0, 0, 0, 0};
  // A window pixel mixes an EGA pixel with the one after it: those just before the area take part too.
  const auto spanOf = [](const std::vector<Sample>& samples, int first, int last) {
    const auto begin = std::lower_bound(samples.begin(), samples.end(), first - 1,
                                        [](const Sample& s, int v) { return s.first < v; });
    const auto end = std::upper_bound(samples.begin(), samples.end(), last - 1,
                                      [](int v, const Sample& s) { return v < s.first; });
    return std::pair<int, int>(static_cast<int>(begin - samples.begin()),
                               static_cast<int>(end - samples.begin()));
  };
  const auto [left, right] = spanOf(columns_, x1, x2);
  const auto [top, bottom] = spanOf(rows_, y1, y2);
  int loaded = -1;  // the EGA row now in above_
  for (int r = top; r < bottom; ++r) {
    const Sample row = rows_[r];
    if (loaded != row.first) {
      const uint8_t* a = source(row.first);
      for (int x = 0; x < machine::kScreenWidth; ++x) above_[x] = palette_[a[x] & 0x0F];
      const uint8_t* b = source(std::min(row.first + 1, machine::kScreenHeight - 1));
      for (int x = 0; x < machine::kScreenWidth; ++x) below_[x] = palette_[b[x] & 0x0F];
      loaded = row.first;
    }
    uint32_t* out = target(layout_.top + r) + layout_.left;
    for (int c = left; c < right; ++c) {
      const Sample column = columns_[c];
      const int next = std::min(column.first + 1, machine::kScreenWidth - 1);
      const uint32_t mixed = Mix(Mix(above_[column.first], above_[next], column.next),
                                 Mix(below_[column.first], below_[next], column.next), row.next);
      out[c] = black_ | ((mixed >> 16) & 0xFF) << shift_[0] | ((mixed >> 8) & 0xFF) << shift_[1] |
               (mixed & 0xFF) << shift_[2];
    }
  }
  return {layout_.left + left, layout_.top + top, right - left, bottom - top};
}

}  // namespace window_host
