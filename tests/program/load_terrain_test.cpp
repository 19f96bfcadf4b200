// F1: the terrain section of a track file read into the map, byte for byte, and the files it cannot
// read whole, which leave the map as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/program/file_commands_fixture.h"
#include "tests/program/unusable_files.h"

namespace {

using namespace file_commands_test;

TEST(LoadTerrain, ReadsTheTerrainSectionOfFilesOfEveryUsableLength) {
  const Terrain terrain = SampleTerrain(9);
  for (const std::size_t length : {std::size_t{1801}, std::size_t{1802}, std::size_t{5000}}) {
    SCOPED_TRACE("a file of " + std::to_string(length) + " bytes");
    support::ScratchDir dir;
    const Bytes file = TrackFile(terrain, length);
    WriteBytes(dir.File("track.trk"), file);
    const EditorRun run = RunEditor(Session().Load("track"));
    EXPECT_TRUE(run.StillRunning());
    EXPECT_EQ(run.map, terrain);
    EXPECT_EQ(CountBeeps(run.outcome.tones), 0);
    EXPECT_EQ(ReadBytes(dir.File("track.trk")), file);
  }
}

// Values above the last tile are stored as they are: the map takes what the file holds.
TEST(LoadTerrain, StoresEveryByteUnchanged) {
  support::ScratchDir dir;
  Terrain terrain{};
  for (std::size_t i = 0; i < terrain.size(); ++i) terrain[i] = static_cast<TileId>(255 - i % 256);
  WriteBytes(dir.File("odd.trk"), TrackFile(terrain));
  const EditorRun run = RunEditor(Session().Load("odd").Save("copy"));
  EXPECT_EQ(run.map, terrain);
  EXPECT_EQ(TerrainOf(ReadBytes(dir.File("copy.trk"))), terrain);
}

// Files of every kind that F1 cannot read whole.
TEST(LoadTerrain, FileThatCannotBeReadWholeIsInvalidAndLeavesTheMap) {
  const auto sized = [](std::size_t length) {
    return [length](const support::ScratchDir& dir) {
      WriteBytes(dir.File("bad.trk"), PatternFile(length, 21));
    };
  };
  const BadFile cases[] = {
      {"a missing file", "bad", [](const support::ScratchDir&) {}},
      {"an empty file", "bad", sized(0)},
      {"a file of 900 bytes", "bad", sized(900)},
      {"a file of 1000 bytes", "bad", sized(1000)},
      {"a file one byte short of the terrain", "bad", sized(1800)},
      {"a read-only file", "bad",
       [](const support::ScratchDir& dir) {
         WriteBytes(dir.File("bad.trk"), TrackFile(SampleTerrain(8)));
         fs::permissions(dir.File("bad.trk"),
                         fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       }},
      {"a directory", "bad",
       [](const support::ScratchDir& dir) { fs::create_directory(dir.File("bad.trk")); }},
      {"a missing folder", "nowhere/bad", [](const support::ScratchDir&) {}},
      // Opened for reading and writing, a pipe does not wait for a writer; it cannot be positioned.
      {"a named pipe", "bad", [](const support::ScratchDir& dir) { MakePipe(dir.File("bad.trk")); }},
  };
  for (const auto& c : cases) {
    ExpectBadFileRejected(
        c, [](Session& s, const char* typed) { s.Load(typed); }, "Invalid file!");
  }
}

}  // namespace
