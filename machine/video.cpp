#include "machine/video.h"

#include <cstring>

#include "machine/mouse_driver.h"

namespace machine {

Video video;

void SetVisiblePage(int page) { video.visiblePage = page & 1; }

void ClearPage(int page) {
  PagePixels& pixels = video.pages[page];
  // A page that is black already is only read: at start-up the pages are memory the system has not yet
  // had to back, and filling them would make it back every one of their 4 KB pages before the first
  // picture. All bytes are 0 when the first is and each equals the next.
  const bool black = pixels[0] == 0 && std::memcmp(pixels.data(), pixels.data() + 1, pixels.size() - 1) == 0;
  if (!black) pixels.fill(0);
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
  for (std::size_t i = 0; i < page.size(); ++i) rgb[i] = kEgaPalette[page[i] & 0x0F];
  if (!withMouseCursor) return;
  const MouseCursorState cursor = MouseCursor();
  if (!cursor.shown) return;
  for (int row = 0; row < kArrowHeight; ++row) {
    const int y = cursor.y + row;
    if (y >= kScreenHeight) break;
    for (int col = 0; col < kArrowWidth; ++col) {
      const int x = cursor.x + col;
      const char dot = kArrowShape[row][col];
      if (x >= kScreenWidth || dot == '\0') break;
      if (dot == 'X') rgb[y * kScreenWidth + x] = kEgaPalette[0];
      if (dot == '#') rgb[y * kScreenWidth + x] = kEgaPalette[15];
    }
  }
}

}  // namespace machine
