// The tile recipe through Bar, Line and FloodFill: the pictures its result table gives, pixel for pixel.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "graph_fixture.h"

namespace {

using graph_test::GraphTest;
using graph_test::Picture;

// One triangle: three lines as x1, y1, x2, y2, and the point its fill starts from. The same color
// draws the lines, bounds the fill and fills, so outline and inside become one solid area.
struct Outline {
  int color;
  std::array<std::array<int, 4>, 3> lines;
  int seedX, seedY;
};

// The background covers the whole tile, then first is drawn and second, where there is one, goes
// on top of it. The name is only used in failure messages.
struct Recipe {
  const char* name;
  int background;
  Outline first;
  std::optional<Outline> second;
};

// The row lengths, from the narrow end, of the big triangles and of the two corner triangles.
constexpr std::array<int, 9> kBigRows = {1, 3, 4, 5, 7, 8, 9, 11, 12};
// From the corner's edge inwards. The slanted line from (0,4) to (5,0) passes (4,1), (3,2) and
// (1,3) as the last pixels of its rows, which gives 6, 5, 4, 2, 1.
constexpr std::array<int, 5> kCorner6x5Rows = {6, 5, 4, 2, 1};
// The slanted line from (0,2) to (3,0) covers (1,1) and (2,1), hence 4, 3, 1.
constexpr std::array<int, 3> kCorner4x3Rows = {4, 3, 1};

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

// Paints a triangle standing on a corner of the 12 x 9 picture, its rows given from the corner's edge.
template <std::size_t N>
void Paint(std::vector<std::string>& picture, Corner corner, const std::array<int, N>& rowsFromEdge,
           int color) {
  // Row i lies i rows in from the corner's horizontal edge, and its pixels run inwards from the
  // vertical edge. For BottomRight, i = 1 and k = 0 give pixel (11,7). The picture must already be
  // 12 x 9.
  const bool top = corner == Corner::TopLeft || corner == Corner::TopRight;
  const bool left = corner == Corner::TopLeft || corner == Corner::BottomLeft;
  for (std::size_t i = 0; i < N; ++i) {
    const int y = top ? static_cast<int>(i) : 8 - static_cast<int>(i);
    for (int k = 0; k < rowsFromEdge[i]; ++k) picture[y][left ? k : 11 - k] = graph_test::ColorChar(color);
  }
}

// A big triangle's rows counted from its wide edge: the narrow-end list backwards.
std::array<int, 9> WideFirst() {
  // Gives 12, 11, 9, 8, 7, 5, 4, 3, 1, the order Paint expects for a triangle standing on its wide
  // edge.
  return {kBigRows[8], kBigRows[7], kBigRows[6], kBigRows[5], kBigRows[4],
          kBigRows[3], kBigRows[2], kBigRows[1], kBigRows[0]};
}

std::vector<std::string> Plain(int color) {
  return std::vector<std::string>(9, std::string(12, graph_test::ColorChar(color)));
}

class TileRecipeTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    // All drawing goes to page 1, which is why Picture is passed page 1 throughout.
    SetActivePage(1);
    // The blue tile's bar reaches a pixel past the tile area; that border must outlive every tile.
    SetFillStyle(SolidFill, 1);
    // The parts at -1 are off the screen. Each tile repaints columns 0 to 11 and rows 0 to 8,
    // which leaves column 12 and row 9 as the border that is checked.
    Bar(-1, -1, 12, 9);
  }

  // Repaints the full tile area first, so a tile doesn't depend on the one before it. The lines
  // must be closed before FloodFill runs, or the fill would escape through the gap and reach the
  // border.
  void Draw(const Recipe& r) {
    SetFillStyle(SolidFill, r.background);
    Bar(0, 0, 11, 8);
    // The absent second outline becomes a null pointer and is skipped. The order matters: the
    // corner triangle lies inside the big one and must overwrite it.
    for (const Outline* o : {&r.first, r.second ? &*r.second : nullptr}) {
      if (!o) continue;
      SetColor(o->color);
      for (const auto& l : o->lines) Line(l[0], l[1], l[2], l[3]);
      SetFillStyle(SolidFill, o->color);
      // The fill stops only at the outline's own color, so the second fill passes over pixels of
      // the first triangle's color.
      FloodFill(o->seedX, o->seedY, o->color);
    }
  }

  void ExpectBorderIntact() {
    // Column 12 is read as ten rows of one character, and row 9 as one row of 13, so the corner
    // pixel (12,9) is in both.
    EXPECT_EQ(Picture(12, 0, 12, 9, 1), std::vector<std::string>(10, "1")) << "column x = 12";
    EXPECT_EQ(Picture(0, 9, 12, 9, 1), std::vector<std::string>{std::string(13, '1')}) << "row y = 9";
  }
};

TEST_F(TileRecipeTest, TrianglesAndCornersComeOutAsTheResultTableSays) {
  const struct {
    Recipe recipe;
    std::vector<std::string> expected;
  } tiles[] = {
      {{"2", 2, {1, {{{0, 0, 0, 8}, {0, 8, 11, 8}, {11, 8, 0, 0}}}, 5, 7}, {}},
       [] {
         auto p = Plain(2);
         Paint(p, Corner::BottomLeft, WideFirst(), 1);
         return p;
       }()},
      {{"3", 2, {1, {{{11, 0, 0, 8}, {0, 8, 11, 8}, {11, 8, 11, 0}}}, 10, 7}, {}},
       [] {
         auto p = Plain(2);
         Paint(p, Corner::BottomRight, WideFirst(), 1);
         return p;
       }()},
      {{"4", 2, {1, {{{0, 0, 11, 8}, {11, 8, 11, 0}, {0, 0, 11, 0}}}, 10, 1}, {}},
       [] {
         auto p = Plain(2);
         Paint(p, Corner::TopRight, WideFirst(), 1);
         return p;
       }()},
      {{"5", 2, {1, {{{0, 0, 11, 0}, {0, 0, 0, 8}, {0, 8, 11, 0}}}, 1, 1}, {}},
       [] {
         auto p = Plain(2);
         Paint(p, Corner::TopLeft, WideFirst(), 1);
         return p;
       }()},
      {{"11",
        2,
        {8, {{{0, 0, 11, 0}, {0, 0, 0, 8}, {0, 8, 11, 0}}}, 1, 1},
        Outline{7, {{{0, 0, 5, 0}, {0, 0, 0, 4}, {0, 4, 5, 0}}}, 1, 1}},
       [] {
         auto p = Plain(2);
         Paint(p, Corner::TopLeft, WideFirst(), 8);
         Paint(p, Corner::TopLeft, kCorner6x5Rows, 7);
         return p;
       }()},
      {{"13",
        2,
        {8, {{{0, 8, 11, 8}, {11, 8, 11, 0}, {0, 8, 11, 0}}}, 10, 7},
        Outline{7, {{{11, 8, 6, 8}, {11, 8, 11, 4}, {11, 4, 6, 8}}}, 10, 7}},
       [] {
         auto p = Plain(2);
         Paint(p, Corner::BottomRight, WideFirst(), 8);
         Paint(p, Corner::BottomRight, kCorner6x5Rows, 7);
         return p;
       }()},
      {{"17",
        10,
        {7, {{{0, 0, 11, 0}, {0, 0, 0, 8}, {0, 8, 11, 0}}}, 1, 1},
        Outline{8, {{{0, 0, 3, 0}, {0, 0, 0, 2}, {0, 2, 3, 0}}}, 1, 1}},
       [] {
         auto p = Plain(10);
         Paint(p, Corner::TopLeft, WideFirst(), 7);
         Paint(p, Corner::TopLeft, kCorner4x3Rows, 8);
         return p;
       }()},
      {{"15",
        10,
        {7, {{{0, 8, 11, 8}, {11, 8, 11, 0}, {0, 8, 11, 0}}}, 10, 7},
        Outline{8, {{{11, 8, 8, 8}, {11, 8, 11, 6}, {11, 6, 8, 8}}}, 10, 7}},
       [] {
         auto p = Plain(10);
         Paint(p, Corner::BottomRight, WideFirst(), 7);
         Paint(p, Corner::BottomRight, kCorner4x3Rows, 8);
         return p;
       }()},
  };
  // The tiles are drawn one after another on the same spot, and the border is checked after each,
  // so a fill that leaks is reported with the tile that caused it.
  for (const auto& tile : tiles) {
    Draw(tile.recipe);
    EXPECT_EQ(Picture(0, 0, 11, 8, 1), tile.expected) << "tile " << tile.recipe.name;
    ExpectBorderIntact();
  }
}

TEST_F(TileRecipeTest, TheEdgeCasesOfTiles11And17) {
  Draw({"11",
        2,
        {8, {{{0, 0, 11, 0}, {0, 0, 0, 8}, {0, 8, 11, 0}}}, 1, 1},
        Outline{7, {{{0, 0, 5, 0}, {0, 0, 0, 4}, {0, 4, 5, 0}}}, 1, 1}});
  // The top row is 12 long and the corner covers 6 of it. The left column is 9 high and the corner
  // covers 5.
  EXPECT_EQ(Picture(0, 0, 11, 0, 1), std::vector<std::string>{"777777888888"});
  EXPECT_EQ(Picture(0, 0, 0, 8, 1), (std::vector<std::string>{"7", "7", "7", "7", "7", "8", "8", "8", "8"}));

  Draw({"17",
        10,
        {7, {{{0, 0, 11, 0}, {0, 0, 0, 8}, {0, 8, 11, 0}}}, 1, 1},
        Outline{8, {{{0, 0, 3, 0}, {0, 0, 0, 2}, {0, 2, 3, 0}}}, 1, 1}});
  // In the small corner of tile 17 the seed (1,1) lies on the slanted line itself, so the three
  // lines alone make the corner and the fill must add nothing. Row 1 then shows 3 pixels of the
  // corner, the big triangle up to column 10, and the background in column 11.
  EXPECT_EQ(Picture(0, 0, 11, 1, 1), (std::vector<std::string>{"888877777777", "88877777777A"}));
  EXPECT_EQ(GraphResult(), grOk);
}

}  // namespace
