// The terrain map on the screen: drawing it with the cursor hidden, painting by the hit rectangles, and
// real track terrain shown cell by cell.
#include "app/terrain_map.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "app/editing_screen.h"
#include "app/tile_images.h"
#include "machine/mouse_driver.h"
#include "machine/video.h"
#include "mouse/mouse_services.h"
#include "support/scratch_dir.h"
#include "tests/program/editor_fixture.h"
#include "tests/program/screen_expectations.h"

namespace {

using screen_expectations::CellX;
using screen_expectations::CellY;
using screen_expectations::PictureMismatch;
using screen_expectations::PictureOfByte;

// Checks the terrain map by comparing the pixels of page 0 with the bytes of TerrainMap. A test
// fills the map directly or through PaintAtMouse, and MapMismatch then works out from each byte
// which picture its cell must show. SetUp does not call DrawMap, so a test has to draw the map
// itself before MapMismatch can speak for all the cells. TerrainMap and CurrentTile outlive a
// single test, so each test relies only on values that it or SetUp has set.
class TerrainMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Graphics must be on before the tile pictures and the grid can be drawn. A failed ASSERT in
    // SetUp is fatal, so googletest then skips the test body.
    ASSERT_TRUE(editor_test::EnterGraphics());
    BuildTileImages();
    DrawGrid();
    ClearTerrain();
    ASSERT_TRUE(MouseInit());
  }

  // Empty when every cell shows the picture of its byte.
  static std::string MapMismatch() {
    for (int row = 0; row < kMapRows; ++row) {
      for (int col = 0; col < kMapColumns; ++col) {
        const uint8_t tile = TerrainMap[row * kMapColumns + col];
        // The first wrong cell ends the search, and its place and byte go into the text, so an
        // EXPECT_EQ against "" prints where the map went wrong.
        const std::string wrong = PictureMismatch(0, CellX(col), CellY(row), PictureOfByte(tile));
        if (!wrong.empty()) {
          return "cell (" + std::to_string(col) + "," + std::to_string(row) + ") of byte " +
                 std::to_string(tile) + ": " + wrong;
        }
      }
    }
    return {};
  }

  // The grid lines between the pictures stay black.
  static bool GridLinesBlack() {
    // Thirty cells need 31 lines each way: the last vertical one is at 200 + 13 * 30 = 590, the
    // last horizontal one at 25 + 10 * 30 = 325. That leaves 12 by 9 pixels between the lines for
    // a picture.
    for (int i = 0; i <= 30; ++i) {
      for (int y = 25; y <= 325; ++y) {
        if (machine::PixelAt(0, 200 + 13 * i, y) != 0) return false;
      }
      for (int x = 200; x <= 590; ++x) {
        if (machine::PixelAt(0, x, 25 + 10 * i) != 0) return false;
      }
    }
    return true;
  }

  support::ScratchDir dir_;
};

TEST_F(TerrainMapTest, DrawMapShowsEveryCellsPictureWithTheCursorHiddenThroughout) {
  // 7 and 19 share no factor, so all tiles 0 to 18 occur, starting 0, 7, 14, 2, 9. The cell below
  // is always one tile further on (30 * 7 % 19 = 1), so swapped rows or columns would show.
  for (int i = 0; i < kMapCells; ++i) TerrainMap[i] = static_cast<TileId>((i * 7) % 19);
  // The outer hide keeps the cursor off from the first picture to the last: visibility changes just
  // twice, where each cell's own pair alone would flip it 1800 times.
  const uint64_t changes = machine::MouseCursorChanges();
  DrawMap();
  EXPECT_EQ(machine::MouseCursorChanges() - changes, 2u);
  EXPECT_TRUE(machine::MouseCursor().shown) << "visible again afterwards";
  EXPECT_EQ(MapMismatch(), "");
  EXPECT_TRUE(GridLinesBlack());

  // Drawn while already hidden, the map leaves the cursor hidden until its own show.
  MouseHide();
  // An equal count proves more than the hidden state at the end: the cursor did not even flicker
  // while the map was drawn.
  const uint64_t hiddenChanges = machine::MouseCursorChanges();
  DrawMap();
  EXPECT_EQ(machine::MouseCursorChanges(), hiddenChanges);
  EXPECT_FALSE(machine::MouseCursor().shown);
  MouseShow();
  EXPECT_TRUE(machine::MouseCursor().shown);
}

TEST_F(TerrainMapTest, ClearTerrainZeroesEveryByteAndDrawsNothing) {
  TerrainMap.fill(9);
  const machine::PagePixels before = machine::video.pages[0];
  // Screen and map disagree after this call until DrawMap runs, which is why the painting test
  // calls the two together.
  ClearTerrain();
  for (TileId cell : TerrainMap) ASSERT_EQ(cell, 0);
  EXPECT_TRUE(machine::video.pages[0] == before);
}

TEST_F(TerrainMapTest, PaintingHitsTheCellWhoseRectangleHoldsTheCursor) {
  struct Case {
    int16_t x, y;
    std::optional<std::pair<int, int>> cell;  // (col, row), none on the first lines
  };
  // A cell owns the grid lines on its right and below, not those on its left and above: col = (x -
  // 201) / 13 and row = (y - 26) / 10. So x = 213 still gives column 0 and x = 214 column 1, while
  // x = 200 or y = 25 lies before the first cell.
  const Case cases[] = {
      {201, 26, std::pair{0, 0}},    {213, 35, std::pair{0, 0}},    {212, 34, std::pair{0, 0}},
      {214, 36, std::pair{1, 1}},    {213, 26, std::pair{0, 0}},    {214, 26, std::pair{1, 0}},
      {201, 36, std::pair{0, 1}},    {590, 325, std::pair{29, 29}}, {577, 316, std::pair{28, 29}},
      {395, 175, std::pair{14, 14}}, {200, 100, std::nullopt},      {300, 25, std::nullopt},
      {200, 25, std::nullopt},
  };
  CurrentTile = 13;
  for (const Case& c : cases) {
    SCOPED_TRACE("press at (" + std::to_string(c.x) + "," + std::to_string(c.y) + ")");
    ClearTerrain();
    DrawMap();
    const machine::PagePixels before = machine::video.pages[0];
    MouseSetPos(c.x, c.y);
    PaintAtMouse();
    for (int row = 0; row < kMapRows; ++row) {
      for (int col = 0; col < kMapColumns; ++col) {
        // With no expected cell this is false everywhere, so the loop then demands an untouched
        // map.
        const bool hit = c.cell && c.cell->first == col && c.cell->second == row;
        ASSERT_EQ(TerrainMap[row * kMapColumns + col], hit ? 13 : 0) << "cell " << col << "," << row;
      }
    }
    EXPECT_EQ(MapMismatch(), "");
    if (!c.cell) {
      EXPECT_TRUE(machine::video.pages[0] == before) << "nothing is drawn";
    }
    EXPECT_TRUE(GridLinesBlack());
    EXPECT_TRUE(machine::MouseCursor().shown);
  }
}

TEST_F(TerrainMapTest, PaintingACellWithItsOwnTileChangesNothing) {
  CurrentTile = 4;
  // This is cell (7,7): (300 - 201) / 13 = 7 and (100 - 26) / 10 = 7.
  MouseSetPos(300, 100);
  PaintAtMouse();
  const machine::PagePixels once = machine::video.pages[0];
  const auto map = TerrainMap;
  PaintAtMouse();
  EXPECT_TRUE(machine::video.pages[0] == once);
  EXPECT_EQ(TerrainMap, map);
}

TEST_F(TerrainMapTest, RealTracksShowTheirTerrainCellByCell) {
  SKIP_WITHOUT_REAL_TRACKS();
  const auto files = support::TrackFiles();
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const auto bytes = support::ReadBytes(file);
    // The terrain is the 900 bytes from 901 to 1800, so the file must hold at least 1801.
    ASSERT_GE(bytes.size(), 1801u);
    for (int i = 0; i < kMapCells; ++i) TerrainMap[i] = bytes[901 + i];
    DrawMap();
    EXPECT_EQ(MapMismatch(), "");
  }
}

TEST_F(TerrainMapTest, BytesAboveEighteenShowTheCrossAndStayAsTheyWere) {
  SKIP_WITHOUT_REAL_TRACKS();
  const auto bytes = support::ReadBytes(support::TrackFiles().front());
  for (int i = 0; i < kMapCells; ++i) TerrainMap[i] = bytes[901 + i];
  TerrainMap[0] = 19;
  // Index 31 is column 1 of row 1 (30 + 1), the cell checked and painted over below; 0 and 899 are
  // the first and last cells.
  TerrainMap[31] = 200;
  TerrainMap[899] = 255;
  const auto map = TerrainMap;
  DrawMap();
  EXPECT_EQ(MapMismatch(), "");
  EXPECT_EQ(PictureMismatch(0, CellX(1), CellY(1), screen_expectations::kUnknownTile), "");
  EXPECT_EQ(TerrainMap, map) << "drawing never changes a byte";
  // Painting over one of them replaces it like any other.
  CurrentTile = 6;
  MouseSetPos(static_cast<int16_t>(CellX(1)), static_cast<int16_t>(CellY(1)));
  PaintAtMouse();
  EXPECT_EQ(TerrainMap[31], 6);
  EXPECT_EQ(TerrainMap[0], 19);
  EXPECT_EQ(MapMismatch(), "");
}

}  // namespace
