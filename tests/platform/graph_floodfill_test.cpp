// FloodFill: the seed's 4-connected region up to the border color, within the viewport.
#include <gtest/gtest.h>

#include "graph_fixture.h"

namespace {

using graph_test::CountColor;
using graph_test::GraphTest;
using graph_test::Picture;

class FloodFillTest : public GraphTest {
 protected:
  void Rectangle(int x1, int y1, int x2, int y2, int color) {
    SetColor(color);
    Line(x1, y1, x2, y1);
    Line(x2, y1, x2, y2);
    Line(x2, y2, x1, y2);
    Line(x1, y2, x1, y1);
  }
};

TEST_F(FloodFillTest, FillsTheInsideOfAClosedShapeWhateverItHeld) {
  Rectangle(10, 10, 20, 16, 5);
  PutPixel(12, 12, 3);  // already the fill color
  PutPixel(15, 13, 9);  // another color
  PutPixel(18, 14, 5);  // a lone border-colored pixel inside: left as it is, filled around
  SetFillStyle(SolidFill, 3);
  FloodFill(14, 12, 5);
  EXPECT_EQ(CountColor(3, 11, 11, 19, 15), 9 * 5 - 1);
  EXPECT_EQ(machine::PixelAt(0, 18, 14), 5);
  EXPECT_EQ(CountColor(5), 2 * 11 + 2 * 5 + 1) << "the outline stands";
  EXPECT_EQ(CountColor(3), 9 * 5 - 1) << "nothing outside";
  EXPECT_EQ(GraphResult(), grOk);
}

TEST_F(FloodFillTest, AGapInTheOutlineLetsTheFillOutOverTheWholeScreen) {
  Rectangle(10, 10, 20, 16, 5);
  PutPixel(20, 13, 0);  // the gap
  SetFillStyle(SolidFill, 3);
  FloodFill(14, 12, 5);
  EXPECT_EQ(CountColor(3), 640 * 350 - (2 * 11 + 2 * 5 - 1));
}

TEST_F(FloodFillTest, ASeedOfTheBorderColorFillsNothing) {
  Rectangle(10, 10, 20, 16, 5);
  const auto before = Picture(0, 0, 30, 30);
  SetFillStyle(SolidFill, 3);
  FloodFill(10, 12, 5);  // on the outline
  EXPECT_EQ(Picture(0, 0, 30, 30), before);
  EXPECT_EQ(CountColor(3), 0);
}

TEST_F(FloodFillTest, ADiagonalBorderClosesTheRegionSinceOnlyEdgeNeighboursConnect) {
  SetViewPort(0, 0, 9, 9, true);
  SetColor(5);
  Line(0, 9, 9, 0);  // a 45-degree border: its pixels touch only at their corners
  SetFillStyle(SolidFill, 3);
  FloodFill(0, 0, 5);
  const std::vector<std::string> expected = {
      "3333333335",  //
      "3333333350",  //
      "3333333500",  //
      "3333335000",  //
      "3333350000",  //
      "3333500000",  //
      "3335000000",  //
      "3350000000",  //
      "3500000000",  //
      "5000000000",
  };
  EXPECT_EQ(Picture(0, 0, 9, 9), expected);
  EXPECT_EQ(CountColor(3), 45) << "the viewport bounds the fill: nothing beyond x 9 or y 9";
}

TEST_F(FloodFillTest, StaysInTheViewportAndIgnoresSeedsOutsideIt) {
  SetViewPort(100, 100, 119, 109, true);
  SetFillStyle(SolidFill, 6);
  FloodFill(-1, 0, 15);  // outside the viewport: nothing
  EXPECT_EQ(CountColor(6), 0);
  FloodFill(3, 3, 15);
  EXPECT_EQ(CountColor(6), 20 * 10);
  EXPECT_EQ(CountColor(6, 100, 100, 119, 109), 20 * 10);

  SetViewPort(100, 100, 119, 109, false);  // without clipping the screen bounds it
  SetFillStyle(SolidFill, 2);
  FloodFill(3, 3, 15);
  EXPECT_EQ(CountColor(2), 640 * 350);
}

TEST_F(FloodFillTest, ARegionTooRaggedForTheFillBufferIsReported) {
  // Border pixels on every odd row and column leave a lattice of single-pixel pockets: far more open
  // seeds than the 4096-byte buffer holds.
  for (int y = 1; y < 350; y += 2)
    for (int x = 1; x < 640; x += 2) PutPixel(x, y, 5);
  SetFillStyle(SolidFill, 3);
  FloodFill(0, 0, 5);
  EXPECT_EQ(GraphResult(), grNoFloodMem);
  EXPECT_GT(CountColor(3), 0) << "what was filled before the buffer ran out stays";
}

TEST_F(FloodFillTest, AWholeScreenOfOpenSpaceFitsTheBuffer) {
  // A comb: 300 teeth hanging from the top, each gap its own pocket to be visited.
  for (int x = 1; x < 640; x += 2) {
    SetColor(5);
    Line(x, 0, x, 300);
  }
  SetFillStyle(SolidFill, 3);
  FloodFill(0, 349, 5);
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(CountColor(3), 640 * 350 - 320 * 301);
}

}  // namespace
