// brekko-track retile and check: small shapes on an empty grid rebuilt to exactly the expected tiles,
// tracks that fit left alone, and broken rings named cell by cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/brekko-track/tool_fixture.h"

namespace track_tool_test {
namespace {

// A window of the grid: the classes painted into it ('.' ground, '~' water, '#' hill top) and the tiles
// it must hold after retile, one row of numbers a line. Every cell outside the windows stays 0.
struct Window {
  // The window's top left cell in the grid. Row r and column c of the strings below stand for the
  // grid cell (col + c, row + r), so a window two cells wide at column 28 ends at column 29.
  int col, row;
  // One character a cell, without spaces, unlike the rows of expected tiles.
  std::vector<std::string> painted;
  std::vector<std::string> expected;
};

// One track to test: its windows are laid on the same empty grid, and retile and check are both
// run over it with the same coast setting.
struct Shape {
  const char* name;
  bool coasts;
  std::vector<Window> windows;
};

// The terrain before retile: 6 for a hill top, 1 for water, and 0 for any other mark, with no
// slopes or coasts yet.
Terrain Painted(const Shape& shape) {
  Terrain terrain{};
  for (const Window& window : shape.windows) {
    for (std::size_t r = 0; r < window.painted.size(); ++r) {
      for (std::size_t c = 0; c < window.painted[r].size(); ++c) {
        const char mark = window.painted[r][c];
        // Cells lie row by row. In the one-cell hill the mark at r = 1, c = 1 of the window at
        // (10, 10) sets the cell 11 * kMapColumns + 11. Nothing checks the bounds, so a window
        // must fit the grid: a row too long would run on into the next one.
        terrain[(window.row + r) * kMapColumns + window.col + c] = mark == '#' ? 6 : mark == '~' ? 1 : 0;
      }
    }
  }
  return terrain;
}

// The terrain retile must give. A cell that no window names is 0 here, so comparing whole files
// also catches a tile put outside the windows.
Terrain Expected(const Shape& shape) {
  Terrain terrain{};
  for (const Window& window : shape.windows) {
    for (std::size_t r = 0; r < window.expected.size(); ++r) {
      std::istringstream numbers(window.expected[r]);
      int tile = 0;
      // Reading stops when no number is left in the row, and any run of spaces parts two numbers:
      // "13  9 12" gives columns 0, 1 and 2.
      for (int c = 0; numbers >> tile; ++c)
        terrain[(window.row + r) * kMapColumns + window.col + c] = static_cast<TileId>(tile);
    }
  }
  return terrain;
}

// The shapes are built on the first call and kept, so a test may hold a reference to one. Tests
// also pick the first three by index, 0 for one cell, 1 for 2 x 2 and 2 for 5 x 3, so a new shape
// belongs after these.
const std::vector<Shape>& Shapes() {
  // Around a hill top (6) the ring has 9 to the north, 8 to the east, 7 to the south and 10 to the
  // west, with corners 13 north-west, 12 north-east, 14 south-west and 11 south-east; 16 fills the
  // bend with hill to its west and south. Ground in a step of the shore turns to coast: 3 has
  // water east and south, 2 west and south, 4 north and east, 5 north and west. A straight shore
  // stays 0, and a ring is cut off at the grid's edge.
  static const std::vector<Shape> shapes = {
      {"one hill cell", true, {{10, 10, {"...", ".#.", "..."}, {"13  9 12", "10  6  8", "14  7 11"}}}},
      {"a 2 x 2 hill",
       true,
       {{10, 10, {"....", ".##.", ".##.", "...."}, {"13 9 9 12", "10 6 6 8", "10 6 6 8", "14 7 7 11"}}}},
      {"a 5 x 3 hill",
       true,
       {{10,
         10,
         {".......", ".#####.", ".#####.", ".#####.", "......."},
         {"13 9 9 9 9 9 12", "10 6 6 6 6 6 8", "10 6 6 6 6 6 8", "10 6 6 6 6 6 8", "14 7 7 7 7 7 11"}}}},
      {"an L, with an inner corner",
       true,
       {{10,
         10,
         {".....", ".#...", ".#...", ".###.", ".###.", "....."},
         {"13 9 12 0 0", "10 6 8 0 0", "10 6 16 9 12", "10 6 6 6 8", "10 6 6 6 8", "14 7 7 7 11"}}}},
      {"a U whose gap is filled",
       true,
       {{10,
         10,
         {".....", ".#.#.", ".#.#.", ".###.", "....."},
         {"13 9 9 9 12", "10 6 6 6 8", "10 6 6 6 8", "10 6 6 6 8", "14 7 7 7 11"}}}},
      {"a hill in each corner of the grid",
       true,
       {{0, 0, {"#.", ".."}, {"6 8", "7 11"}},
        {28, 0, {".#", ".."}, {"10 6", "14 7"}},
        {0, 28, {"..", "#."}, {"9 12", "6 8"}},
        {28, 28, {"..", ".#"}, {"13 9", "10 6"}}}},
      {"a hill at each edge of the grid",
       true,
       {{14, 0, {".#.", "..."}, {"10 6 8", "14 7 11"}},
        {0, 14, {"..", "#.", ".."}, {"9 12", "6 8", "7 11"}},
        {28, 14, {"..", ".#", ".."}, {"13 9", "10 6", "14 7"}},
        {14, 28, {"...", ".#."}, {"13 9 12", "10 6 8"}}}},
      {"a lake with coasts",
       true,
       {{10,
         10,
         {".......", "...~...", "..~~~..", ".~~~~~.", "..~~~..", "...~...", "......."},
         {"0 0 0 0 0 0 0", "0 0 3 1 2 0 0", "0 3 1 1 1 2 0", "0 1 1 1 1 1 0", "0 4 1 1 1 5 0",
          "0 0 4 1 5 0 0", "0 0 0 0 0 0 0"}}}},
      {"a lake without coasts",
       false,
       {{10,
         10,
         {".......", "...~...", "..~~~..", ".~~~~~.", "..~~~..", "...~...", "......."},
         {"0 0 0 0 0 0 0", "0 0 0 1 0 0 0", "0 0 1 1 1 0 0", "0 1 1 1 1 1 0", "0 0 1 1 1 0 0",
          "0 0 0 1 0 0 0", "0 0 0 0 0 0 0"}}}},
      {"a hill beside a lake, its ring over the water",
       true,
       {{10,
         10,
         {".........", "..##~~~~.", "..##~~~~.", "....~~~..", "........."},
         {"0 13 9 9 12 0 0 0 0", "0 10 6 6 8 1 1 1 0", "0 10 6 6 8 1 1 1 0", "0 14 7 7 11 1 1 5 0",
          "0 0 0 0 0 0 0 0 0"}}}},
  };
  return shapes;
}

// The extra words for the command line: none when coasts are wanted, as that is the tool's
// default. Both retile and check need them, so that a track is judged by the rule it was built
// with.
std::vector<std::string> CoastsOption(const Shape& shape) {
  return shape.coasts ? std::vector<std::string>{} : std::vector<std::string>{"--no-coasts"};
}

// The first list is taken by value, so the caller's stays as it was; the option ends up after the
// file names.
std::vector<std::string> With(std::vector<std::string> words, const std::vector<std::string>& more) {
  words.insert(words.end(), more.begin(), more.end());
  return words;
}

TEST(Retile, EachShapeGivesExactlyTheExpectedTilesWhichCheckFindsFitting) {
  for (const Shape& shape : Shapes()) {
    SCOPED_TRACE(shape.name);
    // A new folder for each shape, since retile refuses an -o name that already exists and out.trk
    // would be left from the shape before.
    support::ScratchDir dir;
    support::WriteBytes("shape.trk", TrackFile(Painted(shape)));
    const Finished retiled = RunTool(With({"retile", "shape.trk", "-o", "out.trk"}, CoastsOption(shape)));
    ASSERT_EQ(retiled.exitCode, 0) << retiled.err;
    // The game's own bytes around the terrain come through as they were.
    EXPECT_EQ(support::ReadBytes("out.trk"), TrackFile(Expected(shape)));
    // With -o naming another file, the input is only read.
    EXPECT_EQ(support::ReadBytes("shape.trk"), TrackFile(Painted(shape)));
    const Finished checked = RunTool(With({"check", "out.trk"}, CoastsOption(shape)));
    EXPECT_EQ(checked.exitCode, 0) << checked.err;
    EXPECT_EQ(checked.out, "");
  }
}

TEST(Retile, InPlaceRebuildsTheTrackAndATrackThatFitsIsLeftAsItWas) {
  support::ScratchDir dir;
  const Shape& hill = Shapes()[2];
  support::WriteBytes("hill.trk", TrackFile(Painted(hill)));
  // The name is given in capitals while the file is in small letters: the tool must find it all
  // the same and write back to that file, not make a second one.
  const Finished first = RunTool({"retile", "HILL.TRK"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(support::ReadBytes("hill.trk"), TrackFile(Expected(hill)));
  // An -o that names the input itself is accepted, unlike one that names some other file.
  const Finished again = RunTool({"retile", "hill.trk", "-o", "hill.trk"});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(support::ReadBytes("hill.trk"), TrackFile(Expected(hill)));
}

TEST(Retile, EveryPlayersTrackRetiledOnceIsLeftAsItIsByASecondRetile) {
  SKIP_WITHOUT_REAL_TRACKS();
  support::ScratchDir dir;
  for (const std::string& track : support::TrackFiles()) {
    SCOPED_TRACE(track);
    // The copy goes into the scratch folder, so the player's own file is never the one retiled in
    // place.
    const std::string copy = "once-" + std::filesystem::path(track).filename().string();
    ASSERT_EQ(RunTool({"retile", track, "-o", copy}).exitCode, 0);
    const Bytes once = support::ReadBytes(copy);
    ASSERT_EQ(RunTool({"retile", copy}).exitCode, 0);
    EXPECT_EQ(support::ReadBytes(copy), once);
    // Only the terrain may differ from the player's file.
    Bytes player = support::ReadBytes(track);
    // kTerrainEnd is the index of the last terrain byte, hence the + 1 for the end of the range.
    // With the new terrain laid into the player's bytes, the comparison can fail only on a byte
    // outside it or on the length.
    std::copy(once.begin() + kTerrainStart, once.begin() + kTerrainEnd + 1, player.begin() + kTerrainStart);
    EXPECT_EQ(once, player);
  }
}

TEST(Check, AHandBrokenRingIsNamedCellByCell) {
  support::ScratchDir dir;
  Terrain broken = Expected(Shapes()[2]);  // the 5 x 3 hill at (11, 11) to (15, 13), its ring around it
  // Returns a reference into broken, so the assignments below change the terrain itself.
  const auto at = [&](int col, int row) -> TileId& { return broken[row * kMapColumns + col]; };
  at(10, 10) = 14;  // the north-west corner turned the wrong way
  at(13, 10) = 0;   // a slope left out: the ring is open
  at(16, 12) = 10;  // a slope facing away from the hill top
  support::WriteBytes("broken.trk", TrackFile(broken));
  const Finished checked = RunTool({"check", "broken.trk"});
  // Exit code 1 means that tiles do not fit; 2 is kept for errors such as a file that cannot be
  // read.
  EXPECT_EQ(checked.exitCode, 1) << checked.err;
  // Each line gives the column before the row, and the cells come row by row. Only the three
  // changed cells are named: their neighbours are still judged as fitting.
  EXPECT_EQ(checked.out,
            "10 10: tile 14, expected 13\n"
            "13 10: tile 0, expected 9\n"
            "16 12: tile 10, expected 8\n");
}

TEST(Check, SeveralTracksAreNamedAndAnUnreadableOneIsAnError) {
  support::ScratchDir dir;
  Terrain open = Expected(Shapes()[0]);
  open[10 * kMapColumns + 11] = 0;  // north of the hill top at (11, 11)
  support::WriteBytes("fits.trk", TrackFile(Expected(Shapes()[1])));
  support::WriteBytes("open.trk", TrackFile(open));
  const Finished both = RunTool({"check", "fits.trk", "open.trk"});
  EXPECT_EQ(both.exitCode, 1);
  // With more than one track on the command line each finding begins with its file's name, and a
  // track that fits adds no line.
  EXPECT_EQ(both.out, "open.trk: 11 10: tile 0, expected 9\n");

  // One byte too short: the last index in this file is kTerrainEnd - 1, so the terrain's last cell
  // is missing.
  support::WriteBytes("short.trk", Bytes(kTerrainEnd, 0));
  const Finished errors = RunTool({"check", "open.trk", "short.trk", "missing.trk"});
  // An error outweighs a misfit, so the code is 2 and not 1. The findings of the readable track
  // are still printed, and both bad files are named, so the first failure does not end the run.
  EXPECT_EQ(errors.exitCode, 2);
  EXPECT_EQ(errors.out, "open.trk: 11 10: tile 0, expected 9\n");
  EXPECT_NE(errors.err.find("short.trk"), std::string::npos) << errors.err;
  EXPECT_NE(errors.err.find("missing.trk"), std::string::npos) << errors.err;
}

TEST(Retile, ATrackThatCannotBeReadIsAnErrorAndNothingIsWritten) {
  support::ScratchDir dir;
  support::WriteBytes("short.trk", Bytes(kTerrainEnd, 6));
  const Finished run = RunTool({"retile", "short.trk", "-o", "out.trk"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("short.trk"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists("out.trk"));
  EXPECT_EQ(support::ReadBytes("short.trk"), Bytes(kTerrainEnd, 6));
  // Without a track neither command has anything to do, and an option alone does not count as one.
  EXPECT_EQ(RunTool({"retile"}).exitCode, 2);
  EXPECT_EQ(RunTool({"check", "--no-coasts"}).exitCode, 2);
}

// However long the track, its copy holds every byte of it but the terrain, which is retiled.
TEST(Retile, ACopyKeepsEveryByteOutsideTheTerrainOfATrackOfAnyLength) {
  support::ScratchDir dir;
  const Shape& hill = Shapes()[1];
  for (const std::size_t length : {std::size_t{1801}, std::size_t{kNewTrackFileBytes}, std::size_t{200000}}) {
    SCOPED_TRACE(length);
    support::WriteBytes("long.trk", TrackFile(Painted(hill), length));
    // The copy of the length before must go, or -o would refuse the name. On the first pass there
    // is none, which remove takes without an error.
    std::filesystem::remove("copy.trk");
    const Finished run = RunTool({"retile", "long.trk", "-o", "copy.trk"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // TrackFile fills each byte from its index, so a byte lost, added or moved outside the terrain
    // shows up here.
    EXPECT_EQ(support::ReadBytes("copy.trk"), TrackFile(Expected(hill), length));
  }
}

// -o makes a new track, whole or not at all, and never writes over a file that is there.
TEST(Retile, ACopyIsNeverWrittenOverAFileAndAFailedOneLeavesNothing) {
  support::ScratchDir dir;
  const Shape& hill = Shapes()[0];
  support::WriteBytes("hill.trk", TrackFile(Painted(hill)));
  support::WriteBytes("other.trk", TrackFile(SampleTerrain()));
  const Finished over = RunTool({"retile", "hill.trk", "-o", "other.trk"});
  EXPECT_EQ(over.exitCode, 2);
  EXPECT_NE(over.err.find("other.trk"), std::string::npos) << over.err;
  EXPECT_EQ(support::ReadBytes("other.trk"), TrackFile(SampleTerrain()));

  // The disk full after 1000 bytes, as a file-size limit makes it.
  const Finished full = RunTool({"retile", "hill.trk", "-o", "copy.trk"}, "/dev/null", "tool-out.txt", 1000);
  EXPECT_EQ(full.exitCode, 2);
  EXPECT_NE(full.err.find("copy.trk"), std::string::npos) << full.err;
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    left.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order. Sorting by byte value puts the capitals first.
  std::sort(left.begin(), left.end());
  // The whole folder is compared, so a partial copy.trk or a temporary file under any name would
  // fail the test. RunTool itself writes the two tool-*.txt files.
  EXPECT_EQ(left, (std::vector<std::string>{"EGAVGA.BGI", "LITT.CHR", "hill.trk", "other.trk", "tool-err.txt",
                                            "tool-out.txt"}));
  EXPECT_EQ(support::ReadBytes("hill.trk"), TrackFile(Painted(hill)));
}

}  // namespace
}  // namespace track_tool_test
