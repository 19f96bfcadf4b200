// Bar: filled with the fill color, both corners included, no outline, clipped.
#include <gtest/gtest.h>

#include "graph_fixture.h"

namespace {

using graph_test::CountColor;
using graph_test::GraphTest;
using graph_test::Picture;

// Checks Bar by drawing on a page and then counting or picturing the pixels that changed. The
// shared fixture enters graphics mode before each test, so a test starts on a black page 0 with
// solid fill in color 15, and the clipping and page tests rely on that default fill. Tests that
// draw several times refill the page in between, because the counts cover the whole page and would
// include earlier bars.
class BarTest : public GraphTest {};

TEST_F(BarTest, FillsBothCornersInAnyOrderWithTheFillColorAlone) {
  SetColor(4);  // the drawing color plays no part: a bar has no outline
  SetFillStyle(SolidFill, 9);
  const int corners[][4] = {{2, 1, 5, 3}, {5, 3, 2, 1}, {5, 1, 2, 3}, {2, 3, 5, 1}};
  for (const auto& c : corners) {
    graph_test::FillPage(0, 0);
    Bar(c[0], c[1], c[2], c[3]);
    // The picture starts at x = 1, so the nines in columns 1 to 4 are x = 2 to 5 on rows 1 to 3.
    // The zeros around them show that nothing spills past a corner.
    const std::vector<std::string> expected = {
        "000000",  //
        "099990",  //
        "099990",  //
        "099990",  //
        "000000",
    };
    EXPECT_EQ(Picture(1, 0, 6, 4), expected) << c[0] << "," << c[1] << " " << c[2] << "," << c[3];
  }
  graph_test::FillPage(0, 0);
  Bar(7, 7, 7, 7);
  EXPECT_EQ(CountColor(9), 1) << "a one-pixel bar";
}

TEST_F(BarTest, TheEmptyPatternFillsWithTheBackground) {
  graph_test::FillPage(0, 3);
  SetFillStyle(EmptyFill, 9);
  Bar(0, 0, 9, 9);
  EXPECT_EQ(CountColor(0), 100);
  FillSettingsType fill;
  GetFillSettings(fill);
  EXPECT_EQ(fill.pattern, EmptyFill);
  EXPECT_EQ(fill.color, 9) << "the color is kept for the next solid fill";
}

TEST_F(BarTest, ClippedToTheScreen) {
  const struct {
    int x1, y1, x2, y2;
    int sx1, sy1, sx2, sy2;  // what shows on the screen
  } bars[] = {
      {-1, -1, 12, 9, 0, 0, 12, 9},              // the blue tile's bar
      {20, 265, 195, 350, 20, 265, 195, 349},    // the prompt area, one row below the screen
      {630, 340, 700, 400, 630, 340, 639, 349},  // out at the bottom right corner
      {-32768, -32768, 32767, 32767, 0, 0, 639, 349},
  };
  for (const auto& b : bars) {
    graph_test::FillPage(0, 0);
    Bar(b.x1, b.y1, b.x2, b.y2);
    // Both corners are part of the bar, hence the + 1: (0,0)-(12,9) covers 13 * 10 = 130 pixels.
    const int area = (b.sx2 - b.sx1 + 1) * (b.sy2 - b.sy1 + 1);
    EXPECT_EQ(CountColor(15, b.sx1, b.sy1, b.sx2, b.sy2), area) << b.x1 << "," << b.y1;
    EXPECT_EQ(CountColor(15), area) << b.x1 << "," << b.y1 << ": nothing outside, nothing wrapped";
  }
  graph_test::FillPage(0, 0);
  Bar(640, 0, 700, 10);
  Bar(0, 350, 10, 400);
  Bar(-10, -10, -1, -1);
  EXPECT_EQ(CountColor(15), 0) << "bars wholly off the screen";
}

TEST_F(BarTest, RelativeToAndClippedByTheViewport) {
  SetViewPort(100, 50, 109, 59, true);
  SetFillStyle(SolidFill, 2);
  Bar(-5, -5, 3, 2);  // viewport coordinates
  // Adding the viewport's origin gives (95,45)-(103,52); clipping at (100,50) leaves 4 columns by
  // 3 rows, 12 pixels.
  EXPECT_EQ(CountColor(2, 100, 50, 103, 52), 12);
  EXPECT_EQ(CountColor(2), 12);

  graph_test::FillPage(0, 0);
  Bar(5, 5, 50, 50);
  EXPECT_EQ(CountColor(2), 25) << "(105,55)-(109,59)";
  EXPECT_EQ(machine::PixelAt(0, 109, 59), 2);

  graph_test::FillPage(0, 0);
  SetViewPort(100, 50, 109, 59, false);
  Bar(5, 5, 50, 50);
  EXPECT_EQ(CountColor(2), 46 * 46) << "without clipping only the screen bounds it";
  EXPECT_EQ(machine::PixelAt(0, 150, 100), 2);
}

TEST_F(BarTest, DrawsOnTheActivePageOnly) {
  SetActivePage(1);
  Bar(0, 0, 9, 9);
  EXPECT_EQ(CountColor(15, 0, 0, 639, 349, 1), 100);
  EXPECT_EQ(CountColor(15, 0, 0, 639, 349, 0), 0);
  EXPECT_EQ(machine::video.visiblePage, 0) << "drawing on page 1 shows nothing";
}

}  // namespace
