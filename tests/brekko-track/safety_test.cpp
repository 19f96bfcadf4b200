// brekko-track never destroys a file by a slip: no picture or text over a track or over its own input,
// a failed write leaving the old output as it was, an endless text read no further than it needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/brekko-track/tool_fixture.h"

namespace track_tool_test {
namespace {

namespace fs = std::filesystem;

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The names in the current folder that begin with a full stop: hidden files left behind.
std::vector<std::string> HiddenFilesIn(const std::string& folder) {
  std::vector<std::string> hidden;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".")) hidden.push_back(name);
  }
  return hidden;
}

TEST(TrackToolSafety, NoPictureOrTextIsWrittenOverATrackOrAnInput) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string kept;  // the file that must stay as it was
    std::string said;  // in the message
  };
  const Case cases[] = {
      {"png with two tracks, -d forgotten", {"png", "a.trk", "b.trk"}, "b.trk", "b.trk: a track file's name"},
      {"png over its own input", {"png", "a.trk", "a.trk"}, "a.trk", "a.trk: a track file's name"},
      {"export over a track", {"export", "a.trk", "-o", "B.TRK"}, "b.trk", "B.TRK: a track file's name"},
      {"diff's picture over a track", {"diff", "a.trk", "b.trk", "--png", "b.trk"}, "b.trk", "b.trk: "},
      {"export over its input by another name",
       {"export", "a.trk", "-o", "a-link.txt"},
       "a.trk",
       "a-link.txt: the same file as a.trk"},
      {"png over its input by another name",
       {"png", "a-link.txt", "a-link.txt"},
       "a.trk",
       "a-link.txt: the same file as "},
  };
  support::ScratchDir dir;
  support::WriteBytes("a.trk", TrackFile(SampleTerrain(1)));
  support::WriteBytes("b.trk", TrackFile(SampleTerrain(2)));
  fs::create_symlink("a.trk", "a-link.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes before = support::ReadBytes(c.kept);

    const Finished run = RunTool(c.arguments);

    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.starts_with("brekko-track: " + c.said)) << run.err;
    EXPECT_EQ(support::ReadBytes(c.kept), before);
    EXPECT_EQ(HiddenFilesIn("."), std::vector<std::string>{});
  }
}

TEST(TrackToolSafety, TwoTracksOfOnePictureNameAreRefusedBeforeAnyPictureIsWritten) {
  support::ScratchDir dir;
  fs::create_directory("c1");
  fs::create_directory("c2");
  support::WriteBytes("c1/same.trk", TrackFile(SampleTerrain(1)));
  support::WriteBytes("c2/same.trk", TrackFile(SampleTerrain(2)));
  const Finished run = RunTool({"png", "-d", "out", "c1/same.trk", "c2/same.trk"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "brekko-track: out/same.png: the picture of both c1/same.trk and c2/same.trk\n");
  EXPECT_FALSE(fs::exists("out/same.png"));
}

// The old output stays byte for byte when the new one cannot be written whole (a file-size limit), and
// is replaced whole when it can; no hidden file stays either way.
TEST(TrackToolSafety, AFailedWriteLeavesTheOldOutputAsItWas) {
  support::ScratchDir dir;
  support::WriteBytes("good.trk", TrackFile(SampleTerrain(3)));
  const Bytes oldPicture(600, 'p'), oldText(600, 't');
  constexpr long kRoom = 1024;
  for (const auto& [out, command] :
       {std::pair<std::string, std::vector<std::string>>{
            "keep.png", {"png", "good.trk", "keep.png", "--scale", "4", "--screen"}},
        {"keep.txt", {"export", "good.trk", "-o", "keep.txt"}}}) {
    SCOPED_TRACE(out);
    const Bytes old = out == "keep.png" ? oldPicture : oldText;
    support::WriteBytes(out, old);

    const Finished failed = RunTool(command, "/dev/null", "tool-out.txt", kRoom);

    EXPECT_EQ(failed.exitCode, 2);
    EXPECT_EQ(failed.err, "brekko-track: " + out + ": File too large\n");
    EXPECT_EQ(support::ReadBytes(out), old);
    EXPECT_EQ(HiddenFilesIn("."), std::vector<std::string>{});

    const Finished written = RunTool(command);
    EXPECT_EQ(written.exitCode, 0) << written.err;
    EXPECT_NE(support::ReadBytes(out), old);
    EXPECT_EQ(HiddenFilesIn("."), std::vector<std::string>{});
  }
  EXPECT_EQ(support::ReadText("keep.txt"), TextOf(SampleTerrain(3)));
}

// Valid text followed by an endless run of blank lines: read up to a bound, and imported.
TEST(TrackToolSafety, ImportReadsNoFurtherThanABoundedTailOfBlankLines) {
  support::ScratchDir dir;
  WriteText("t.txt", TextOf(SampleTerrain(4)));
  const std::string pipeline =
      "(cat t.txt; yes '') | timeout 60 '" + ToolPath() + "' import x.trk -; echo \"exit $?\"";
  const Finished run = RunProgramAt("/bin/sh", {"-c", pipeline});
  EXPECT_EQ(run.out, "exit 0\n") << run.err;
  Bytes expected(kNewTrackFileBytes, 0);
  expected[kNewTrackFileMarker] = 1;
  const Terrain terrain = SampleTerrain(4);
  std::copy(terrain.begin(), terrain.end(), expected.begin() + kTerrainStart);
  EXPECT_EQ(support::ReadBytes("x.trk"), expected);
}

TEST(TrackToolSafety, ATextBeginningWithAByteOrderMarkIsImported) {
  support::ScratchDir dir;
  support::WriteBytes("loop.trk", TrackFile(Terrain{}));
  WriteText("notepad.txt", "\xEF\xBB\xBF" + TextOf(SampleTerrain(5)));
  const Finished run = RunTool({"import", "loop.trk", "notepad.txt"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(support::ReadBytes("loop.trk"), TrackFile(SampleTerrain(5)));
  WriteText("cut.txt", "\xEF\xBB" + TextOf(SampleTerrain(5)));
  const Finished cut = RunTool({"import", "loop.trk", "cut.txt"});
  EXPECT_EQ(cut.exitCode, 2);
  EXPECT_EQ(cut.err, "brekko-track: cut.txt:1:1: a byte-order mark cut short\n");
  EXPECT_EQ(support::ReadBytes("loop.trk"), TrackFile(SampleTerrain(5)));
}

TEST(TrackToolCommandLine, VersionAndADiffOfOneTrack) {
  support::ScratchDir dir;
  const Finished version = RunTool({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "brekko-track " BRKO_VERSION "\n");
  support::WriteBytes("a.trk", TrackFile(Terrain{}));
  const Finished one = RunTool({"diff", "a.trk"});
  EXPECT_EQ(one.exitCode, 2);
  EXPECT_TRUE(one.err.starts_with("brekko-track: diff needs two tracks\n")) << one.err;
  EXPECT_EQ(one.out, "");
}

}  // namespace
}  // namespace track_tool_test
