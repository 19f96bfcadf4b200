// Extended editing on the script host: strokes, fills, rectangles, picks, the pointer keys, undo and
// redo, each checked by the map's bytes and by the grid on the screen; and the original left alone.
#include "app/extended_editing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/edit_history.h"
#include "app/editing_screen.h"
#include "app/map_grid.h"
#include "machine/keyboard.h"
#include "machine/machine.h"
#include "tests/program/file_commands_fixture.h"

namespace {

using namespace file_commands_test;
using script::Button;
using support::WriteBytes;

// Each test plays a timed script of mouse and key events against the whole editor, then compares
// the map bytes, the selection, the pointer and the screen with what the steps should give. Steps
// builds the script, Play runs it from the start and copies the editor's global state into a
// Result, and ExpectGridShows holds that Result against a plain run that loads the same map from a
// file. A Steps object can be extended and played again, which repeats the whole session. Undo
// counts come straight from the editor's history, so they must be read before another extended
// run.
constexpr uint32_t kGapMs = 30;  // between two events, so that the editor sees each on its own pass

// The centre of a grid cell and of the palette box showing a tile.
int CellX(int col) {
  // Vertical grid lines lie 13 pixels apart from x = 200. Column 0 runs between 200 and 213 with
  // its centre at 207, and column 29 has its centre at 584.
  return 13 * col + 207;
}
int CellY(int row) {
  // Horizontal grid lines lie 10 pixels apart from y = 25, so row 0 is centred at 30 and row 29 at
  // 320.
  return 10 * row + 30;
}
std::pair<int, int> BoxOf(TileId tile) {
  // Indexed by tile, which is not quite the order of the boxes on the screen. Tile 6 stands at the
  // end of the top row, so tiles 2 to 5 come one box later than their number: counted in reading
  // order from 0, tile 6 is box 2 and tile 2 is box 3.
  static constexpr std::array<std::pair<int, int>, 19> kBoxes = {{
      {72, 69},   {112, 69}, {32, 99},   {72, 99},   {112, 99},  {152, 99}, {152, 69},
      {32, 129},  {72, 129}, {112, 129}, {152, 129}, {32, 159},  {72, 159}, {112, 159},
      {152, 159}, {32, 189}, {72, 189},  {112, 189}, {152, 189},
  }};
  // The index is not checked, so the tile must be 0 to 18.
  return kBoxes[tile];
}
// Cells are stored row after row: column 23 of row 29 is 29 * 30 + 23 = 893.
int Cell(int col, int row) {
  return row * kMapColumns + col;
}

// A player's steps, each a little after the last.
class Steps {
 public:
  // The wait gives the editor time to start before the first event reaches it.
  Steps() { s_.Wait(kStartMs); }
  Steps& Select(TileId tile) {
    const auto [x, y] = BoxOf(tile);
    return Click(x, y);
  }
  Steps& Click(int x, int y, Button button = Button::Left) {
    // The move comes a gap ahead of the click, so the editor has already seen the pointer at the
    // new place when the button goes down.
    s_.Move(x, y).Wait(kGapMs).Click(button).Wait(kGapMs);
    return *this;
  }
  Steps& ClickCell(int col, int row, Button button = Button::Left) {
    return Click(CellX(col), CellY(row), button);
  }
  // Press at the first point, move through the rest, release at the last.
  Steps& Drag(const std::vector<std::pair<int, int>>& points, Button button = Button::Left) {
    // The list must hold at least one point. With exactly one, the loop below does nothing and the
    // drag becomes a press and release on the spot.
    s_.Move(points.front().first, points.front().second).Wait(kGapMs).Press(button).Wait(kGapMs);
    for (std::size_t i = 1; i < points.size(); ++i) s_.Move(points[i].first, points[i].second).Wait(kGapMs);
    s_.Release(button).Wait(kGapMs);
    return *this;
  }
  Steps& Hold(uint8_t flags) {
    // The tests set the flags before the events they should modify and end with Hold(0), so that
    // later clicks and keys are plain again.
    s_.Hold(flags).Wait(kGapMs);
    return *this;
  }
  Steps& Key(std::string_view name) {
    s_.Key(name).Wait(kGapMs);
    return *this;
  }
  Steps& Text(std::string_view text) {
    s_.Text(text).Wait(kGapMs);
    return *this;
  }
  Steps& Move(int x, int y) {
    s_.Move(x, y).Wait(kGapMs);
    return *this;
  }
  Steps& Press(Button button = Button::Left) {
    s_.Press(button).Wait(kGapMs);
    return *this;
  }
  Steps& Release(Button button = Button::Left) {
    s_.Release(button).Wait(kGapMs);
    return *this;
  }
  Steps& Wait(uint32_t ms) {
    s_.Wait(ms);
    return *this;
  }
  // This is just the key, so its effect depends on what is held: with Shift held as well, the
  // tests expect it to redo.
  Steps& Undo() { return Key("Ctrl+Z"); }
  Steps& Redo() { return Key("Ctrl+Y"); }
  // The time includes the gap after the last step, so a screenshot asked for at this moment shows
  // that step already handled.
  uint32_t Now() const { return s_.EndMs(); }
  const script::Script& Script() const { return s_; }

 private:
  script::Script s_;
};

// What one run left behind, taken by value. The editor keeps its state in globals that the next
// run overwrites, and checking a result itself starts another run.
struct Result {
  script::Outcome outcome;
  Terrain map{};
  machine::PagePixels screen{};
  int16_t selected = -1, tile = -1;
  bool unsaved = false;
  int pointerX = 0, pointerY = 0;
};

// Runs the script from a fresh start of the editor and collects the result. The times in shotsAt
// are milliseconds on the script's clock, as given by Steps::Now.
Result Play(const Steps& steps, bool extended = true, std::vector<uint32_t> shotsAt = {}) {
  ExtendedEditing = extended;
  script::Options options;
  options.screenshotsAtMs = std::move(shotsAt);
  Result result;
  result.outcome = script::Run(EditorMain, steps.Script(), options);
  // The switch is global, so it is put back at once; a later test in the same process then starts
  // with it off.
  ExtendedEditing = false;
  // The globals still hold the session's last state after the run returns, and are read here
  // before anything else can run the editor.
  result.map = TerrainMap;
  result.screen = machine::video.pages[0];
  result.selected = SelectedCell;
  result.tile = CurrentTile;
  result.unsaved = machine::UnsavedWork();
  result.pointerX = machine::MouseCursor().x;
  result.pointerY = machine::MouseCursor().y;
  return result;
}

Terrain Filled(TileId tile) {
  Terrain t;
  t.fill(tile);
  return t;
}

// The grid as the editor shows a map it loaded: its pixels inside the frame, frame included.
bool SameGrid(const machine::PagePixels& a, const machine::PagePixels& b) {
  // Both ends are included, so the frame's own lines are compared too. Pixels outside the frame
  // are ignored, which lets a run with the extended panel texts be compared with one without them.
  for (int y = kFrameTop; y <= kFrameBottom; ++y) {
    for (int x = kFrameLeft; x <= kFrameRight; ++x) {
      if (a[y * machine::kScreenWidth + x] != b[y * machine::kScreenWidth + x]) return false;
    }
  }
  return true;
}

// The screen of the original editor with this map loaded as it starts.
machine::PagePixels GridShowing(const Terrain& map) {
  // Builds a file that is zero except for the terrain, lets the editor load it at its start, and
  // takes the screen of that run. The expected picture is thus drawn by the editor's own loading
  // path and not by the incremental painting under test.
  support::ScratchDir dir;
  Bytes file(kNewTrackFileBytes, 0);
  std::copy(map.begin(), map.end(), file.begin() + kTerrainStart);
  WriteBytes(dir.File("expected.trk"), file);
  StartTrackFile = "expected.trk";
  const Result shown = Play(Steps(), false);
  // Without this, later runs would start with this map loaded instead of an empty one.
  StartTrackFile.clear();
  return shown.screen;
}

void ExpectGridShows(const Result& result, const Terrain& map) {
  // The bytes and the picture are checked apart, since a change can reach the map without being
  // drawn or be drawn without reaching the map. The second check runs the editor again with
  // extended editing off; tests that read the undo counts afterwards rely on that run leaving the
  // history as it was.
  EXPECT_EQ(result.map, map);
  EXPECT_TRUE(SameGrid(result.screen, GridShowing(map))) << "the grid on the screen is not the map";
}

// Counts within a rectangle whose right column and bottom row are included.
int RedPixels(const machine::PagePixels& screen, int x1, int y1, int x2, int y2) {
  int count = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) count += screen[y * machine::kScreenWidth + x] == Red;
  }
  return count;
}

// Whether the segment between the two pixels' centres meets the cell's rectangle (closed), by clipping.
bool SegmentMeetsCell(double x0, double y0, double x1, double y1, int col, int row) {
  // A cell owns the grid line to its right and the one below it: column 0 covers pixels 201 to
  // 213, whose area ends at x = 214. The centre of pixel x is at x + 0.5, so callers add a half.
  const double left = 201 + 13.0 * col, right = left + 13, top = 26 + 10.0 * row, bottom = top + 10;
  // The part of the segment still inside the rectangle, as fractions of its length; each side of
  // the rectangle can only shorten it.
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  // One pair for each side: the segment is on the inner side where t * p <= q. For the left side,
  // x0 + t * dx >= left becomes t * -dx <= x0 - left.
  for (const auto& [p, q] :
       {std::pair{-dx, x0 - left}, {dx, right - x0}, {-dy, y0 - top}, {dy, bottom - y0}}) {
    // The segment runs parallel to this side, so it is either wholly beyond it or not limited by
    // it. This also keeps the division below from dividing by zero.
    if (p == 0) {
      if (q < 0) return false;
      continue;
    }
    // The fraction at which the segment crosses the side's line. A negative p means it is coming
    // in, which raises the start; a positive p means it is going out, which lowers the end.
    const double r = q / p;
    if (p < 0)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
  }
  // Equality counts as meeting, so a segment that touches no more than a corner is accepted.
  return t0 <= t1;
}

TEST(ExtendedStroke, ADiagonalDragWithSamples100PixelsApartPaintsEveryCellOnItsLineAndNoOther) {
  support::ScratchDir dir;
  // The first point lies in column 0, row 1, and the last in column 23, row 29, since (512 - 201)
  // / 13 is 23 and (320 - 26) / 10 is 29. Those are the two ends looked for below.
  const std::vector<std::pair<int, int>> points = {{212, 40}, {312, 140}, {412, 240}, {512, 320}};
  const Result r = Play(Steps().Select(1).Drag(points));
  Terrain expected{};
  for (int row = 0; row < kMapRows; ++row) {
    for (int col = 0; col < kMapColumns; ++col) {
      bool met = false;
      for (std::size_t i = 1; i < points.size(); ++i) {
        // The same geometry worked out independently: a cell is allowed if one of the three
        // segments between the pixel centres meets it.
        met = met || SegmentMeetsCell(points[i - 1].first + 0.5, points[i - 1].second + 0.5,
                                      points[i].first + 0.5, points[i].second + 0.5, col, row);
      }
      if (met) expected[Cell(col, row)] = 1;
    }
  }
  // The line touches a corner only where it passes one exactly; a cell it only touches may be painted,
  // so the check is: every cell painted is met by the line, every cell the line crosses inside is
  // painted, and the painted cells join edge to edge from the first point's cell to the last one's.
  int painted = 0;
  for (int cell = 0; cell < kMapCells; ++cell) {
    if (r.map[cell] == 0) continue;
    ++painted;
    EXPECT_EQ(r.map[cell], 1);
    EXPECT_EQ(expected[cell], 1) << "cell " << cell << " is off the line";
  }
  // A step of 1/4096 is exact in binary, so t reaches 1 and both ends of each segment are sampled.
  // Neighbouring samples are at most about 0.03 pixels apart in either direction.
  for (double t = 0; t <= 1; t += 1.0 / 4096) {
    for (std::size_t i = 1; i < points.size(); ++i) {
      const double x = points[i - 1].first + t * (points[i].first - points[i - 1].first);
      const double y = points[i - 1].second + t * (points[i].second - points[i - 1].second);
      const int col = static_cast<int>((x - 201) / 13), row = static_cast<int>((y - 26) / 10);
      EXPECT_EQ(r.map[Cell(col, row)], 1) << "a gap at (" << x << "," << y << ")";
    }
  }
  // A flood from the first point's cell over painted neighbours. A cell enters the waiting set
  // when it is first reached and not again, so the loop ends.
  std::set<int> reached{Cell(0, 1)}, waiting{Cell(0, 1)};
  while (!waiting.empty()) {
    const int cell = *waiting.begin();
    waiting.erase(waiting.begin());
    for (const int next : {cell - 1, cell + 1, cell - 30, cell + 30}) {
      // Cells next to each other in number can lie on different rows: 29 and 30 are the end of row
      // 0 and the start of row 1. Their columns differ by 29, so that step is refused.
      if (next < 0 || next >= kMapCells || std::abs(next % 30 - cell % 30) > 1) continue;
      if (r.map[next] == 1 && reached.insert(next).second) waiting.insert(next);
    }
  }
  // Equal counts mean no painted cell lies apart from the piece that holds the first one.
  EXPECT_EQ(static_cast<int>(reached.size()), painted) << "the stroke is not one piece";
  EXPECT_TRUE(reached.count(Cell(23, 29)));
  // The map is compared with itself here, so what this adds is that the screen shows it.
  ExpectGridShows(r, r.map);
  EXPECT_TRUE(r.unsaved);
}

TEST(ExtendedStroke, PaintsOnlyFromAPressInTheGrid) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> points;
    Button button;
    std::vector<int> cells;  // painted with tile 1
  };
  // In the last case the pointer comes back from (630, 60) to (571, 70). At x = 590 that line is
  // at y of about 66.8, which is row 4, so the way back paints (29,4) and (28,4) while the way out
  // painted (29,3). In the case before it, x = 200 is the frame's line, which still counts as the
  // grid and as column 0.
  const Case cases[] = {
      {"a straight drag with the right button",
       {{CellX(2), CellY(5)}, {CellX(9), CellY(5)}},
       Button::Right,
       {Cell(2, 5), Cell(3, 5), Cell(4, 5), Cell(5, 5), Cell(6, 5), Cell(7, 5), Cell(8, 5), Cell(9, 5)}},
      {"a press without a move", {{CellX(29), CellY(29)}}, Button::Left, {Cell(29, 29)}},
      {"from the palette into the grid", {{112, 69}, {300, 100}, {400, 200}}, Button::Left, {}},
      {"from the panel into the grid", {{180, 250}, {300, 100}}, Button::Left, {}},
      {"from the first grid line into the grid",
       {{200, 30}, {CellX(2), CellY(0)}},
       Button::Left,
       {Cell(0, 0), Cell(1, 0), Cell(2, 0)}},
      {"out of the grid and back",
       {{CellX(28), CellY(3)}, {630, CellY(3)}, {CellX(28), CellY(4)}},
       Button::Left,
       {Cell(28, 3), Cell(29, 3), Cell(29, 4), Cell(28, 4)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::ScratchDir dir;
    Steps steps;
    steps.Select(1).Drag(c.points, c.button);
    const Result r = Play(steps);
    Terrain expected{};
    for (const int cell : c.cells) expected[cell] = 1;
    ExpectGridShows(r, expected);
    // Checked after the right button and after presses on the panel as well.
    EXPECT_EQ(r.tile, 1) << "the selection stays";
  }
}

TEST(ExtendedFill, ShiftPressFillsTheConnectedAreaOfTheTileUnderIt) {
  // A wall of tile 1 down column 10 and along row 20 from column 10 on parts the map in three areas,
  // each touching the grid's edges.
  const auto walled = [] {
    // Two strokes, hence two undo steps, which the single undo further down must leave in place.
    Steps s;
    s.Select(1)
        .Drag({{CellX(10), CellY(0)}, {CellX(10), CellY(29)}})
        .Drag({{CellX(10), CellY(20)}, {CellX(29), CellY(20)}});
    return s;
  };
  const auto wall = [](int col, int row) { return col == 10 || (row == 20 && col >= 10); };
  struct Case {
    const char* what;
    int col, row;                        // where the shift press is
    std::function<TileId(int, int)> at;  // the expected tile of each cell
  };
  // Each expected map is given as a rule for a cell. Only the area under the press turns into tile
  // 6; the last case presses the wall, so both of its arms change and the empty areas stay 0.
  const Case cases[] = {
      {"the left area", 0, 29, [&](int c, int r) -> TileId { return wall(c, r) ? 1
                                                                    : c < 10   ? 6
                                                                               : 0; }},
      {"the upper right area", 29, 0,
       [&](int c, int r) -> TileId { return wall(c, r)           ? 1
                                            : (c > 10 && r < 20) ? 6
                                                                 : 0; }},
      {"the lower right area", 15, 29,
       [&](int c, int r) -> TileId { return wall(c, r)           ? 1
                                            : (c > 10 && r > 20) ? 6
                                                                 : 0; }},
      {"the wall itself", 10, 5, [&](int c, int r) -> TileId { return wall(c, r) ? 6 : 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::ScratchDir dir;
    Steps steps = walled();
    // The tile is chosen before Shift goes down, and Shift is let go after the click so that the
    // undo added later is a plain Ctrl+Z.
    steps.Select(6).Hold(machine::kLeftShiftHeld).ClickCell(c.col, c.row).Hold(0);
    const Result r = Play(steps);
    Terrain expected{};
    for (int row = 0; row < kMapRows; ++row) {
      for (int col = 0; col < kMapColumns; ++col) expected[Cell(col, row)] = c.at(col, row);
    }
    ExpectGridShows(r, expected);
    // One undo takes the whole fill back, and only it.
    steps.Undo();
    Terrain before{};
    for (int row = 0; row < kMapRows; ++row) {
      for (int col = 0; col < kMapColumns; ++col) before[Cell(col, row)] = wall(col, row) ? 1 : 0;
    }
    // The longer script is played from the beginning, walls and fill included, and not continued
    // from the run above.
    EXPECT_EQ(Play(steps).map, before);
  }
}

TEST(ExtendedFill, AWholeEmptyGridIsFilledAndAFillWithTheSameTileIsNoStep) {
  support::ScratchDir dir;
  Steps steps;
  // The first click fills all 900 cells with tile 9. The second finds tile 9 already under it, so
  // nothing can change and no second step is recorded; choosing a tile is no step either.
  steps.Select(9).Hold(machine::kRightShiftHeld).ClickCell(14, 14).Select(9).ClickCell(3, 3).Hold(0);
  const Result r = Play(steps);
  ExpectGridShows(r, Filled(9));
  EXPECT_EQ(UndoableEditSteps(), 1);
}

TEST(ExtendedRectangle, CtrlDragFillsTheRectangleBetweenPressAndReleaseCellsInEitherDirection) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> points;
    int left, top, right, bottom;
  };
  // The rectangle depends on the press and on the last position, not on the points between. A
  // pointer outside the grid counts as the nearest cell: (635, 5) becomes column 29, row 0, which
  // with the press at (27,1) gives columns 27 to 29 and rows 0 to 1.
  const Case cases[] = {
      {"bottom-right to top-left",
       {{CellX(20), CellY(25)}, {CellX(15), CellY(10)}, {CellX(5), CellY(3)}},
       5,
       3,
       20,
       25},
      {"top-left to bottom-right, edge to edge",
       {{CellX(0), CellY(0)}, {CellX(29), CellY(29)}},
       0,
       0,
       29,
       29},
      {"out past the grid's corner", {{CellX(27), CellY(1)}, {635, 5}}, 27, 0, 29, 1},
      {"one cell", {{CellX(4), CellY(4)}}, 4, 4, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::ScratchDir dir;
    Steps steps;
    steps.Select(12).Hold(machine::kCtrlHeld).Drag(c.points).Hold(0);
    const Result r = Play(steps);
    Terrain expected{};
    for (int row = c.top; row <= c.bottom; ++row) {
      for (int col = c.left; col <= c.right; ++col) expected[Cell(col, row)] = 12;
    }
    ExpectGridShows(r, expected);  // the outline has gone without a trace
    // However many cells it covers, a rectangle is one step, and so is a rectangle of one cell.
    EXPECT_EQ(UndoableEditSteps(), 1);
  }
}

TEST(ExtendedRectangle, TheOutlineFollowsThePointerAndEscapeTakesItAwayWithNothingFilled) {
  support::ScratchDir dir;
  Steps steps;
  steps.Select(12).Hold(machine::kCtrlHeld).Move(CellX(20), CellY(25)).Press().Move(CellX(5), CellY(3));
  // Taken while the button is still down and before Escape, so the picture catches the outline at
  // its second corner.
  const uint32_t dragging = steps.Now();
  // The button is still held when Escape comes. The move and the release after it must neither
  // bring the outline back nor fill anything.
  steps.Key("Esc").Move(CellX(1), CellY(1)).Release().Hold(0);
  const Result r = Play(steps, true, {dragging});
  ASSERT_EQ(r.outcome.screenshots.size(), 1u);
  const machine::PagePixels& shown = r.outcome.screenshots[0];
  // The outline: yellow on the grid lines round columns 5 to 20 and rows 3 to 25, and nowhere else.
  const int left = 200 + 13 * 5, right = 200 + 13 * 21, top = 25 + 10 * 3, bottom = 25 + 10 * 26;
  int yellow = 0, misplaced = 0;
  for (int y = kFrameTop; y <= kFrameBottom; ++y) {
    for (int x = kFrameLeft; x <= kFrameRight; ++x) {
      if (shown[y * machine::kScreenWidth + x] != Yellow) continue;
      ++yellow;
      const bool onOutline = ((x == left || x == right) && y >= top && y <= bottom) ||
                             ((y == top || y == bottom) && x >= left && x <= right);
      misplaced += !onOutline;
    }
  }
  // The two horizontal sides are counted whole and the vertical ones without their ends, so
  // corners count once. Here x runs from 265 to 473 and y from 55 to 285: 2 * 209 + 2 * 229 = 876.
  EXPECT_EQ(yellow, 2 * (right - left + 1) + 2 * (bottom - top - 1));
  EXPECT_EQ(misplaced, 0);
  ExpectGridShows(r, Terrain{});
  EXPECT_EQ(UndoableEditSteps(), 0);
}

TEST(ExtendedPick, TheMiddleButtonSelectsTheCellsTileUnlessItHasNone) {
  support::ScratchDir dir;
  Terrain terrain{};
  terrain[Cell(3, 3)] = 6;
  terrain[Cell(4, 3)] = 17;
  // Loaded from a file because no tile of the palette can put such a byte into the map.
  terrain[Cell(5, 3)] = 40;  // no tile has it
  Bytes file(kNewTrackFileBytes, 0);
  std::copy(terrain.begin(), terrain.end(), file.begin() + kTerrainStart);
  WriteBytes(dir.File("picks.trk"), file);
  struct Case {
    const char* what;
    std::function<void(Steps&)> steps;
    int16_t selected, tile;
  };
  // The selected box and the tile are checked separately, since they differ for some tiles: tile 6
  // is box 2 and tile 2 is box 3. The cases where nothing is picked first pick tile 17, so that a
  // selection left alone can be told from one set back to its start.
  const Case cases[] = {
      {"tile 6, at the top row's end", [](Steps& s) { s.ClickCell(3, 3, Button::Middle); }, 2, 6},
      {"tile 17", [](Steps& s) { s.ClickCell(4, 3, Button::Middle); }, 17, 17},
      {"a byte above 18 picks nothing",
       [](Steps& s) { s.ClickCell(4, 3, Button::Middle).ClickCell(5, 3, Button::Middle); }, 17, 17},
      {"off the grid picks nothing",
       [](Steps& s) { s.ClickCell(4, 3, Button::Middle).Click(180, 250, Button::Middle); }, 17, 17},
      {"a palette box", [](Steps& s) { s.Click(32, 99, Button::Middle); }, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Steps steps;
    steps.Key("F1").Text("picks").Key("Enter");
    c.steps(steps);
    const Result r = Play(steps);
    EXPECT_EQ(r.map, terrain) << "a pick paints nothing";
    EXPECT_EQ(r.selected, c.selected);
    EXPECT_EQ(r.tile, c.tile);
    // The red box is the selected one, and only it: its 84 border pixels.
    const auto [x, y] = BoxOf(static_cast<TileId>(c.tile));
    // The border is 25 pixels wide and 19 high: 2 * 25 + 2 * 17 = 84. The next check covers all
    // the boxes together, so the same count there rules out a second red border.
    EXPECT_EQ(RedPixels(r.screen, x - 12, y - 9, x + 12, y + 9), 84);
    EXPECT_EQ(RedPixels(r.screen, 20, 60, 164, 198), 84);
  }
}

// Undo and redo, by the map's bytes, the screen and the unsaved-work state after each.
TEST(ExtendedUndo, TakesBackAndPutsForwardWholeStepsAndKnowsWhatIsUnsaved) {
  // The maps after the first, second and third step; ac is the first and the third without the
  // stroke between them.
  Terrain a{}, ab{}, abc{};
  a[Cell(1, 1)] = 1;
  ab = a;
  for (int col = 3; col <= 6; ++col) ab[Cell(col, 2)] = 1;
  abc = ab;
  abc[Cell(9, 9)] = 1;
  Terrain ac = a;
  ac[Cell(9, 9)] = 1;
  struct Case {
    const char* what;
    std::function<void(Steps&)> steps;
    Terrain map;
    bool unsaved;
    int undoable, redoable;
  };
  const auto three = [](Steps& s) {
    s.Select(1).ClickCell(1, 1).Drag({{CellX(3), CellY(2)}, {CellX(6), CellY(2)}}).ClickCell(9, 9);
  };
  // Unsaved means that the current step is not the saved one, in either direction: undoing past a
  // save makes the work unsaved, and redoing up to it makes it saved again. The counts always
  // describe the state after the last key of the case.
  const Case cases[] = {
      {"three steps", three, abc, true, 3, 0},
      {"one undo takes back the last click",
       [&](Steps& s) {
         three(s);
         s.Undo();
       },
       ab, true, 2, 1},
      {"a second undo takes back the whole stroke",
       [&](Steps& s) {
         three(s);
         s.Undo().Undo();
       },
       a, true, 1, 2},
      {"undone to the start: nothing unsaved",
       [&](Steps& s) {
         three(s);
         s.Undo().Undo().Undo();
       },
       Terrain{}, false, 0, 3},
      {"an undo more does nothing",
       [&](Steps& s) {
         three(s);
         s.Undo().Undo().Undo().Undo();
       },
       Terrain{}, false, 0, 3},
      {"Ctrl+Y redoes",
       [&](Steps& s) {
         three(s);
         s.Undo().Undo().Redo();
       },
       ab, true, 2, 1},
      {"Ctrl+Shift+Z redoes",
       [&](Steps& s) {
         three(s);
         // Both flags are held around the key, so the Ctrl+Z sent here arrives with Shift down.
         // Two steps were undone before it, and the expected counts show that it brings one of
         // them back.
         s.Undo().Undo().Hold(machine::kLeftShiftHeld | machine::kCtrlHeld).Undo().Hold(0);
       },
       ab, true, 2, 1},
      {"a redo more does nothing",
       [&](Steps& s) {
         three(s);
         s.Undo().Redo().Redo();
       },
       abc, true, 3, 0},
      {"a new step drops what could be redone",
       [&](Steps& s) {
         three(s);
         // The two undos lead back to the first click. The new click then replaces the stroke and
         // the old third step as the future, so the redo finds nothing and two steps remain.
         s.Undo().Undo().ClickCell(9, 9).Redo();
       },
       ac, true, 2, 0},
      {"saved, painted, undone: nothing unsaved",
       [&](Steps& s) {
         three(s);
         // The wait leaves time for the save to finish before the next click.
         s.Key("F2").Text("kept").Key("Enter").Wait(100).ClickCell(20, 20).Undo();
       },
       abc, false, 3, 1},
      {"saved, then undone: unsaved again",
       [&](Steps& s) {
         three(s);
         s.Key("F2").Text("kept").Key("Enter").Wait(100).Undo();
       },
       ab, true, 2, 1},
      {"saved, undone, redone: nothing unsaved",
       [&](Steps& s) {
         three(s);
         s.Key("F2").Text("kept").Key("Enter").Wait(100).Undo().Redo();
       },
       abc, false, 3, 0},
      {"an undo in the middle of a stroke takes back the stroke so far, which then paints no more",
       [&](Steps& s) {
         // The undo comes with the button still down. The part painted so far becomes one step
         // that can be redone, and the move to column 9 must add nothing although the press has
         // not ended.
         s.Select(1)
             .Move(CellX(3), CellY(2))
             .Press()
             .Move(CellX(6), CellY(2))
             .Undo()
             .Move(CellX(9), CellY(2))
             .Release();
       },
       Terrain{}, false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::ScratchDir dir;
    Steps steps;
    c.steps(steps);
    const Result r = Play(steps);
    ExpectGridShows(r, c.map);
    EXPECT_EQ(r.unsaved, c.unsaved);
    // These counts belong to the run in Play above, although the screen check has run the editor
    // again since.
    EXPECT_EQ(UndoableEditSteps(), c.undoable);
    EXPECT_EQ(RedoableEditSteps(), c.redoable);
  }
}

TEST(ExtendedUndo, UndoesF1sLoadAndF4sClearAsOneStepEach) {
  const Terrain loaded = SampleTerrain(5);
  Terrain painted{};
  painted[Cell(0, 0)] = 1;
  painted[Cell(29, 29)] = 1;
  struct Case {
    const char* what;
    std::function<void(Steps&)> steps;
    Terrain map;
    bool unsaved;
  };
  const auto paint = [](Steps& s) { s.Select(1).ClickCell(0, 0).ClickCell(29, 29); };
  const auto load = [](Steps& s) { s.Key("F1").Text("track").Key("Enter"); };
  const auto clear = [](Steps& s) { s.Key("F4").Key("y"); };
  // A load or a clear also becomes the new saved state. That is why undoing either leaves the work
  // unsaved, even when the map that comes back was itself loaded from a file, and why redoing it
  // makes the work saved again.
  const Case cases[] = {
      {"F1, then undo: the painting is back",
       [&](Steps& s) {
         paint(s);
         load(s);
         s.Undo();
       },
       painted, true},
      {"F1, undo, redo: the track as loaded",
       [&](Steps& s) {
         paint(s);
         load(s);
         s.Undo().Redo();
       },
       loaded, false},
      {"F1, undo twice",
       [&](Steps& s) {
         paint(s);
         load(s);
         // One undo for the load and one for each of the two clicks. The map is empty as at the
         // start, yet it counts as unsaved because the saved state is now the loaded track.
         s.Undo().Undo().Undo();
       },
       Terrain{}, true},
      {"F4, then undo: the track is back",
       [&](Steps& s) {
         load(s);
         clear(s);
         s.Undo();
       },
       loaded, true},
      {"F4, undo, redo: cleared",
       [&](Steps& s) {
         load(s);
         clear(s);
         s.Undo().Redo();
       },
       Terrain{}, false},
      {"F4 answered with N is no step",
       [&](Steps& s) {
         paint(s);
         // If the refused clear had been recorded, the undo would take that back and both cells
         // would remain. It takes back the last click, at (29,29), instead.
         s.Key("F4").Key("n").Undo();
       },
       [&] {
         Terrain t{};
         t[Cell(0, 0)] = 1;
         return t;
       }(),
       true},
      {"F1 of a file it refuses is no step",
       [&](Steps& s) {
         paint(s);
         // The wait outlasts the error message, and the empty Enter then leaves the name prompt
         // that follows it. Without that the Ctrl+Z would be typed into the name.
         s.Key("F1").Text("short").Key("Enter").Wait(kMessageMs).Key("Enter").Undo();
       },
       [&] {
         Terrain t{};
         t[Cell(0, 0)] = 1;
         return t;
       }(),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::ScratchDir dir;
    WriteBytes(dir.File("track.trk"), TrackFile(loaded));
    WriteBytes(dir.File("short.trk"), PatternFile(1000, 1));
    Steps steps;
    c.steps(steps);
    const Result r = Play(steps);
    ExpectGridShows(r, c.map);
    EXPECT_EQ(r.unsaved, c.unsaved);
  }
}

// 1001 one-cell steps: a thousand undos take back all but the first, a thousand redos give back the
// map byte for byte.
TEST(ExtendedUndo, AThousandStepsAreKeptAndGoBackAndForthToTheSameBytes) {
  support::ScratchDir dir;
  Steps steps;
  steps.Select(1);
  // Fills the grid row by row, one step for each of the 900 cells.
  for (int i = 0; i < 900; ++i) steps.ClickCell(i % 30, i / 30);
  steps.Select(6);
  // The cells are 0, 7, 14 and so on up to 700, all different and all holding tile 1, so each
  // click changes a byte. With the 900 before them that makes 1001 steps, one more than are kept.
  for (int i = 0; i < 101; ++i) steps.ClickCell((i * 7) % 900 % 30, (i * 7) % 900 / 30);  // 101 cells
  const Result painted = Play(steps);
  // Read straight after the run, before another one replaces the history.
  EXPECT_EQ(UndoableEditSteps(), kKeptEditSteps);
  for (int i = 0; i < 1001; ++i) steps.Undo();  // one more than are kept: it does nothing
  const Result undone = Play(steps);
  Terrain first{};
  // The oldest step, tile 1 in cell 0, has dropped out of the history and can no longer be undone.
  // The later tile 6 in the same cell has been.
  first[0] = 1;
  ExpectGridShows(undone, first);
  for (int i = 0; i < 1000; ++i) steps.Redo();
  const Result redone = Play(steps);
  ExpectGridShows(redone, painted.map);
  EXPECT_TRUE(SameGrid(redone.screen, painted.screen));
}

// A long mixed session (strokes with either button, fills, rectangles, picks, undos and redos at random
// places): undoing everything gives back the empty map, and redoing everything the map as it was.
TEST(ExtendedUndo, AnyMixOfChangesUndoesToTheStartAndRedoesToTheEnd) {
  support::ScratchDir dir;
  Steps steps;
  // A fixed seed, so that a failing session can be played again.
  uint32_t seed = 12345;
  const auto next = [&seed](int below) {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so the lowest eight are thrown
    // away before the remainder is taken. The multiplication wraps round at 32 bits, which is
    // defined for unsigned numbers.
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(below));
  };
  for (int i = 0; i < 150; ++i) {
    const int what = next(10);
    const int col = next(30), row = next(30);
    if (what < 2) {
      steps.Select(static_cast<TileId>(next(19)));
    } else if (what < 5) {
      // The middle point may be anywhere on the screen, so strokes also leave the grid and come
      // back. A start inside the grid makes sure that each one paints.
      steps.Drag({{CellX(col), CellY(row)}, {next(640), next(350)}, {CellX(next(30)), CellY(next(30))}},
                 next(2) ? Button::Left : Button::Right);
    } else if (what == 5) {
      steps.Hold(machine::kLeftShiftHeld).ClickCell(col, row).Hold(0);
    } else if (what == 6) {
      steps.Hold(machine::kCtrlHeld)
          .Drag({{CellX(col), CellY(row)}, {CellX(next(30)), CellY(next(30))}})
          .Hold(0);
    } else if (what == 7) {
      steps.ClickCell(col, row, Button::Middle);
    } else if (what == 8) {
      steps.Undo();
    } else {
      steps.Redo();
    }
  }
  const Result end = Play(steps);
  // Must be read before the next run. At most 150 steps can have been made, far below the thousand
  // that are kept, so undoing this many does reach the empty map.
  const int kept = UndoableEditSteps();
  // Guards against a session in which too little happened for the rest to mean much.
  ASSERT_GT(kept, 30);
  for (int i = 0; i < kept; ++i) steps.Undo();
  const Result start = Play(steps);
  ExpectGridShows(start, Terrain{});
  EXPECT_FALSE(start.unsaved);
  // Exactly as many redos as undos. The session may have ended with undone steps still waiting,
  // and more redos would run past the state being compared.
  for (int i = 0; i < kept; ++i) steps.Redo();
  const Result again = Play(steps);
  ExpectGridShows(again, end.map);
  EXPECT_TRUE(SameGrid(again.screen, end.screen));
}

TEST(ExtendedKeys, ArrowsMoveThePointerCellByCellAndSpacePresses) {
  struct Case {
    const char* what;
    std::function<void(Steps&)> steps;
    std::vector<std::pair<int, TileId>> cells;
    int pointerX, pointerY;
    int16_t tile;
  };
  // An arrow goes to a centre even from an uneven place: from 3 pixels below the centre of row 7,
  // Down gives the centre of row 8. Between grid and palette it goes to the nearest height: from
  // row 5 (y = 80) Left reaches the box at y = 69, and from that box Right reaches row 4 (y = 70).
  // Up from tile 2 stays put, since no box stands above it.
  const Case cases[] = {
      {"right twice, down once, Space",
       [](Steps& s) {
         s.Select(1).Move(CellX(4), CellY(7) + 3).Key("Right").Key("Right").Key("Down").Key("Space");
       },
       {{Cell(6, 8), 1}},
       CellX(6),
       CellY(8),
       1},
      {"stops at the grid's right edge",
       [](Steps& s) { s.Select(1).Move(CellX(29), CellY(0)).Key("Right").Key("Up").Key("Space"); },
       {{Cell(29, 0), 1}},
       CellX(29),
       CellY(0),
       1},
      {"left of the first column into the palette, then along it, and Space selects",
       [](Steps& s) { s.Move(CellX(0), CellY(5)).Key("Left").Key("Left").Key("Down").Key("Space"); },
       {},
       112,
       99,
       4},
      {"right of the palette into the grid, and Space paints",
       [](Steps& s) { s.Select(6).Key("Right").Key("Space"); },
       {{Cell(0, 4), 6}},
       CellX(0),
       CellY(4),
       6},
      {"the palette's empty corner is skipped",
       [](Steps& s) { s.Select(2).Key("Up").Key("Space"); },
       {},
       32,
       99,
       2},
      {"from elsewhere to the selected box",
       [](Steps& s) { s.Select(17).Move(600, 340).Key("Down"); },
       {},
       112,
       189,
       17},
      {"Shift+Space fills",
       [](Steps& s) {
         s.Select(1).Move(CellX(3), CellY(3)).Hold(machine::kLeftShiftHeld).Key("Space").Hold(0);
       },
       [] {
         std::vector<std::pair<int, TileId>> all;
         for (int cell = 0; cell < kMapCells; ++cell) all.push_back({cell, 1});
         return all;
       }(),
       CellX(3), CellY(3), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::ScratchDir dir;
    Steps steps;
    c.steps(steps);
    const Result r = Play(steps);
    Terrain expected{};
    // Cells that are not listed must be 0, so a case with an empty list also checks that choosing
    // a tile by key paints nothing.
    for (const auto& [cell, tile] : c.cells) expected[cell] = tile;
    ExpectGridShows(r, expected);
    EXPECT_EQ(r.pointerX, c.pointerX);
    EXPECT_EQ(r.pointerY, c.pointerY);
    EXPECT_EQ(r.tile, c.tile);
  }
}

// The name prompts take keys as the original's do: Ctrl+Z typed into a name is no part of it.
TEST(ExtendedKeys, CtrlLettersTypedIntoANameAreDropped) {
  support::ScratchDir dir;
  Steps steps;
  // The painted cell gives Ctrl+Z something to undo, so a key that leaked from the prompt to the
  // editor would show in the map.
  steps.Select(1)
      .ClickCell(0, 0)
      .Key("F2")
      .Text("ab")
      .Key("Ctrl+Z")
      .Key("Ctrl+Y")
      .Text("c")
      .Key("Enter")
      .Wait(100);
  const Result r = Play(steps);
  // The name of the file proves that neither control key left a character between "ab" and "c".
  EXPECT_EQ(support::ReadBytes(dir.File("abc.trk")).size(), static_cast<std::size_t>(kNewTrackFileBytes));
  EXPECT_EQ(r.map[0], 1) << "nor undone";
  EXPECT_FALSE(r.unsaved);
}

TEST(ExtendedScreen, ThePanelSaysSoAndTheGridAndPaletteStayWhereTheyAre) {
  support::ScratchDir dir;
  const Result original = Play(Steps(), false), extended = Play(Steps());
  int differing = 0, outside = 0;
  for (int y = 0; y < machine::kScreenHeight; ++y) {
    for (int x = 0; x < machine::kScreenWidth; ++x) {
      if (original.screen[y * machine::kScreenWidth + x] == extended.screen[y * machine::kScreenWidth + x])
        continue;
      ++differing;
      // The panel's free rows, above and below the grid, and the strip right of its frame (the brush).
      const bool inFreeSpace = (y >= 40 && y < 58 && x < 199) || y < 23 || y > 327 || x > 591;
      outside += !inFreeSpace;
    }
  }
  // Without this the test would also pass if both runs drew the same screen.
  EXPECT_GT(differing, 500) << "the texts are drawn";
  EXPECT_EQ(outside, 0) << "the texts stay in the free space";
}

// With the switch off, the new inputs do nothing new: a held drag paints one cell, the middle button,
// Shift, Ctrl, Ctrl+Z, the arrows and Space nothing.
TEST(ExtendedOff, TheOriginalPaintsOneCellAPressAndIgnoresTheNewInputs) {
  support::ScratchDir dir;
  Steps steps;
  steps.Select(1)
      .Drag({{CellX(2), CellY(2)}, {CellX(10), CellY(2)}, {CellX(10), CellY(9)}})
      .ClickCell(5, 5, Button::Middle)
      .Hold(machine::kLeftShiftHeld)
      .ClickCell(20, 20)
      .Hold(machine::kCtrlHeld)
      .Drag({{CellX(25), CellY(25)}, {CellX(28), CellY(28)}})
      .Hold(0)
      .Key("Ctrl+Z")
      .Key("Right")
      .Key("Space");
  const Result r = Play(steps, false);
  // One cell for each of the three presses in the grid with the left button. Shift and Ctrl change
  // nothing about a press here, and all three cells are still there after Ctrl+Z.
  Terrain expected{};
  expected[Cell(2, 2)] = 1;
  expected[Cell(20, 20)] = 1;
  expected[Cell(25, 25)] = 1;
  ExpectGridShows(r, expected);
  // The last mouse move ended at column 28, and a working Right key would have moved the pointer
  // on to column 29.
  EXPECT_EQ(r.pointerX, CellX(28)) << "the arrows leave the pointer alone";
}

}  // namespace
