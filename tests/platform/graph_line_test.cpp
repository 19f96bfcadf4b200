// Line: Bresenham pixels with both ends, in every octant and either direction, clipped, relative to the
// viewport.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <utility>

#include "graph_fixture.h"

namespace {

using graph_test::CountColor;
using graph_test::GraphTest;
using graph_test::Picture;
using Pixels = std::set<std::pair<int, int>>;

// Every pixel of color on page 0.
Pixels PixelsOf(int color) {
  Pixels found;
  for (int y = 0; y < machine::kScreenHeight; ++y)
    for (int x = 0; x < machine::kScreenWidth; ++x)
      if (machine::PixelAt(0, x, y) == color) found.insert({x, y});
  return found;
}

Pixels Offset(const Pixels& pixels, int dx, int dy) {
  Pixels moved;
  for (auto [x, y] : pixels) moved.insert({x + dx, y + dy});
  return moved;
}

class LineTest : public GraphTest {};

TEST_F(LineTest, EveryOctantInEitherDirection) {
  // From (0,0), three steps along the major axis and one along the minor, in all eight octants.
  const struct {
    int x, y;
    Pixels expected;
  } octants[] = {
      {3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      {-1, 3, {{0, 0}, {0, 1}, {-1, 2}, {-1, 3}}},
      {-3, 1, {{0, 0}, {-1, 0}, {-2, 1}, {-3, 1}}},
      {-3, -1, {{0, 0}, {-1, 0}, {-2, -1}, {-3, -1}}},
      {-1, -3, {{0, 0}, {0, -1}, {-1, -2}, {-1, -3}}},
      {1, -3, {{0, 0}, {0, -1}, {1, -2}, {1, -3}}},
      {3, -1, {{0, 0}, {1, 0}, {2, -1}, {3, -1}}},
      // The axes, the diagonals and a single point.
      {4, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
      {0, -2, {{0, 0}, {0, -1}, {0, -2}}},
      {-2, 2, {{0, 0}, {-1, 1}, {-2, 2}}},
      {0, 0, {{0, 0}}},
  };
  constexpr int cx = 100, cy = 100;
  for (const auto& o : octants) {
    for (bool reversed : {false, true}) {
      graph_test::FillPage(0, 0);
      SetColor(14);
      if (reversed)
        Line(cx + o.x, cy + o.y, cx, cy);
      else
        Line(cx, cy, cx + o.x, cy + o.y);
      EXPECT_EQ(PixelsOf(14), Offset(o.expected, cx, cy))
          << "to (" << o.x << "," << o.y << ")" << (reversed ? " reversed" : "");
    }
  }
}

TEST_F(LineTest, PixelsAreTheNearestToTheTrueLineAndTheSameBothWays) {
  // Lines whose true course never passes midway between two pixels have one right answer.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coordinate(0, 60);
  int checked = 0;
  while (checked < 300) {
    const int x1 = coordinate(random), y1 = coordinate(random), x2 = coordinate(random),
              y2 = coordinate(random);
    const int dx = x2 - x1, dy = y2 - y1;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int major = xMajor ? std::abs(dx) : std::abs(dy);
    if (major == 0) continue;
    Pixels expected;
    bool tie = false;
    for (int i = 0; i <= major; ++i) {
      const double t = static_cast<double>(i) / major;
      const double minor = xMajor ? y1 + t * dy : x1 + t * dx;
      if (std::abs(minor - std::floor(minor) - 0.5) < 1e-9) tie = true;
      const int m = static_cast<int>(std::lround(minor));
      const int along = (xMajor ? x1 : y1) + (xMajor ? (dx > 0 ? i : -i) : (dy > 0 ? i : -i));
      expected.insert(xMajor ? std::pair{along, m} : std::pair{m, along});
    }
    if (tie) continue;
    for (bool reversed : {false, true}) {
      graph_test::FillPage(0, 0);
      if (reversed)
        Line(x2, y2, x1, y1);
      else
        Line(x1, y1, x2, y2);
      ASSERT_EQ(PixelsOf(15), expected) << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")";
    }
    ++checked;
  }
}

TEST_F(LineTest, HalfwayStepsComeOutTheSameWhicheverEndTheLineStartsFrom) {
  const int lines[][4] = {{0, 0, 4, 2}, {0, 2, 4, 0}, {0, 0, 2, 4}, {2, 0, 0, 4}, {0, 0, 10, 1}};
  for (const auto& l : lines) {
    graph_test::FillPage(0, 0);
    Line(l[0] + 50, l[1] + 50, l[2] + 50, l[3] + 50);
    const Pixels forward = PixelsOf(15);
    graph_test::FillPage(0, 0);
    Line(l[2] + 50, l[3] + 50, l[0] + 50, l[1] + 50);
    EXPECT_EQ(PixelsOf(15), forward);
    EXPECT_EQ(forward.size(),
              static_cast<std::size_t>(std::max(std::abs(l[2] - l[0]), std::abs(l[3] - l[1])) + 1));
  }
}

TEST_F(LineTest, TheElevenByEightDiagonalOfTheTiles) {
  SetColor(1);
  Line(11, 8, 0, 0);
  const std::vector<std::string> expected = {
      "100000000000",  //
      "011000000000",  //
      "000100000000",  //
      "000010000000",  //
      "000001100000",  //
      "000000010000",  //
      "000000001000",  //
      "000000000110",  //
      "000000000001",
  };
  EXPECT_EQ(Picture(0, 0, 11, 8), expected);
}

TEST_F(LineTest, ClippedToTheViewportWhenClippingIsOn) {
  SetViewPort(10, 20, 30, 40, true);
  SetColor(2);
  Line(-5, 5, 100, 5);  // viewport coordinates: screen row 25
  Line(3, -10, 3, 100);
  EXPECT_EQ(CountColor(2, 0, 25, 639, 25), 21) << "x 10..30 on row 25";
  EXPECT_EQ(CountColor(2, 13, 0, 13, 349), 21) << "y 20..40 in column 13";
  EXPECT_EQ(CountColor(2), 21 + 20) << "the two share (13,25)";
  EXPECT_EQ(machine::PixelAt(0, 10, 25), 2);
  EXPECT_EQ(machine::PixelAt(0, 30, 25), 2);
  EXPECT_EQ(machine::PixelAt(0, 13, 20), 2);
  EXPECT_EQ(machine::PixelAt(0, 13, 40), 2);

  SetViewPort(10, 20, 30, 40, false);  // now only the screen bounds it
  Line(-5, 5, 100, 5);
  EXPECT_EQ(CountColor(2, 0, 25, 639, 25), 106);
  EXPECT_EQ(machine::PixelAt(0, 5, 25), 2);
}

TEST_F(LineTest, ClippedAtTheScreenEdgesWithoutWrappingToTheNextRow) {
  // A pixel past the right edge would land at the start of the next row if it were not clipped, so the
  // count of each line's pixels tells.
  const struct {
    int x1, y1, x2, y2;
    int count;
    int lastX, lastY;  // a pixel on the screen that must be there
  } lines[] = {
      {630, 340, 660, 370, 10, 639, 349},  // out at the bottom right corner
      {-20, 100, 20, 100, 21, 0, 100},     // in from the left
      {639, 200, 700, 200, 1, 639, 200},   // out to the right at once
      {600, -5, 600, 400, 350, 600, 0},    // top to bottom and beyond
      {-32768, -32768, 32767, 32767, 350, 349, 349},
  };
  for (const auto& l : lines) {
    graph_test::FillPage(0, 0);
    Line(l.x1, l.y1, l.x2, l.y2);
    EXPECT_EQ(CountColor(15), l.count) << l.x1 << "," << l.y1 << " - " << l.x2 << "," << l.y2;
    EXPECT_EQ(machine::PixelAt(0, l.lastX, l.lastY), 15)
        << l.x1 << "," << l.y1 << " - " << l.x2 << "," << l.y2;
  }
}

}  // namespace
