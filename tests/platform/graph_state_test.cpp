// The viewport and the current position, pages, colors and styles, single pixels.
#include <gtest/gtest.h>

#include "graph_fixture.h"
#include "support/viewport.h"

namespace {

using graph_test::CountColor;
using graph_test::GraphTest;

// Each test starts from a fresh session set up by the shared fixture, so positions, pages and
// styles set in one test don't reach the next.
class GraphStateTest : public GraphTest {};

TEST_F(GraphStateTest, SetViewPortMovesTheCurrentPositionToItsOrigin) {
  MoveTo(30, 40);
  SetViewPort(100, 50, 199, 149, true);
  EXPECT_EQ(GetX(), 0);
  EXPECT_EQ(GetY(), 0);
  EXPECT_EQ(support::ViewportNow(), support::Viewport(100, 50, 199, 149, true));

  MoveTo(5, 6);  // relative to the viewport
  EXPECT_EQ(GetX(), 5);
  EXPECT_EQ(GetY(), 6);
  PutPixel(5, 6, 3);
  EXPECT_EQ(machine::PixelAt(0, 105, 56), 3);
  EXPECT_EQ(GetPixel(5, 6), 3);
  // With the origin at (100,50), the viewport position (-100,-50) is screen pixel (0,0).
  EXPECT_EQ(GetPixel(-100, -50), machine::PixelAt(0, 0, 0)) << "GetPixel reads outside the viewport";

  SetViewPort(0, 0, 639, 349, false);
  EXPECT_FALSE(std::get<4>(support::ViewportNow()));
}

TEST_F(GraphStateTest, AViewportOffTheScreenOrInsideOutIsRefused) {
  SetViewPort(10, 10, 20, 20, true);
  MoveTo(3, 3);
  // Each entry breaks one rule: left below 0, top below 0, right past 639, bottom past 349, then
  // left beyond right and top beyond bottom.
  const int bad[][4] = {{-1, 0, 10, 10}, {0, -1, 10, 10}, {0, 0, 640, 10},
                        {0, 0, 10, 350}, {11, 0, 10, 10}, {0, 11, 10, 10}};
  for (const auto& b : bad) {
    SetViewPort(b[0], b[1], b[2], b[3], true);
    EXPECT_EQ(GraphResult(), grError) << b[0] << "," << b[1] << "," << b[2] << "," << b[3];
    ViewPortType view;
    GetViewSettings(view);
    EXPECT_EQ(view.x1, 10);
    EXPECT_EQ(view.x2, 20);
    EXPECT_EQ(GetX(), 3) << "the current position stays";
  }
}

TEST_F(GraphStateTest, PixelsAreClippedLikeEverythingElse) {
  SetViewPort(10, 10, 19, 19, true);
  // The viewport is ten pixels square, so 0 to 9 are inside and -1 and 10 are the first positions
  // outside.
  PutPixel(-1, 0, 4);
  PutPixel(10, 0, 4);
  PutPixel(0, 10, 4);
  EXPECT_EQ(CountColor(4), 0);
  // Clipping is off here, so only the screen's edge can stop these two pixels, at x 640 and y 350.
  SetViewPort(630, 340, 639, 349, false);
  PutPixel(10, 0, 4);  // x 640: off the screen, and not the next row's first pixel
  PutPixel(0, 10, 4);
  EXPECT_EQ(CountColor(4), 0);
  EXPECT_EQ(GetPixel(10, 0), 0);
  // 20 modulo 16 is 4, and (9,9) from the origin (630,340) is the last pixel of the screen,
  // (639,349).
  PutPixel(9, 9, 20);  // colors are taken modulo 16
  EXPECT_EQ(machine::PixelAt(0, 639, 349), 4);
}

TEST_F(GraphStateTest, PagesForDrawingAndForShowing) {
  SetActivePage(1);
  SetVisualPage(0);
  PutPixel(0, 0, 7);
  EXPECT_EQ(machine::PixelAt(1, 0, 0), 7);
  EXPECT_EQ(machine::PixelAt(0, 0, 0), 0);
  EXPECT_EQ(GetPixel(0, 0), 7) << "reads the active page";
  SetVisualPage(1);
  EXPECT_EQ(machine::video.visiblePage, 1);
  // Both page numbers lie outside 0 and 1. The visible page must stay 1, and the next pixel must
  // still land on page 1.
  SetVisualPage(2);
  SetActivePage(-1);
  EXPECT_EQ(GraphResult(), grError) << "the mode has two pages";
  EXPECT_EQ(machine::video.visiblePage, 1);
  PutPixel(1, 0, 7);
  EXPECT_EQ(machine::PixelAt(1, 1, 0), 7) << "still drawing on page 1";
}

TEST_F(GraphStateTest, ColorsAndStylesAreKeptForTheirCallers) {
  SetColor(12);
  EXPECT_EQ(GetColor(), 12);
  SetColor(GetMaxColor());
  EXPECT_EQ(GetColor(), 15);
  SetFillStyle(SolidFill, 4);
  FillSettingsType saved;
  GetFillSettings(saved);
  // The way a caller borrows the fill: read it, change it, then put both saved fields back.
  SetFillStyle(SolidFill, 0);
  SetFillStyle(saved.pattern, saved.color);
  FillSettingsType now;
  GetFillSettings(now);
  EXPECT_EQ(now.pattern, SolidFill);
  EXPECT_EQ(now.color, 4);

  SetFillStyle(5, 2);  // a hatch this library does not draw: refused, the fill stays
  EXPECT_EQ(GraphResult(), grError);
  GetFillSettings(now);
  EXPECT_EQ(now.color, 4);

  SetLineStyle(SolidLn, 0, 0);  // thickness 0 draws one pixel wide
  EXPECT_EQ(GraphResult(), grOk);
  // The color is still 15 from above. Both ends are drawn, so x 0 to 9 gives 10 pixels, and a
  // thicker line would give more.
  Line(0, 0, 9, 0);
  EXPECT_EQ(CountColor(15), 10);
  SetLineStyle(SolidLn, 0, 3);
  EXPECT_EQ(GraphResult(), grError) << "thick lines are not drawn";
}

}  // namespace
