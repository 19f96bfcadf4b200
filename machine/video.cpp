#include "machine/video.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "machine/mouse_driver.h"

namespace machine {

Video video;

void SetVisiblePage(int page) {
  video.visiblePage = page & 1;
}

namespace {

// Read a word at a time: where the C library's compare goes byte by byte (the browser's), that is a
// millisecond of the start.
bool AllBlack(const PagePixels& pixels) {
  static_assert(sizeof(PagePixels) % sizeof(uint64_t) == 0);
  for (std::size_t at = 0; at < pixels.size(); at += sizeof(uint64_t)) {
    uint64_t word = 0;
    std::memcpy(&word, pixels.data() + at, sizeof word);
    if (word != 0) return false;
  }
  return true;
}

}  // namespace

void ClearPage(int page) {
  PagePixels& pixels = video.pages[page];
  // A page that is black already is only read: at start-up the pages are memory the system has not yet
  // had to back, and filling them would make it back every one of their 4 KB pages before the first
  // picture.
  if (!AllBlack(pixels)) pixels.fill(0);
  NoteWrite(page);
}

void ClearVideo() {
  for (int page = 0; page < kPageCount; ++page) ClearPage(page);
  video.visiblePage = 0;
}

PageSpans TakeWritten(int page) {
  const PageSpans taken = video.written[page];
  video.written[page] = {};
  return taken;
}

void ComposeScreen(std::span<uint32_t, kScreenWidth * kScreenHeight> rgb, bool withMouseCursor) {
  const PagePixels& page = video.pages[video.visiblePage];
  const MouseCursorState cursor = withMouseCursor ? MouseCursor() : MouseCursorState{};
  std::array<uint8_t, kScreenWidth> withArrow{};
  for (int y = 0; y < kScreenHeight; ++y) {
    const uint8_t* row = &page[static_cast<std::size_t>(y) * kScreenWidth];
    if (cursor.shown && y >= cursor.y && y < cursor.y + kArrowHeight) {
      std::copy(row, row + kScreenWidth, withArrow.begin());
      DrawArrowRow(y - cursor.y, cursor.x, withArrow.data(), 0, kScreenWidth);
      row = withArrow.data();
    }
    for (int x = 0; x < kScreenWidth; ++x) rgb[y * kScreenWidth + x] = kEgaPalette[row[x] & 0x0F];
  }
}

}  // namespace machine
