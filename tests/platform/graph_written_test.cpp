// What the drawing routines tell the machine they wrote, which the window host converts and sends
// alone: every pixel a routine changes must lie in the spans it marks, and no span may reach past the
// pixels it could have drawn.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graph_fixture.h"

namespace {

using graph_test::GraphTest;

// The viewport bounds are inclusive screen coordinates. draw runs after that viewport is set, so
// the coordinates inside it count from the viewport's corner.
struct DrawingCase {
  std::string name;
  int viewX1, viewY1, viewX2, viewY2;  // clipping on
  std::function<void()> draw;
};

// Something in every pixel that any color drawn over it would change.
void FillWithPattern(int page) {
  // Values run from 1 to 15 and never 0; the first row starts 1, 8, 15, 7. Pixels of 15 also bound
  // the flood fill case, whose seed (5,5) holds 6.
  for (int y = 0; y < machine::kScreenHeight; ++y)
    for (int x = 0; x < machine::kScreenWidth; ++x)
      machine::PageRow(page, y)[x] = static_cast<uint8_t>((x * 7 + y * 3) % 15 + 1);
}

// Draws a pattern at the top left of the active page and copies it into a buffer of the size
// ImageSize asks for. The page keeps the pattern, so a block must be made before the page is
// prepared for a case.
std::vector<uint8_t> Block(int w, int h) {
  std::vector<uint8_t> block(ImageSize(0, 0, w - 1, h - 1));
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) PutPixel(col, row, (col + row) % 16);
  GetImage(0, 0, w - 1, h - 1, block.data());
  return block;
}

using WrittenTest = GraphTest;

TEST_F(WrittenTest, EveryChangedPixelLiesInTheSpansMarkedAndNoSpanLeavesTheViewport) {
  // At 13 columns the tile is wider than the 6-column viewport of the XOR case, so it is cut on
  // both sides at once.
  const std::vector<uint8_t> tile = Block(13, 10);
  const std::vector<DrawingCase> cases = {
      {"a pixel", 0, 0, 639, 349, [] { PutPixel(320, 175, 14); }},
      {"a pixel at the far corner", 0, 0, 639, 349, [] { PutPixel(639, 349, 14); }},
      {"a line down to the left", 0, 0, 639, 349, [] { Line(400, 20, 30, 300); }},
      {"a line through a viewport's edges", 100, 100, 200, 150, [] { Line(-50, -40, 300, 120); }},
      {"a line off the viewport", 100, 100, 200, 150, [] { Line(-50, -40, -10, -2); }},
      {"a bar over the screen's corner", 0, 0, 639, 349, [] { Bar(600, 320, 700, 400); }},
      {"a bar in a viewport", 50, 60, 90, 80, [] { Bar(-5, -5, 10, 100); }},
      {"small font text", 0, 0, 639, 349,
       [] {
         SetTextStyle(SmallFont, HorizDir, 4);
         OutTextXY(20, 280, "Enter file name : gyp_|");
       }},
      {"small font text cut by the viewport", 20, 265, 195, 349,
       [] {
         // The text starts at screen (170,262), so its top three rows lie above the viewport, and
         // only 26 columns remain before the right edge.
         SetTextStyle(SmallFont, HorizDir, 4);
         OutTextXY(150, -3, "Invalid file name!");
       }},
      {"8 x 8 text, large, off the right edge", 0, 0, 639, 349,
       [] {
         // At size 3 each character is 24 wide, so nine of them from x 560 would reach 776, well
         // past column 639.
         SetTextStyle(DefaultFont, HorizDir, 3);
         OutTextXY(560, 100, "Wide text");
       }},
      {"a tile", 0, 0, 639, 349, [&] { PutImage(200, 25, tile.data(), CopyPut); }},
      {"a tile hanging off the left and top", 0, 0, 639, 349,
       [&] { PutImage(-6, -4, tile.data(), CopyPut); }},
      {"a tile put with XOR in a viewport", 300, 100, 305, 200,
       [&] { PutImage(-2, 3, tile.data(), 1 /* XOR */); }},
      {"a flood fill", 0, 0, 639, 349, [] { FloodFill(5, 5, 15); }},
  };
  for (const DrawingCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetViewPort(0, 0, 639, 349, true);
    FillWithPattern(0);
    SetColor(15);
    SetFillStyle(SolidFill, 4);
    SetViewPort(c.viewX1, c.viewY1, c.viewX2, c.viewY2, true);
    // Discards what the preparation marked, so that the spans taken after draw belong to the case
    // alone.
    machine::TakeWritten(0);
    const machine::PagePixels before = machine::video.pages[0];
    c.draw();
    const machine::PageSpans written = machine::TakeWritten(0);
    int changed = 0;
    for (int y = 0; y < machine::kScreenHeight; ++y) {
      const machine::RowSpan span = written[y];
      // A row has a single span whose end is exclusive, hence viewX2 + 1. It may include pixels
      // that did not change, but none outside the viewport.
      if (!span.Empty()) {
        EXPECT_TRUE(y >= c.viewY1 && y <= c.viewY2 && span.begin >= c.viewX1 && span.end <= c.viewX2 + 1)
            << "row " << y << " marked from " << span.begin << " to " << span.end;
      }
      for (int x = 0; x < machine::kScreenWidth; ++x) {
        if (machine::PixelAt(0, x, y) == before[y * machine::kScreenWidth + x]) continue;
        ++changed;
        // A fatal check, so a routine that marks nothing stops at its first pixel instead of
        // reporting thousands.
        ASSERT_TRUE(!span.Empty() && x >= span.begin && x < span.end)
            << "pixel (" << x << ", " << y << ") changed outside the span marked";
      }
    }
    EXPECT_EQ(machine::TakeWritten(0), machine::PageSpans{}) << "taking the spans empties them";
    // That line ends at screen (90,98), above and to the left of its viewport, so nothing may
    // change. Elsewhere a count of 0 would let the checks above pass without testing anything.
    if (c.name != "a line off the viewport") {
      EXPECT_GT(changed, 0) << "the case draws something";
    }
  }
}

}  // namespace
