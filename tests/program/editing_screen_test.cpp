// The editing screen as start-up leaves it, and the mouse handling of each pass: palette selection,
// painting, and how presses are counted.
#include "app/editing_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/terrain_map.h"
#include "app/tile_images.h"
#include "machine/mouse_driver.h"
#include "machine/video.h"
#include "mouse/mouse_services.h"
#include "platform/graph.h"
#include "support/scratch_dir.h"
#include "tests/program/editor_fixture.h"
#include "tests/program/screen_expectations.h"

namespace {

using editor_test::CountColor;
using editor_test::OnlyColors;
using editor_test::RunEditor;
using screen_expectations::CellX;
using screen_expectations::CellY;
using screen_expectations::kTilePictures;
using screen_expectations::PictureMismatch;

struct PaletteBox {
  int x, y;  // the box's corner
  int tile;
};

// Selection index to box and tile, as the palette shows them.
constexpr PaletteBox kBoxes[19] = {
    {60, 60, 0},    {100, 60, 1},  {140, 60, 6},   {20, 90, 2},    {60, 90, 3},
    {100, 90, 4},   {140, 90, 5},  {20, 120, 7},   {60, 120, 8},   {100, 120, 9},
    {140, 120, 10}, {20, 150, 11}, {60, 150, 12},  {100, 150, 13}, {140, 150, 14},
    {20, 180, 15},  {60, 180, 16}, {100, 180, 17}, {140, 180, 18},
};

// True when the box's 1-pixel border is all of one color.
bool BorderIs(const PaletteBox& box, int color) {
  return CountColor(box.x, box.y, box.x + 24, box.y, color) == 25 &&
         CountColor(box.x, box.y + 18, box.x + 24, box.y + 18, color) == 25 &&
         CountColor(box.x, box.y, box.x, box.y + 18, color) == 19 &&
         CountColor(box.x + 24, box.y, box.x + 24, box.y + 18, color) == 19;
}

// Empty when exactly the box of this selection is red and every other box white.
std::string HighlightMismatch(int selection) {
  for (int s = 0; s < 19; ++s) {
    if (!BorderIs(kBoxes[s], s == selection ? 4 : 15)) return "the border of box " + std::to_string(s);
  }
  return {};
}

TEST(EditingScreen, StartUpDrawsEveryRegion) {
  support::ScratchDir dir;
  const script::Outcome outcome = RunEditor(script::Script());
  ASSERT_TRUE(outcome.scriptExhausted) << "the editor waits in its loop";
  EXPECT_TRUE(outcome.console.empty());

  // The white frame, and nothing right of it or below it.
  EXPECT_EQ(CountColor(199, 24, 591, 24, 15), 393);
  EXPECT_EQ(CountColor(199, 326, 591, 326, 15), 393);
  EXPECT_EQ(CountColor(199, 24, 199, 326, 15), 303);
  EXPECT_EQ(CountColor(591, 24, 591, 326, 15), 303);
  EXPECT_TRUE(OnlyColors(592, 0, 639, 349, 0, 0));
  EXPECT_TRUE(OnlyColors(199, 0, 591, 23, 0, 0));
  EXPECT_TRUE(OnlyColors(199, 327, 591, 349, 0, 0));
  // Black grid lines, and tile 0 in all 900 cells.
  for (int i = 0; i <= 30; ++i) {
    EXPECT_TRUE(OnlyColors(200 + 13 * i, 25, 200 + 13 * i, 325, 0, 0)) << "vertical line " << i;
    EXPECT_TRUE(OnlyColors(200, 25 + 10 * i, 590, 25 + 10 * i, 0, 0)) << "horizontal line " << i;
  }
  for (int row = 0; row < 30; ++row) {
    for (int col = 0; col < 30; ++col) {
      ASSERT_EQ(PictureMismatch(0, CellX(col), CellY(row), kTilePictures[0]), "") << col << "," << row;
    }
  }
  for (TileId cell : TerrainMap) ASSERT_EQ(cell, 0);

  // The palette: each box black inside around its picture, the first one red, the empty cell blank.
  EXPECT_EQ(HighlightMismatch(0), "");
  for (const PaletteBox& box : kBoxes) {
    SCOPED_TRACE("box at (" + std::to_string(box.x) + "," + std::to_string(box.y) + ")");
    EXPECT_EQ(PictureMismatch(0, box.x + 7, box.y + 5, kTilePictures[box.tile]), "");
    // No tile picture holds black, so black is everywhere inside the box but the picture.
    EXPECT_EQ(CountColor(box.x + 1, box.y + 1, box.x + 23, box.y + 17, 0), 23 * 17 - 12 * 9);
  }
  EXPECT_TRUE(OnlyColors(20, 60, 45, 79, 0, 0)) << "no box in the top-left cell";
  EXPECT_TRUE(OnlyColors(0, 50, 198, 59, 0, 0));
  EXPECT_TRUE(OnlyColors(0, 199, 198, 209, 0, 0));

  // Texts: title and credits in light magenta, help in white, each line within the panel.
  EXPECT_TRUE(OnlyColors(0, 0, 198, 49, 0, 13));
  for (int y : {10, 20, 30}) EXPECT_GT(CountColor(20, y, 198, y + 6, 13), 30) << "the line at y " << y;
  EXPECT_TRUE(OnlyColors(0, 210, 198, 264, 0, 15));
  for (int y : {210, 225, 240, 255})
    EXPECT_GT(CountColor(20, y, 198, y + 6, 15), 30) << "the line at y " << y;
  EXPECT_EQ(CountColor(0, 0, 19, 349, 0), 20 * 350) << "every text starts at x 20";
  EXPECT_TRUE(OnlyColors(20, 265, 195, 349, 0, 0)) << "the prompt area is blank";

  // The mouse cursor is up in the top-left corner.
  EXPECT_TRUE(machine::MouseCursor().shown);
  EXPECT_EQ(machine::MouseCursor().x, 0);
  EXPECT_EQ(machine::MouseCursor().y, 0);
  EXPECT_EQ(SelectedCell, 0);
  EXPECT_EQ(CurrentTile, 0);
}

TEST(EditingScreen, TheTextsAreTheEditorsOwn) {
  support::ScratchDir dir;
  RunEditor(script::Script());
  // The title, drawn again over a cleared line, must give back the same pixels.
  const machine::PagePixels screen = machine::video.pages[0];
  SetFillStyle(SolidFill, 0);
  Bar(20, 10, 198, 19);
  SetColor(13);
  OutTextXY(20, 10, "Brekko Terrain Editor - V1.1");
  SetFillStyle(SolidFill, 0);
  Bar(20, 210, 198, 224);
  SetColor(15);
  OutTextXY(20, 210, "F1-Load Terrain");
  EXPECT_TRUE(machine::video.pages[0] == screen);
  // The title and the credit lines fit the panel, which ends where the prompt area does.
  EXPECT_EQ(CountColor(196, 0, 198, 49, 13), 0);
}

TEST(EditingScreen, TheCreditLinesKeepOffTheGridAlsoInTheBuiltInFont) {
  support::ScratchDir dir;
  std::filesystem::remove(dir.File("LITT.CHR"));
  ASSERT_TRUE(RunEditor(script::Script()).scriptExhausted);
  // The 8 x 8 font is wider; the credit lines, which meet the grid's frame from y 24 on, must still end
  // inside the panel. (The title above the frame is the program's own name and runs on as it must.)
  EXPECT_GT(CountColor(20, 20, 195, 37, 13), 30) << "the credit lines are drawn";
  EXPECT_EQ(CountColor(196, 18, 639, 49, 13), 0);
  EXPECT_EQ(CountColor(199, 24, 591, 24, 15), 393) << "the frame's top edge is whole";
}

// Press one button at a point; see what the selection and the palette become.
TEST(HandleMouse, PalettePressesSelectByTheBoxTheyFallIn) {
  struct Case {
    int x, y;
    script::Button button;
    std::optional<int> selection;  // none: the press changes nothing
  };
  const Case cases[] = {
      {60, 60, script::Button::Left, 0},    // the selected box again: stays red
      {84, 78, script::Button::Right, 0},   // its bottom-right border pixel
      {100, 60, script::Button::Left, 1},   // top-left border pixel of the next box
      {140, 60, script::Button::Left, 2},   // right-hand box of the top row: tile 6
      {164, 78, script::Button::Right, 2},  // its bottom-right corner, the palette's edge
      {20, 90, script::Button::Left, 3},    // left-hand box of the second row: tile 2
      {44, 108, script::Button::Left, 3},
      {147, 95, script::Button::Right, 6},  // on the picture inside the box
      {160, 195, script::Button::Left, 18},
      {164, 198, script::Button::Left, 18},           // the palette's bottom-right corner
      {50, 100, script::Button::Left, std::nullopt},  // between two boxes
      {85, 70, script::Button::Left, std::nullopt},   // just right of a box
      {70, 79, script::Button::Left, std::nullopt},   // just below a box
      {30, 70, script::Button::Left, std::nullopt},   // the empty cell
      {20, 60, script::Button::Right, std::nullopt},  // the empty cell's corner
      {165, 60, script::Button::Left, std::nullopt},  // right of the palette
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("press at (" + std::to_string(c.x) + "," + std::to_string(c.y) + ")");
    support::ScratchDir dir;
    const script::Outcome outcome =
        RunEditor(script::Script().Wait(100).Move(c.x, c.y).Click(c.button).Wait(100));
    ASSERT_TRUE(outcome.scriptExhausted);
    const int selection = c.selection.value_or(0);
    EXPECT_EQ(SelectedCell, selection);
    EXPECT_EQ(CurrentTile, kBoxes[selection].tile);
    EXPECT_EQ(HighlightMismatch(selection), "");
    for (TileId cell : TerrainMap) ASSERT_EQ(cell, 0);
    EXPECT_TRUE(machine::MouseCursor().shown);
  }
}

// Select a tile, then press once in or around the grid.
TEST(HandleMouse, GridPressesPaintOnlyInsideTheGrid) {
  struct Case {
    int x, y;
    int paintedCell;  // byte index, or -1 for none
  };
  const Case cases[] = {
      {201, 26, 0},   {213, 35, 0},   {214, 36, 31}, {590, 325, 899}, {200, 100, -1}, {300, 25, -1},
      {199, 100, -1}, {591, 100, -1}, {300, 24, -1}, {300, 326, -1},  {195, 100, -1}, {620, 300, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("press at (" + std::to_string(c.x) + "," + std::to_string(c.y) + ")");
    support::ScratchDir dir;
    RunEditor(script::Script()
                  .Wait(100)
                  .Move(107, 65)
                  .Click(script::Button::Left)
                  .Wait(100)
                  .Move(c.x, c.y)
                  .Click(script::Button::Left)
                  .Wait(100));
    ASSERT_EQ(CurrentTile, 1);
    for (int i = 0; i < kMapCells; ++i) ASSERT_EQ(TerrainMap[i], i == c.paintedCell ? 1 : 0) << "byte " << i;
    if (c.paintedCell >= 0) {
      EXPECT_EQ(PictureMismatch(0, CellX(c.paintedCell % 30), CellY(c.paintedCell / 30), kTilePictures[1]),
                "");
    }
    EXPECT_EQ(CountColor(199, 24, 591, 24, 15), 393) << "the frame is untouched";
    EXPECT_EQ(HighlightMismatch(1), "");
  }
}

// After a start-up run the editor's state stays, so single passes can be made by calling HandleMouse.
class MousePasses : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(RunEditor(script::Script()).scriptExhausted); }
  static void Click(int button) {
    machine::MouseButtonChanged(button, true);
    machine::MouseButtonChanged(button, false);
  }
  support::ScratchDir dir_;
};

TEST_F(MousePasses, TwoPressesOfOneButtonBetweenPassesActOnce) {
  machine::MouseMovedTo(107, 65);
  Click(0);
  Click(0);
  HandleMouse();
  EXPECT_EQ(SelectedCell, 1);
  machine::MouseMovedTo(147, 65);
  HandleMouse();
  EXPECT_EQ(SelectedCell, 1) << "the second press was counted with the first";
}

TEST_F(MousePasses, LeftAndRightBetweenPassesActInTwoPassesEachWhereTheCursorIsThen) {
  machine::MouseMovedTo(107, 95);  // tile 4
  Click(1);
  Click(0);
  HandleMouse();
  EXPECT_EQ(CurrentTile, 4) << "the left press first";
  for (TileId cell : TerrainMap) ASSERT_EQ(cell, 0);
  machine::MouseMovedTo(250, 100);
  HandleMouse();
  const int cell = (100 - 26) / 10 * 30 + (250 - 201) / 13;
  EXPECT_EQ(TerrainMap[cell], 4) << "the right press in the next pass, at the cursor's new place";
  machine::MouseMovedTo(300, 200);
  HandleMouse();
  EXPECT_EQ(TerrainMap[(200 - 26) / 10 * 30 + (300 - 201) / 13], 0) << "nothing is left to act";
}

TEST_F(MousePasses, TheHighlightMovesWithTheCursorHidden) {
  machine::MouseMovedTo(60, 180);
  Click(0);
  const uint64_t changes = machine::MouseCursorChanges();
  HandleMouse();
  // Two frames, each with a hide and a show, and the position unchanged.
  EXPECT_EQ(machine::MouseCursorChanges() - changes, 4u);
  EXPECT_EQ(SelectedCell, 16);
  EXPECT_EQ(CurrentTile, 16);
  EXPECT_EQ(HighlightMismatch(16), "");
  EXPECT_TRUE(machine::MouseCursor().shown);
}

TEST(HandleMouse, AHeldButtonDraggedAcrossTheGridPaintsOneCell) {
  support::ScratchDir dir;
  script::Script drag;
  drag.Wait(100).Move(107, 65).Click(script::Button::Left);  // tile 1
  drag.Wait(100).Move(250, 100).Press(script::Button::Left);
  for (int step = 1; step <= 20; ++step) drag.Wait(20).Move(250 + 10 * step, 100 + 5 * step);
  drag.Release(script::Button::Left).Wait(100);
  RunEditor(drag);
  int painted = 0;
  for (TileId cell : TerrainMap) painted += cell != 0;
  EXPECT_EQ(painted, 1);
  EXPECT_EQ(TerrainMap[(100 - 26) / 10 * 30 + (250 - 201) / 13], 1) << "the cell under the press";
}

}  // namespace
