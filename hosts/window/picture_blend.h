#pragma once
// The arithmetic of the blended scalings, shared by the scaler and whoever checks its pictures. Each
// window column (or row) shows one EGA column, or a mix of it and the one after it.
//
// Window pixel i of n samples the picture first widened to `times` pixels an EGA pixel (nearest pixels,
// whole multiples) and then stretched linearly to n: its centre lies at (i + 0.5) * source * times / n - 0.5
// widened pixels, between widened pixels k and k + 1. Inside an EGA pixel both are the same color; only
// where k and k + 1 belong to two EGA pixels do their colors mix. times 1 is a plain linear stretch.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace window_host {

struct BlendSample {
  int first = 0;      // the EGA column (row) on the left (above)
  uint32_t next = 0;  // the weight of the one after it, 0 to 256
  bool operator==(const BlendSample&) const = default;
};

inline std::vector<BlendSample> BlendSamples(int n, int source, int times) {
  std::vector<BlendSample> samples(std::max(n, 0));
  times = std::max(times, 1);
  const int64_t widened = int64_t{source} * times;
  for (int i = 0; i < n; ++i) {
    const int64_t at256 = ((2 * int64_t{i} + 1) * widened * 256) / (2 * int64_t{n}) - 128;  // in 1/256
    const int64_t clamped = std::clamp<int64_t>(at256, 0, (widened - 1) * 256);
    const int64_t k = clamped / 256;
    const bool between = (k + 1) % times == 0 && k + 1 < widened;  // k + 1 begins the next EGA pixel
    samples[i] = {static_cast<int>(k / times), between ? static_cast<uint32_t>(clamped % 256) : 0};
  }
  return samples;
}

// Two 0xRRGGBB colors mixed, weightOfB of 256 parts b.
constexpr uint32_t MixRgb(uint32_t a, uint32_t b, uint32_t weightOfB) {
  // The three 8-bit channels at once: red and blue in one word, green in another.
  const uint32_t rb = ((a & 0xFF00FF) * (256 - weightOfB) + (b & 0xFF00FF) * weightOfB) >> 8;
  const uint32_t g = ((a & 0x00FF00) * (256 - weightOfB) + (b & 0x00FF00) * weightOfB) >> 8;
  return (rb & 0xFF00FF) | (g & 0x00FF00);
}

// The color a window pixel shows, from its column's and row's samples and the picture's colors.
template <typename ColorAt>
constexpr uint32_t BlendedColor(const BlendSample& column, const BlendSample& row, int sourceWidth,
                                int sourceHeight, const ColorAt& colorAt) {
  const int right = std::min(column.first + 1, sourceWidth - 1);
  const int below = std::min(row.first + 1, sourceHeight - 1);
  const uint32_t top = MixRgb(colorAt(column.first, row.first), colorAt(right, row.first), column.next);
  if (row.next == 0) return top;
  const uint32_t bottom = MixRgb(colorAt(column.first, below), colorAt(right, below), column.next);
  return MixRgb(top, bottom, row.next);
}

}  // namespace window_host
