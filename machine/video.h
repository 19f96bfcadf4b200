#pragma once
// EGA video memory: two pages of 640 x 350 pixels of 16 colors, and the register that picks the one shown.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace machine {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 350;
inline constexpr int kPageCount = 2;
inline constexpr int kColorCount = 16;

// The default EGA palette as 0xRRGGBB.
inline constexpr std::array<uint32_t, kColorCount> kEgaPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// One color index (0 to 15) a pixel, row by row from the top.
using PagePixels = std::array<uint8_t, kScreenWidth * kScreenHeight>;

// The columns [begin, end) of one row that were written; empty when end is not past begin. All zero is
// empty, so that the video memory stays zero-initialised and costs the executable nothing.
struct RowSpan {
  int16_t begin = 0, end = 0;
  bool Empty() const { return end <= begin; }
  bool operator==(const RowSpan&) const = default;
};
using PageSpans = std::array<RowSpan, kScreenHeight>;

struct Video {
  std::array<PagePixels, kPageCount> pages{};
  // Bumped by every write to a page, so a host can tell that the picture changed.
  std::array<uint64_t, kPageCount> writeCount{};
  // What each row of a page had written since the host last took it, so that a host converts and sends
  // only that.
  std::array<PageSpans, kPageCount> written{};
  int visiblePage = 0;
};

extern Video video;

inline uint8_t* PageRow(int page, int y) {
  return &video.pages[page][y * kScreenWidth];
}
// A write to the rectangle (x1, y1)-(x2, y2), corners included and within the screen.
inline void NoteWrite(int page, int x1, int y1, int x2, int y2) {
  ++video.writeCount[page];
  for (int y = y1; y <= y2; ++y) {
    RowSpan& span = video.written[page][y];
    if (span.Empty()) {
      span = {static_cast<int16_t>(x1), static_cast<int16_t>(x2 + 1)};
    } else {
      span.begin = std::min<int16_t>(span.begin, static_cast<int16_t>(x1));
      span.end = std::max<int16_t>(span.end, static_cast<int16_t>(x2 + 1));
    }
  }
}
// A write anywhere on the page.
inline void NoteWrite(int page) {
  NoteWrite(page, 0, 0, kScreenWidth - 1, kScreenHeight - 1);
}
// What was written to a page since the last time this was asked.
PageSpans TakeWritten(int page);
inline uint8_t PixelAt(int page, int x, int y) {
  return video.pages[page][y * kScreenWidth + x];
}

void SetVisiblePage(int page);
// Every pixel of the page to color 0.
void ClearPage(int page);
// Both pages, and page 0 shown.
void ClearVideo();

// The picture as a monitor shows it, 0xRRGGBB a pixel, 640 x 350, with the mouse driver's cursor drawn
// over it when asked and when the driver shows it.
void ComposeScreen(std::span<uint32_t, kScreenWidth * kScreenHeight> rgb, bool withMouseCursor);

}  // namespace machine
