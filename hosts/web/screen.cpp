#include "hosts/web/screen.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "machine/mouse_driver.h"
#include "machine/video.h"

namespace web_host {
namespace {

constexpr int kRowBytes = machine::kScreenWidth * 4;

struct ScreenState {
  bool open = false;
  bool wholePicture = true;  // the canvas shows nothing of ours yet
  int page = -1;
  uint64_t cursorChanges = UINT64_MAX;
  std::array<uint8_t, machine::kScreenWidth * machine::kScreenHeight * 4> rgba{};
  std::array<uint8_t, machine::kArrowWidth * machine::kArrowHeight * 4> arrow{};
};

ScreenState screen;

// The page's canvases, through the page script (page.js).
// clang-format off
EM_JS(bool, PageOpenScreen, (const uint8_t* arrow, int width, int height), {
  return Module.brekko.openScreen(HEAPU8.subarray(arrow, arrow + width * height * 4), width, height);
});
EM_JS(void, PageCloseScreen, (), { Module.brekko.closeScreen(); });
EM_JS(void, PagePutRows, (const uint8_t* rgba, int firstRow, int rowCount), {
  Module.brekko.putRows(HEAPU8.subarray(rgba, rgba + 640 * 350 * 4), firstRow, rowCount);
});
EM_JS(void, PageMoveArrow, (int x, int y, bool shown), { Module.brekko.moveArrow(x, y, shown); });
// clang-format on

// The arrow as RGBA, clear where the picture shows through.
void PaintArrow() {
  for (int row = 0; row < machine::kArrowHeight; ++row) {
    for (int col = 0; col < machine::kArrowWidth; ++col) {
      const int color = machine::ArrowColorAt(row, col);
      uint8_t* pixel = &screen.arrow[(row * machine::kArrowWidth + col) * 4];
      const uint32_t rgb = color >= 0 ? machine::kEgaPalette[color] : 0;
      pixel[0] = static_cast<uint8_t>(rgb >> 16);
      pixel[1] = static_cast<uint8_t>(rgb >> 8);
      pixel[2] = static_cast<uint8_t>(rgb);
      pixel[3] = color >= 0 ? 255 : 0;
    }
  }
}

// The 16 colours as the canvas's RGBA bytes in one word each (wasm is little-endian).
constexpr std::array<uint32_t, 16> kRgbaWords = [] {
  std::array<uint32_t, 16> words{};
  for (std::size_t i = 0; i < words.size(); ++i) {
    const uint32_t rgb = machine::kEgaPalette[i];
    words[i] = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16) | 0xFF000000u;
  }
  return words;
}();

// Two neighbouring pixels as 8 RGBA bytes, by their colours (the left one in the low four bits). The
// first picture converts all 224,000 pixels while the browser still runs the program on its baseline
// compiler, where every instruction counts: four pixels a step, two stores, no byte at a time.
constexpr std::array<uint64_t, 256> kRgbaPairs = [] {
  std::array<uint64_t, 256> pairs{};
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    pairs[i] = uint64_t{kRgbaWords[i & 0x0F]} | (uint64_t{kRgbaWords[i >> 4]} << 32);
  }
  return pairs;
}();

void ToRgba(const uint8_t* indexes, uint8_t* rgba) {
  static_assert(machine::kScreenWidth % 4 == 0);
  for (int x = 0; x < machine::kScreenWidth; x += 4) {
    uint32_t four = 0;
    std::memcpy(&four, indexes + x, 4);
    const uint64_t left = kRgbaPairs[(four & 0x0F) | ((four >> 4) & 0xF0)];
    const uint64_t right = kRgbaPairs[((four >> 16) & 0x0F) | ((four >> 20) & 0xF0)];
    std::memcpy(rgba + x * 4, &left, 8);
    std::memcpy(rgba + x * 4 + 8, &right, 8);
  }
}

// One band from the first row written since the last present to the last: the canvas takes a rectangle
// a call. A flip to the other page shows all of it.
void PresentPicture() {
  const int page = machine::video.visiblePage & 1;
  const machine::PageSpans written = machine::TakeWritten(page);
  const bool whole = screen.wholePicture || page != screen.page;
  screen.page = page;
  screen.wholePicture = false;
  int first = machine::kScreenHeight, last = -1;
  for (int y = 0; y < machine::kScreenHeight; ++y) {
    if (!whole && written[y].Empty()) continue;
    first = std::min(first, y);
    last = y;
  }
  if (last < first) return;
  for (int y = first; y <= last; ++y) {
    ToRgba(machine::PageRow(page, y), &screen.rgba[static_cast<std::size_t>(y) * kRowBytes]);
  }
  PagePutRows(screen.rgba.data(), first, last - first + 1);
}

void PresentArrow() {
  const uint64_t changes = machine::MouseCursorChanges();
  if (changes == screen.cursorChanges) return;
  screen.cursorChanges = changes;
  const machine::MouseCursorState cursor = machine::MouseCursor();
  PageMoveArrow(cursor.x, cursor.y, cursor.shown);
}

}  // namespace

bool OpenScreen() {
  PaintArrow();
  screen.open = PageOpenScreen(screen.arrow.data(), machine::kArrowWidth, machine::kArrowHeight);
  screen.wholePicture = true;
  screen.cursorChanges = UINT64_MAX;
  return screen.open;
}

void CloseScreen() {
  if (!screen.open) return;
  screen.open = false;
  PageCloseScreen();
}

void Present() {
  if (!screen.open) return;
  PresentPicture();
  PresentArrow();
}

}  // namespace web_host
