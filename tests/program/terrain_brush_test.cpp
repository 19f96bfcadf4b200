// The terrain brush of extended editing on the script host: a stroke of hill top with its ring rebuilt
// at once, on the map and on the screen pixel for pixel, one undo taking it all back, other tiles
// painted as usual, and nothing of it with extended editing off.
#include "app/terrain_brush.h"

#include <gtest/gtest.h>

#include <string>

#include "app/edit_history.h"
#include "app/editing_screen.h"
#include "app/extended_editing.h"
#include "app/terrain_map.h"
#include "support/scratch_dir.h"
#include "tests/program/editor_fixture.h"
#include "tests/program/screen_expectations.h"

namespace {

using editor_test::RunEditor;
using screen_expectations::CellX;
using screen_expectations::CellY;
using screen_expectations::PictureMismatch;
using screen_expectations::PictureOfByte;
using script::Button;
using script::Script;

// Control characters carry the letter's place in the alphabet: Z is the 26th letter and Y the
// 25th.
constexpr uint8_t kCtrlZ = 26, kCtrlY = 25;

// ExtendedEditing is a global that outlives a test, so it is set before each test here and cleared
// after it. Left on, it would reach tests that expect plain editing, such as the one at the end
// that asserts it is off.
class TerrainBrushTest : public ::testing::Test {
 protected:
  void SetUp() override { ExtendedEditing = true; }
  void TearDown() override { ExtendedEditing = false; }
  support::ScratchDir dir;
};

// The middle of a grid cell and of the palette box of a panel cell (0 1 6 in the first row).
int CellMiddleX(int col) {
  // Cells are 13 pixels apart and their pictures 12 wide, so 6 in from the left is the middle:
  // column 10 starts at 331 and is pointed at in 337.
  return CellX(col) + 6;
}
int CellMiddleY(int row) {
  // Pictures are 9 rows high, so 4 down is the middle one: row 10 starts at 126 and is pointed at
  // in 130.
  return CellY(row) + 4;
}
Script& SelectTileOfBox(Script& events, int16_t box) {
  return events.Move(PaletteBoxX(box) + 12, PaletteBoxY(box) + 9).Wait(50).Click(Button::Left).Wait(50);
}
// Numbers of palette boxes, not of tiles: box 1 holds tile 0, box 3 tile 6 and box 8 tile 7.
constexpr int16_t kGroundBox = 1, kHillTopBox = 3, kSlopeBox = 8;

// A picture of the screen half way through the pause that follows.
void ShotAfter(Script& events, script::Options& options) {
  // The time is taken before the pause is added, so it falls inside it: a script that has reached
  // 400 ms is shot at 425 and goes on at 450. Taken after the Wait, the shot would land among the
  // events that follow.
  options.screenshotsAtMs.push_back(events.EndMs() + 25);
  events.Wait(50);
}

// A stroke from cell (10, 10) east to (14, 10) and down to (14, 12).
Script& Stroke(Script& events) {
  // The button stays down through both moves, so this is one stroke. The corner at (14, 10) is a
  // move of its own to make the path an L, and each move skips cells that the editor has to fill
  // in: seven cells are painted in all.
  events.Move(CellMiddleX(10), CellMiddleY(10)).Wait(50).Press(Button::Left).Wait(50);
  events.Move(CellMiddleX(14), CellMiddleY(10)).Wait(50);
  events.Move(CellMiddleX(14), CellMiddleY(12)).Wait(50).Release(Button::Left).Wait(50);
  return events;
}

// Lays the rows on a map of ground with their top-left tile at (col0, row0). Nothing checks the
// bounds, so the window must fit: a row running past the right edge would continue at the start of
// the next map row.
Terrain WithWindow(int col0, int row0, const std::vector<std::vector<int>>& rows) {
  Terrain terrain{};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      terrain[(row0 + r) * kMapColumns + col0 + c] = static_cast<TileId>(rows[r][c]);
  }
  return terrain;
}

// The stroke's hill top with the ring around it.
Terrain StrokeWithRing() {
  // The window starts one cell outside the stroke, so the first 6 is cell (10, 10). The 18 at (13,
  // 11) is the inner corner of the L, with hill top both above it and to its right; 13, 12, 14 and
  // 11 are outer corners.
  return WithWindow(9, 9,
                    {{13, 9, 9, 9, 9, 9, 12},
                     {10, 6, 6, 6, 6, 6, 8},
                     {14, 7, 7, 7, 18, 6, 8},
                     {0, 0, 0, 0, 10, 6, 8},
                     {0, 0, 0, 0, 14, 7, 11}});
}

// Empty when every grid cell on the screen shows the picture of its byte in the terrain.
std::string GridMismatch(const Terrain& terrain) {
  // Reads page 0 as it stands now and stops at the first cell that differs. Only the 12 x 9
  // pictures are compared, not the lines between them.
  for (int row = 0; row < kMapRows; ++row) {
    for (int col = 0; col < kMapColumns; ++col) {
      const std::string mismatch =
          PictureMismatch(0, CellX(col), CellY(row), PictureOfByte(terrain[row * kMapColumns + col]));
      if (!mismatch.empty())
        return "cell " + std::to_string(col) + " " + std::to_string(row) + ": " + mismatch;
    }
  }
  return {};
}

// The map is a global that keeps its contents after the editor has returned; the copy gives it the
// type of the expected terrains so the two can be compared.
Terrain MapNow() {
  Terrain terrain;
  std::copy(TerrainMap.begin(), TerrainMap.end(), terrain.begin());
  return terrain;
}

TEST_F(TerrainBrushTest, AStrokeOfHillTopBuildsItsRingAtOnceAndOneUndoTakesItAllBack) {
  Script events;
  events.Wait(100).Key("B").Wait(50);
  SelectTileOfBox(events, kHillTopBox);
  script::Options options;
  Stroke(events);
  ShotAfter(events, options);
  events.Stroke({kCtrlZ, 0});
  ShotAfter(events, options);
  events.Stroke({kCtrlY, 0}).Wait(50);
  const script::Outcome outcome = RunEditor(events, options);
  ASSERT_TRUE(outcome.scriptExhausted);
  ASSERT_EQ(outcome.screenshots.size(), 2u);
  // Proves that the click on box 3 really picked hill top, on which the rest of the test depends.
  EXPECT_EQ(CurrentTile, 6);
  EXPECT_EQ(MapNow(), StrokeWithRing()) << "redone";
  EXPECT_EQ(GridMismatch(StrokeWithRing()), "");
  EXPECT_EQ(UndoableEditSteps(), 1) << "the stroke and its ring are one step";

  // The pixel comparison reads only the live video page, so each shot is put in its place in turn.
  // The real last screen is kept and put back at the end.
  const machine::PagePixels finalScreen = machine::video.pages[0];
  machine::video.pages[0] = outcome.screenshots[0];
  EXPECT_EQ(GridMismatch(StrokeWithRing()), "") << "the ring is there as soon as the stroke is";
  machine::video.pages[0] = outcome.screenshots[1];
  EXPECT_EQ(GridMismatch(Terrain{}), "") << "undone: the grid is all ground again";
  machine::video.pages[0] = finalScreen;
}

// Each row: the box selected, what the stroke leaves on the map.
struct PlainStroke {
  const char* what;
  // True presses B a second time, which switches the brush off before the stroke; false leaves it
  // on.
  bool brushKey;
  int16_t box;
  Terrain expected;
};

TEST_F(TerrainBrushTest, OtherTilesAndTheBrushSwitchedOffAgainPaintAsUsual) {
  const Terrain justTheStroke = [] {
    Terrain terrain{};
    // The corner (14, 10) belongs to this leg, so the line below adds only the two cells under it.
    for (int col = 10; col <= 14; ++col) terrain[10 * kMapColumns + col] = 6;
    terrain[11 * kMapColumns + 14] = terrain[12 * kMapColumns + 14] = 6;
    return terrain;
  }();
  Terrain slopes = justTheStroke;
  // The same seven cells, painted with tile 7 instead of 6, and ground everywhere else: a slope
  // gets no ring even while the brush is on.
  for (TileId& cell : slopes) cell = cell == 6 ? 7 : 0;
  for (const PlainStroke& row : {PlainStroke{"the brush off again", true, kHillTopBox, justTheStroke},
                                 PlainStroke{"a slope with the brush on", false, kSlopeBox, slopes}}) {
    SCOPED_TRACE(row.what);
    Script events;
    events.Wait(100).Key("B").Wait(50);
    if (row.brushKey) events.Key("B").Wait(50);
    SelectTileOfBox(events, row.box);
    Stroke(events);
    ASSERT_TRUE(RunEditor(events).scriptExhausted);
    EXPECT_EQ(MapNow(), row.expected);
    EXPECT_EQ(GridMismatch(row.expected), "");
  }
}

TEST_F(TerrainBrushTest, GroundPaintedOverTheHillTopsEndTakesItsRingAlong) {
  Script events;
  events.Wait(100).Key("B").Wait(50);
  SelectTileOfBox(events, kHillTopBox);
  Stroke(events);
  SelectTileOfBox(events, kGroundBox);
  // The cells are cleared from the tip inwards. With the leg gone there is no inner corner left,
  // so (13, 11) turns from 18 into the plain lower edge 7, and rows 12 and 13 return to ground.
  events.Move(CellMiddleX(14), CellMiddleY(12)).Wait(50).Click(Button::Left).Wait(50);
  events.Move(CellMiddleX(14), CellMiddleY(11)).Wait(50).Click(Button::Left).Wait(50);
  ASSERT_TRUE(RunEditor(events).scriptExhausted);
  const Terrain expected = WithWindow(9, 9,
                                      {{13, 9, 9, 9, 9, 9, 12},
                                       {10, 6, 6, 6, 6, 6, 8},
                                       {14, 7, 7, 7, 7, 7, 11},
                                       {0, 0, 0, 0, 0, 0, 0},
                                       {0, 0, 0, 0, 0, 0, 0}});
  EXPECT_EQ(MapNow(), expected);
  EXPECT_EQ(GridMismatch(expected), "");
}

// Ground dragged along the top edge of a 5 x 3 hill top, cell by cell or in one move: a first cell
// alone would grow back, since hill top lies on three of its sides, but the stroke as a whole opens a
// notch of three cells, whatever the speed of the drag.
TEST_F(TerrainBrushTest, GroundDraggedSlowlyOrFastAlongAHillsEdgeOpensTheSameNotch) {
  // The hill top covers (11, 11) to (15, 13) and the ground is dragged over (12, 11) to (14, 11).
  // None of those three cells ends as ground: the ring fills them with 16, 9 and 17, and the only
  // new ground is (13, 10), above the middle of the notch.
  const Terrain notched = WithWindow(10, 10,
                                     {{13, 9, 12, 0, 13, 9, 12},
                                      {10, 6, 16, 9, 17, 6, 8},
                                      {10, 6, 6, 6, 6, 6, 8},
                                      {10, 6, 6, 6, 6, 6, 8},
                                      {14, 7, 7, 7, 7, 7, 11}});
  for (const bool slowly : {true, false}) {
    SCOPED_TRACE(slowly ? "cell by cell" : "in one move");
    Script events;
    events.Wait(100).Key("B").Wait(50);
    SelectTileOfBox(events, kHillTopBox);
    // Ctrl is down before the press and until after the release, which makes the drag fill a
    // rectangle. It is let go before ground is chosen, so that the next drag is an ordinary
    // stroke.
    events.Hold(machine::kCtrlHeld)
        .Move(CellMiddleX(11), CellMiddleY(11))
        .Wait(50)
        .Press(Button::Left)
        .Wait(50);
    events.Move(CellMiddleX(15), CellMiddleY(13)).Wait(50).Release(Button::Left).Wait(50).Hold(0).Wait(50);
    SelectTileOfBox(events, kGroundBox);
    events.Move(CellMiddleX(12), CellMiddleY(11)).Wait(50).Press(Button::Left).Wait(50);
    // Without this stop the pointer jumps from column 12 to 14, and column 13 is painted only
    // because the editor joins the two points.
    if (slowly) events.Move(CellMiddleX(13), CellMiddleY(11)).Wait(50);
    events.Move(CellMiddleX(14), CellMiddleY(11)).Wait(50).Release(Button::Left).Wait(50);
    ASSERT_TRUE(RunEditor(events).scriptExhausted);
    EXPECT_EQ(MapNow(), notched);
    EXPECT_EQ(GridMismatch(notched), "");
    EXPECT_EQ(UndoableEditSteps(), 2) << "the rectangle, then the stroke";
  }
}

TEST_F(TerrainBrushTest, ARectangleOfHillTopGetsItsRingInTheSameUndoStep) {
  Script events;
  events.Wait(100).Key("B").Wait(50);
  SelectTileOfBox(events, kHillTopBox);
  // Dragged from the lower-right corner up to the upper-left one, so the corners arrive in reverse
  // order. The hill top is 3 x 2, from (5, 5) to (7, 6), and its ring makes the window 5 x 4 from
  // (4, 4).
  events.Hold(machine::kCtrlHeld).Move(CellMiddleX(7), CellMiddleY(6)).Wait(50).Press(Button::Left).Wait(50);
  events.Move(CellMiddleX(5), CellMiddleY(5)).Wait(50).Release(Button::Left).Wait(50).Hold(0).Wait(50);
  ASSERT_TRUE(RunEditor(events).scriptExhausted);
  const Terrain expected =
      WithWindow(4, 4, {{13, 9, 9, 9, 12}, {10, 6, 6, 6, 8}, {10, 6, 6, 6, 8}, {14, 7, 7, 7, 11}});
  EXPECT_EQ(MapNow(), expected);
  EXPECT_EQ(GridMismatch(expected), "");
  EXPECT_EQ(UndoableEditSteps(), 1);
  // Called directly once the editor has ended; it must restore both the map and the grid on the
  // screen, which are checked separately.
  UndoEditStep();
  EXPECT_EQ(MapNow(), Terrain{});
  EXPECT_EQ(GridMismatch(Terrain{}), "");
}

TEST_F(TerrainBrushTest, ThePanelSaysWhetherTheBrushIsOnAndTwoPressesLeaveItAsItWas) {
  Script events;
  script::Options options;
  events.Wait(100);
  ShotAfter(events, options);
  events.Key("B");
  ShotAfter(events, options);
  // The small letter switches the brush too, so the two presses also show that case does not
  // matter.
  events.Key("b").Wait(50);
  const script::Outcome outcome = RunEditor(events, options);
  ASSERT_EQ(outcome.screenshots.size(), 2u);
  // Counts yellow in the strip of the panel where the state stands; yellow appears there only
  // while the brush is on.
  const auto yellowInState = [](const machine::PagePixels& page) {
    return editor_test::CountColor(page, 596, 50, 639, 60, Yellow);
  };
  EXPECT_EQ(yellowInState(outcome.screenshots[0]), 0);
  EXPECT_GT(yellowInState(outcome.screenshots[1]), 0) << "on";
  EXPECT_GT(editor_test::CountColor(outcome.screenshots[0], 596, 30, 639, 60, White), 0) << "off";
  // The whole page is compared, so a pixel left behind anywhere by switching on and off would
  // fail.
  EXPECT_TRUE(machine::video.pages[0] == outcome.screenshots[0]) << "off again, as at the start";
}

// A plain TEST, because the fixture would turn extended editing on. B must then do nothing, and
// the click must change the single cell (10, 10) without a ring.
TEST(TerrainBrushSwitchedOff, WithoutExtendedEditingBAndAHillTopPaintOneCellAsTheOriginal) {
  support::ScratchDir dir;
  ASSERT_FALSE(ExtendedEditing);
  Script events;
  events.Wait(100).Key("B").Wait(50);
  SelectTileOfBox(events, kHillTopBox);
  events.Move(CellMiddleX(10), CellMiddleY(10)).Wait(50).Click(Button::Left).Wait(50);
  ASSERT_TRUE(RunEditor(events).scriptExhausted);
  Terrain expected{};
  expected[10 * kMapColumns + 10] = 6;
  EXPECT_EQ(MapNow(), expected);
  EXPECT_EQ(GridMismatch(expected), "");
  // The same strip holds white text when extended editing is on, even with the brush off, so a
  // count of zero means that the panel does not mention the brush.
  EXPECT_EQ(editor_test::CountColor(596, 30, 639, 60, White), 0) << "no brush on the panel";
}

}  // namespace
