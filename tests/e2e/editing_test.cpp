// Editing in the real window: choosing tiles and painting at the edges of boxes and cells, clearing,
// and the file commands, checked by the window's PrintScreen pictures against the script host and by
// the bytes of the files written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/editor.h"
#include "hosts/headless/script_host.h"
#include "support/scratch_dir.h"
#include "tests/e2e/editor_window.h"
#include "tests/e2e/expected_screen.h"

namespace {

using namespace e2e;
using Bytes = std::vector<uint8_t>;

constexpr int kTerrainStart = 901, kNewFileBytes = 1802, kMarker = 900;

// One editor on its own virtual screen, started in a scratch folder holding the given files.
struct Session {
  explicit Session(const Files& files = {}, int screenWidth = 1600, int screenHeight = 1200)
      : seeded(SeedFolder(dir, files)),
        screen(screenWidth, screenHeight),
        editor(screen.Environment()),
        window(screen, editor),
        user(window, files) {}
  support::ScratchDir dir;
  bool seeded;
  VirtualScreen screen;
  EditorProcess editor;
  EditorWindow window;
  SideBySide user;
};

// A new track file of this terrain: 0 everywhere, 1 at position 900, the terrain from 901.
Bytes NewTrackFile(const std::vector<std::pair<int, uint8_t>>& cells) {
  Bytes bytes(kNewFileBytes, 0);
  bytes[kMarker] = 1;
  for (const auto& [cell, tile] : cells) bytes[kTerrainStart + cell] = tile;
  return bytes;
}

int Cell(int col, int row) {
  return row * 30 + col;
}

std::vector<Step> Save(const std::string& typed) {
  return {KeyStep("F2"), TextStep(typed), KeyStep("Enter")};
}
std::vector<Step> Load(const std::string& typed) {
  return {KeyStep("F1"), TextStep(typed), KeyStep("Enter")};
}

// Palette boxes and grid cells are hit to the exact pixel, at any window size: the borders of boxes, the
// first and the last pixel of a cell's hit rectangle, and the lines and frame that belong to none.
TEST(Painting, EdgePixelsSelectAndPaintExactlyOnEveryWindowSize) {
  SKIP_WITHOUT_X_TOOLS();
  struct Desktop {
    int width, height;
    int resizeWidth = 0, resizeHeight = 0;  // the window resized by the user, bars at the sides
  };
  for (const Desktop desktop : {Desktop{1600, 1200}, Desktop{1024, 768}, Desktop{1600, 1200, 901, 517}}) {
    SCOPED_TRACE(std::to_string(desktop.width) + " x " + std::to_string(desktop.height) +
                 ", window resized to " + std::to_string(desktop.resizeWidth) + " x " +
                 std::to_string(desktop.resizeHeight));
    Session s({}, desktop.width, desktop.height);
    ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
    if (desktop.resizeWidth > 0) {
      s.window.Resize(desktop.resizeWidth, desktop.resizeHeight);
      ASSERT_EQ(s.window.Width(), desktop.resizeWidth);
      ASSERT_EQ(s.window.Height(), desktop.resizeHeight);
    }
    ASSERT_TRUE(s.user.Started());
    const std::vector<Step> steps = {
        ClickStep(140, 60),  // top-left border pixel of the right-hand box of the top row: tile 6
        ClickStep(201, 26),  // first pixel of cell (0,0)
        ClickStep(20, 90, kRightButton),    // left-hand box of the second row, right button: tile 2
        ClickStep(213, 35),                 // last pixel of cell (0,0)'s hit rectangle
        ClickStep(164, 198),                // bottom-right border pixel of the last box: tile 18
        ClickStep(214, 36),                 // first pixel of cell (1,1)
        ClickStep(60, 180),                 // tile 16
        ClickStep(590, 325, kRightButton),  // last pixel of cell (29,29)
        ClickStep(200, 100),                // the grid's first line: no cell
        ClickStep(300, 25),                 // its first horizontal line: no cell
        ClickStep(591, 200),                // the white frame: nothing
        ClickStep(50, 100),                 // between two boxes: nothing, tile 16 stays selected
        ClickStep(20, 60),                  // the empty top-left panel cell: nothing
        ClickStep(396, 176),                // first pixel of cell (15,15)
    };
    for (const Step& step : steps)
      ASSERT_TRUE(s.user.Do(step)) << "click at (" << step.x << "," << step.y << ")";
    ASSERT_TRUE(s.user.Do(Save("edges")));
    EXPECT_EQ(support::ReadBytes(s.dir.File("edges.trk")),
              NewTrackFile({{Cell(0, 0), 2}, {Cell(1, 1), 18}, {Cell(29, 29), 16}, {Cell(15, 15), 16}}));
    EXPECT_TRUE(s.editor.Running());
  }
}

// Holding a button while dragging across the grid paints only the cell under the press.
TEST(Painting, ADragPaintsOneCell) {
  SKIP_WITHOUT_X_TOOLS();
  Session s;
  ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
  ASSERT_TRUE(s.user.Started());
  ASSERT_TRUE(s.user.Do({ClickStep(100, 60), MoveStep(240, 50), PressStep(), MoveStep(260, 50),
                         MoveStep(280, 60), ReleaseStep(), MoveStep(450, 100), PressStep(kRightButton),
                         MoveStep(470, 100), ReleaseStep(kRightButton)}));
  ASSERT_TRUE(s.user.Do(Save("drag")));
  EXPECT_EQ(support::ReadBytes(s.dir.File("drag.trk")), NewTrackFile({{Cell(3, 2), 1}, {Cell(19, 7), 1}}));
}

TEST(Clearing, F4ThenYClearsTheMapAndKeepsTheSelection) {
  SKIP_WITHOUT_X_TOOLS();
  Session s;
  ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
  ASSERT_TRUE(s.user.Started());
  ASSERT_TRUE(s.user.Do({ClickStep(147, 95), ClickStep(205, 30), ClickStep(585, 320), ClickStep(400, 200)}));
  ASSERT_TRUE(s.user.Do({KeyStep("F4"), KeyStep("n")}));  // no: the map stays
  ASSERT_TRUE(s.user.Do({KeyStep("F4"), KeyStep("Y")}));
  ASSERT_TRUE(s.user.Do(ClickStep(300, 300)));  // still tile 5
  ASSERT_TRUE(s.user.Do(Save("cleared")));
  EXPECT_EQ(support::ReadBytes(s.dir.File("cleared.trk")), NewTrackFile({{Cell(7, 27), 5}}));
}

TEST(Saving, ANewNameMakesAFullTrackFileUnderTheNormalisedName) {
  SKIP_WITHOUT_X_TOOLS();
  Session s;
  ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
  ASSERT_TRUE(s.user.Started());
  ASSERT_TRUE(s.user.Do({ClickStep(27, 185), ClickStep(210, 30)}));  // tile 15 in cell (0,0)
  ASSERT_TRUE(s.user.Do(Save("my track.dat")));
  EXPECT_EQ(support::ReadBytes(s.dir.File("mytrack.trk")), NewTrackFile({{Cell(0, 0), 15}}));
  EXPECT_FALSE(std::filesystem::exists(s.dir.File("my track.dat")));
}

// Into an existing file: N leaves it as it was; Y changes positions 901 to 1800 and nothing else.
TEST(Saving, AnExistingFileIsRewrittenOnlyAfterYes) {
  SKIP_WITHOUT_X_TOOLS();
  Bytes existing(2000);
  for (std::size_t i = 0; i < existing.size(); ++i) existing[i] = static_cast<uint8_t>(i * 13 + 7);
  Session s({{"old.trk", existing}});
  ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
  ASSERT_TRUE(s.user.Started());
  ASSERT_TRUE(s.user.Do({ClickStep(67, 125), ClickStep(590, 26)}));  // tile 8 in cell (29,0)
  ASSERT_TRUE(s.user.Do(Save("old")));
  ASSERT_TRUE(s.user.Do(KeyStep("N")));
  EXPECT_EQ(support::ReadBytes(s.dir.File("old.trk")), existing);
  ASSERT_TRUE(s.user.Do(Save("old")));
  ASSERT_TRUE(s.user.Do(KeyStep("y")));
  Bytes expected = existing;
  std::fill(expected.begin() + kTerrainStart, expected.begin() + kTerrainStart + 900, 0);
  expected[kTerrainStart + Cell(29, 0)] = 8;
  EXPECT_EQ(support::ReadBytes(s.dir.File("old.trk")), expected);
}

// A player's track loads cell by cell; saving it back unpainted leaves every byte as it was, and its
// terrain saved under a new name is the same terrain.
TEST(Loading, ARealTrackShowsItsTerrainAndSavesBackUnchanged) {
  SKIP_WITHOUT_X_TOOLS();
  SKIP_WITHOUT_REAL_TRACKS();
  const std::vector<std::string> tracks = support::TrackFiles();
  const Bytes track = support::ReadBytes(tracks.front());
  Session s({{"race.trk", track}});
  ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
  ASSERT_TRUE(s.user.Started());
  ASSERT_TRUE(s.user.Do(Load("race")));
  ASSERT_TRUE(s.user.Do(Save("race")));
  ASSERT_TRUE(s.user.Do(KeyStep("Y")));
  EXPECT_EQ(support::ReadBytes(s.dir.File("race.trk")), track);
  ASSERT_TRUE(s.user.Do(Save("copy")));
  Bytes expected(kNewFileBytes, 0);
  expected[kMarker] = 1;
  std::copy(track.begin() + kTerrainStart, track.begin() + kTerrainStart + 900,
            expected.begin() + kTerrainStart);
  EXPECT_EQ(support::ReadBytes(s.dir.File("copy.trk")), expected);
}

// A file too short for the terrain section is refused like a missing one: beep, "Invalid file!" in
// light red for 3 seconds, the name asked again; the map and the file stay as they were.
TEST(Loading, AThousandByteFileIsRefusedAndTheMapStays) {
  SKIP_WITHOUT_X_TOOLS();
  const Bytes shortFile(1000, 3);
  Session s({{"short.trk", shortFile}});
  ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
  ASSERT_TRUE(s.user.Started());
  ASSERT_TRUE(s.user.Do({ClickStep(147, 65), ClickStep(300, 100)}));  // tile 6 in cell (7,7)
  ASSERT_TRUE(s.user.Do({KeyStep("F1"), TextStep("short")}));
  s.user.Play(KeyStep("Enter"));
  const auto lightRed = machine::kEgaPalette[12];
  const machine::RgbImage message = s.window.ShotWhen(
      [&](const machine::RgbImage& image) {
        for (int y = 280; y < 292; ++y) {
          for (int x = 20; x < 120; ++x) {
            if (PixelOf(image, x, y) == lightRed) return true;
          }
        }
        return false;
      },
      2500);
  EXPECT_TRUE(s.editor.Running());
  s.user.Play(PauseStep(3500));
  ASSERT_TRUE(s.user.Compare()) << "asked again once the message has gone";
  ASSERT_TRUE(s.user.Do(KeyStep("Enter")));  // an empty name: the command ends
  ASSERT_TRUE(s.user.Do(Save("after")));
  EXPECT_EQ(support::ReadBytes(s.dir.File("after.trk")), NewTrackFile({{Cell(7, 7), 6}}));
  EXPECT_EQ(support::ReadBytes(s.dir.File("short.trk")), shortFile);
  EXPECT_EQ(s.editor.Errors(), "") << "the beep, with no sound card, says nothing on the terminal";
  int redPixels = 0;
  for (int y = 280; y < 292; ++y) {
    for (int x = 20; x < 120; ++x) redPixels += PixelOf(message, x, y) == lightRed;
  }
  EXPECT_GT(redPixels, 20) << "\"Invalid file!\" was shown";
}

}  // namespace
