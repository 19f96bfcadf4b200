// brekko-track's pictures against the editor's own screen on the script host, pixel for pixel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/editor.h"
#include "app/map_grid.h"
#include "hosts/headless/script_run.h"
#include "machine/video.h"
#include "platform/graph.h"
#include "png/png.h"
#include "tests/brekko-track/tool_fixture.h"

namespace track_tool_test {
namespace {

namespace fs = std::filesystem;

struct Region {
  // In screen pixels. Column left + width and row top + height are the first ones outside.
  int left, top, width, height;
};
// The right and bottom edges of the grid belong to it, hence the + 1.
constexpr Region kGrid{kGridLeft, kGridTop, kGridRight - kGridLeft + 1, kGridBottom - kGridTop + 1};
constexpr Region kScreen{0, 0, machine::kScreenWidth, machine::kScreenHeight};

// The editor's screen after F1 of a track in the current folder, or as it starts when no name is given.
machine::PagePixels EditorScreen(const std::string& typedName = "") {
  script::Script session;
  session.Wait(100);
  // The waits give the editor time to open its prompt before the name is typed, and to draw the
  // track before the script ends.
  if (!typedName.empty()) session.Key("F1").Wait(50).Text(typedName).Key("Enter").Wait(100);
  const script::Outcome outcome = script::Run(EditorMain, session);
  // If the editor ended before the script did, the page would not be the screen of a running
  // editor, and a comparison with it would mean little.
  EXPECT_TRUE(outcome.scriptExhausted) << "the editor should still be waiting for the user";
  // Returned by value, so the result stays as it is when a later run of the editor draws on the
  // same page.
  return machine::video.pages[0];
}

// Compares a picture with a region of the screen, each screen pixel as scale x scale; the first
// difference is named.
::testing::AssertionResult PictureShows(const std::string& png, const machine::PagePixels& screen,
                                        Region region, int scale = 1) {
  machine::RgbImage image;
  if (!machine::ReadPng(png, image)) return ::testing::AssertionFailure() << "cannot read " << png;
  // The sizes must agree before the loops run, because the loops take the picture's size as their
  // limit and would otherwise read outside the region.
  if (image.width != region.width * scale || image.height != region.height * scale)
    return ::testing::AssertionFailure() << png << " is " << image.width << " x " << image.height;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Whole division gives each screen pixel its block: at scale 3, picture columns 0 to 2 show
      // the column at region.left and 3 to 5 the next one.
      const int sx = region.left + x / scale, sy = region.top + y / scale;
      // The page holds color indexes and the picture RGB values, so the palette is applied before
      // comparing.
      const uint32_t want = machine::kEgaPalette[screen[sy * machine::kScreenWidth + sx]];
      const uint32_t got = image.pixels[static_cast<std::size_t>(y) * image.width + x];
      if (got != want)
        return ::testing::AssertionFailure()
               << png << " at (" << x << ", " << y << ") shows " << std::hex << got
               << " where the editor shows " << want << " at (" << std::dec << sx << ", " << sy << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(TrackPictures, EveryRealTrackIsTheGridAsTheEditorShowsItAfterF1) {
  SKIP_WITHOUT_REAL_TRACKS();
  support::ScratchDir dir;
  const std::vector<std::string> tracks = support::TrackFiles();
  // All at once into a folder, as a player would make them.
  std::vector<std::string> arguments = {"png", "-d", "pictures"};
  arguments.insert(arguments.end(), tracks.begin(), tracks.end());
  const Finished run = RunTool(arguments);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  for (const std::string& track : tracks) {
    const std::string name = fs::path(track).stem().string();
    // The editor is given the bare name, so the track must lie in the current folder under that
    // name.
    support::CopyFile(track, name + ".trk");
    EXPECT_TRUE(PictureShows("pictures/" + name + ".png", EditorScreen(name), kGrid));
  }
}

TEST(TrackPictures, TheWholeScreenIsTheEditorsWithTheTrackLoaded) {
  SKIP_WITHOUT_REAL_TRACKS();
  support::ScratchDir dir;
  // A flat track shows the screen the editor starts with; another shows the screen after its F1.
  support::CopyFile(support::TracksDir() + "/track03.trk", "track03.trk");
  support::CopyFile(support::TracksDir() + "/track07.trk", "track07.trk");
  // The option stands before the files here and after them below; both orders must work.
  ASSERT_EQ(RunTool({"png", "--screen", "track03.trk", "flat.png"}).exitCode, 0);
  EXPECT_TRUE(PictureShows("flat.png", EditorScreen(), kScreen));
  ASSERT_EQ(RunTool({"png", "track07.trk", "loaded.png", "--screen"}).exitCode, 0);
  EXPECT_TRUE(PictureShows("loaded.png", EditorScreen("track07"), kScreen));
}

TEST(TrackPictures, ScaleEnlargesEachPixelWhole) {
  support::ScratchDir dir;
  support::WriteBytes("mixed.trk", TrackFile(SampleTerrain()));
  ASSERT_EQ(RunTool({"png", "mixed.trk", "big.png", "--scale", "3"}).exitCode, 0);
  // The editor's screen is taken at its own size, and PictureShows does the enlarging.
  EXPECT_TRUE(PictureShows("big.png", EditorScreen("mixed"), kGrid, 3));
}

TEST(TrackPictures, UpperCaseNamesFindTheirTracksAsInTheEditor) {
  support::ScratchDir dir;
  support::WriteBytes("loop.trk", TrackFile(SampleTerrain(5)));
  fs::create_directory("Tracks");
  support::WriteBytes("Tracks/other.trk", TrackFile(SampleTerrain(9)));
  ASSERT_EQ(RunTool({"png", "LOOP.TRK", "a.png"}).exitCode, 0);
  ASSERT_EQ(RunTool({"png", "LOOP", "b.png"}).exitCode, 0);  // the extension added, as F1 adds it
  // The folder as well as the file is given in upper case, while the picture is named after the
  // file as it is on disk: other.png.
  ASSERT_EQ(RunTool({"png", "-d", "out", "TRACKS/OTHER.TRK"}).exitCode, 0);
  const machine::PagePixels loop = EditorScreen("loop");
  EXPECT_TRUE(PictureShows("a.png", loop, kGrid));
  EXPECT_TRUE(PictureShows("b.png", loop, kGrid));
  EXPECT_TRUE(PictureShows("out/other.png", EditorScreen("Tracks/other"), kGrid));
}

TEST(TrackPictures, DiffDrawsTheSecondTrackWithEachDifferingCellFramedInLightRed) {
  support::ScratchDir dir;
  const Terrain before = SampleTerrain();
  Terrain after = before;
  const std::vector<std::pair<int, int>> changed = {{0, 0}, {29, 29}, {4, 7}, {5, 7}};  // two side by side
  // Flipping the lowest bit makes sure that the tile changes. The first two cells are opposite
  // corners of the map, where the frames touch the edges of the picture.
  for (const auto& [col, row] : changed) after[row * kMapColumns + col] ^= 1;
  support::WriteBytes("before.trk", TrackFile(before));
  support::WriteBytes("after.trk", TrackFile(after));
  ASSERT_EQ(RunTool({"diff", "before.trk", "after.trk", "--png", "framed.png"}).exitCode, 1);

  // The expected picture is the editor's screen of the second track, with the frames drawn over it
  // here.
  machine::PagePixels expected = EditorScreen("after");
  const auto set = [&](int x, int y) { expected[y * machine::kScreenWidth + x] = LightRed; };
  for (const auto& [col, row] : changed) {
    // A frame lies on the grid lines around its cell, both ends included. The right line of column
    // 4 and the left line of column 5 are thus the same pixels, and the two neighbors share that
    // side.
    const int left = kGridLeft + kCellPitchX * col, top = kGridTop + kCellPitchY * row;
    for (int x = left; x <= left + kCellPitchX; ++x) set(x, top), set(x, top + kCellPitchY);
    for (int y = top; y <= top + kCellPitchY; ++y) set(left, y), set(left + kCellPitchX, y);
  }
  EXPECT_TRUE(PictureShows("framed.png", expected, kGrid));
}

TEST(TrackPictures, WithoutItsOwnDriverFileNoPictureIsMadeAndTheToolSaysWhy) {
  support::ScratchDir dir;  // the driver in the current directory is not the tool's: a game's may be there
  fs::create_directory("bin");
  support::CopyFile(ToolPath(), "bin/brekko-track");
  // The copy must be executable whatever permissions CopyFile gives it, or it could not be started
  // at all.
  fs::permissions("bin/brekko-track", fs::perms::owner_all);
  support::WriteBytes("loop.trk", TrackFile(SampleTerrain()));
  // The copied tool is run instead of the usual one, because its own folder holds nothing but the
  // program.
  const Finished run = RunProgramAt(dir.File("bin/brekko-track"), {"png", "loop.trk", "loop.png"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("EGAVGA.BGI: not found"), std::string::npos) << run.err;
  // The failure must not leave an empty or partial picture behind.
  EXPECT_FALSE(fs::exists("loop.png"));
}

}  // namespace
}  // namespace track_tool_test
