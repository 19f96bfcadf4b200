// F1 and F2 as a user meets them: the bytes on disk after each, and the map after a load.
#include "app/file_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/program/file_commands_fixture.h"

namespace {

using namespace track_files_test;
using support::ReadBytes;
using support::WriteBytes;

TEST(SaveTerrain, NewFileHoldsZerosTheMarkerAndTheTerrain) {
  support::ScratchDir dir;
  const Terrain terrain = SampleTerrain();
  const Bytes source = TrackFile(terrain);
  WriteBytes(dir.File("source.trk"), source);

  const EditorRun run = RunEditor(Session().Load("source").Save("my track.dat"));

  EXPECT_TRUE(run.StillRunning());
  EXPECT_EQ(run.fileName, "mytrack.trk");
  EXPECT_EQ(CountBeeps(run.outcome.tones), 0);
  const Bytes written = ReadBytes(dir.File("mytrack.trk"));
  ASSERT_EQ(written.size(), static_cast<std::size_t>(kNewTrackFileBytes));
  for (int p = 0; p < kNewTrackFileMarker; ++p) ASSERT_EQ(written[p], 0) << "position " << p;
  EXPECT_EQ(written[kNewTrackFileMarker], 1);
  EXPECT_EQ(TerrainOf(written), terrain);
  EXPECT_EQ(written[kNewTrackFileBytes - 1], 0);
  EXPECT_EQ(ReadBytes(dir.File("source.trk")), source) << "loading writes nothing";
  EXPECT_TRUE(run.ioChecking) << "the I/O test is back on after the commands";
}

TEST(SaveTerrain, NewFileOfAnEmptyMapIsZerosAndTheMarker) {
  support::ScratchDir dir;
  const EditorRun run = RunEditor(Session().Save("blank"));
  Bytes expected(kNewTrackFileBytes, 0);
  expected[kNewTrackFileMarker] = 1;
  EXPECT_EQ(ReadBytes(dir.File("blank.trk")), expected);
  EXPECT_TRUE(run.StillRunning());
}

// Saving into an existing file writes positions 901 to 1800 and nothing else, whatever its length.
TEST(SaveTerrain, ExistingFileChangesOnlyInTheTerrainSection) {
  struct Case {
    std::size_t length;
    const char* answer;
  };
  const Case cases[] = {{1802, "y"}, {1802, "Y"}, {1801, "y"}, {1803, "y"}, {4000, "Y"}, {1800, "y"},
                        {1200, "y"}, {901, "y"},  {900, "y"},  {300, "y"},  {0, "y"}};
  const Terrain terrain = SampleTerrain(5);
  for (const auto& c : cases) {
    SCOPED_TRACE("a file of " + std::to_string(c.length) + " bytes, answer " + c.answer);
    support::ScratchDir dir;
    WriteBytes(dir.File("source.trk"), TrackFile(terrain));
    const Bytes before = PatternFile(c.length, 11);
    WriteBytes(dir.File("target.trk"), before);

    const EditorRun run = RunEditor(Session().Load("source").Save("target").Key(c.answer));

    EXPECT_TRUE(run.StillRunning());
    const Bytes after = ReadBytes(dir.File("target.trk"));
    ASSERT_EQ(after.size(), std::max<std::size_t>(c.length, kTerrainEnd + 1));
    EXPECT_EQ(TerrainOf(after), terrain);
    for (std::size_t p = 0; p < after.size(); ++p) {
      if (p >= static_cast<std::size_t>(kTerrainStart) && p <= static_cast<std::size_t>(kTerrainEnd))
        continue;
      // The gap between a short file's old end and the terrain is never written: it reads as zeros.
      const uint8_t expected = p < before.size() ? before[p] : 0;
      ASSERT_EQ(after[p], expected) << "position " << p;
    }
  }
}

TEST(SaveTerrain, AnswerOtherThanYesLeavesTheFileUntouched) {
  struct Case {
    const char* what;
    Session session;
  };
  const Case cases[] = {
      {"n", Session().Save("target").Key("n")},
      {"N", Session().Save("target").Key("N")},
      {"Enter", Session().Save("target").Key("Enter")},
      {"Escape", Session().Save("target").Key("Esc")},
      {"Space", Session().Save("target").Key("Space")},
      {"an extended key", Session().Save("target").Key("F1")},
      // Typed before the question showed: discarded, so the n that follows is the answer.
      {"y typed ahead, then n", Session().Key("F2").Text("target\ry").Wait(200).Key("n")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    support::ScratchDir dir;
    const Bytes before = PatternFile(kNewTrackFileBytes, 13);
    WriteBytes(dir.File("target.trk"), before);
    const EditorRun run = RunEditor(c.session);
    EXPECT_TRUE(run.StillRunning());
    EXPECT_EQ(ReadBytes(dir.File("target.trk")), before);
    EXPECT_EQ(CountBeeps(run.outcome.tones), 0);
  }
}

TEST(SaveTerrain, RewriteQuestionIsAskedInYellow) {
  support::ScratchDir dir;
  WriteBytes(dir.File("target.trk"), PatternFile(kNewTrackFileBytes, 1));
  const EditorRun run = RunEditor(Session().Save("target"));  // the answer never comes
  ASSERT_TRUE(run.StillRunning());
  EXPECT_TRUE(PromptAreaShows(run.screen, "Rewrite file? (Y/N)", kPromptColor));
}

TEST(AskFileName, PromptAndTypedNameAreYellow) {
  support::ScratchDir dir;
  for (const char* key : {"F1", "F2"}) {
    SCOPED_TRACE(key);
    const EditorRun run = RunEditor(Session().Key(key).Text("ab"));  // Enter never comes
    ASSERT_TRUE(run.StillRunning());
    EXPECT_TRUE(SamePromptArea(run.screen, PromptAreaWith({{kMessageY, "Enter file name : ", kPromptColor},
                                                           {kInputY, "ab", kPromptColor, true}},
                                                          true)));
  }
}

// Keys typed behind the Enter of a name go: they neither begin the name asked for next nor reach the
// command loop as a command.
TEST(AskFileName, KeysTypedAheadOfTheEndOfTheNameAreDiscarded) {
  support::ScratchDir dir;
  const Terrain loop = SampleTerrain(6);
  WriteBytes(dir.File("loop.trk"), TrackFile(loop));

  const EditorRun reload = RunEditor(Session().Key("F1").Text("missing\rab").AfterMessage().Name("loop"));
  EXPECT_TRUE(reload.StillRunning());
  EXPECT_EQ(reload.fileName, "loop.trk");
  EXPECT_EQ(reload.map, loop);
  EXPECT_EQ(CountBeeps(reload.outcome.tones), 1);

  const EditorRun saved = RunEditor(Session().Key("F2").Text("new\r").Key("F1").Text("loop\r"));
  EXPECT_TRUE(saved.StillRunning());
  EXPECT_EQ(saved.fileName, "new.trk");
  EXPECT_EQ(saved.map, Terrain{});
  EXPECT_EQ(ReadBytes(dir.File("new.trk")).size(), static_cast<std::size_t>(kNewTrackFileBytes));
  EXPECT_TRUE(SamePromptArea(saved.screen, PromptAreaWith({}))) << "no command runs after the save";
}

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

// The bytes a text-mode file would change come back exactly: loaded, saved as a new track, and saved over
// the file they came from.
TEST(TrackFiles, LineEndAndEndOfFileBytesRoundTrip) {
  support::ScratchDir dir;
  const Bytes original = LineEndBytesTrack();
  WriteBytes(dir.File("bytes.trk"), original);

  const EditorRun run = RunEditor(Session().Load("bytes").Save("copy").Save("bytes").Key("y"));

  ASSERT_TRUE(run.StillRunning());
  EXPECT_EQ(run.map, TerrainOf(original));
  Bytes expectedCopy(kNewTrackFileBytes, 0);
  expectedCopy[kNewTrackFileMarker] = 1;
  std::copy_n(original.begin() + kTerrainStart, kMapCells, expectedCopy.begin() + kTerrainStart);
  EXPECT_TRUE(ReadBytes(dir.File("copy.trk")) == expectedCopy);
  EXPECT_TRUE(ReadBytes(dir.File("bytes.trk")) == original) << "every byte as it was";
}

// The existence test on its own. An empty name would reach standard input, which always opens: it is
// no file.
TEST(TrackFiles, ExistenceTestTellsUsableNames) {
  support::ScratchDir dir;
  script::Begin(script::Script());
  const Bytes track = PatternFile(kNewTrackFileBytes, 5);
  WriteBytes(dir.File("there.trk"), track);
  std::filesystem::create_directory(dir.File("folder.trk"));

  EXPECT_TRUE(FileExists("there.trk"));
  EXPECT_EQ(ReadBytes(dir.File("there.trk")), track) << "the test reads and writes nothing";
  EXPECT_FALSE(FileExists("absent.trk"));
  EXPECT_FALSE(std::filesystem::exists(dir.File("absent.trk")));
  EXPECT_FALSE(FileExists("folder.trk"));
  EXPECT_FALSE(FileExists(""));

  EXPECT_TRUE(IoChecking()) << "the test puts the I/O test back on";
  EXPECT_EQ(TakeIoResult(), 0) << "and leaves no code behind";
}

// Descriptors of this process open on the session's files: the editor runs inside it, so a file a
// command leaves open shows. Only those count: the sanitizers and the test framework open their own.
std::size_t OpenTrackFileDescriptors(const std::string& folder) {
  std::size_t count = 0;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    const std::string target = std::filesystem::read_symlink(entry.path(), ignored).string();
    if (target.rfind(folder, 0) == 0 || target == "/dev/full") ++count;
  }
  return count;
}

// Every command closes what it opened, whichever way it ends: a load, a rejected load, a cancel, a new
// file, a rewrite, a refused rewrite, a name that cannot be created, a write that fails.
TEST(TrackFiles, NoCommandLeavesAFileOpen) {
  if (!std::filesystem::exists("/proc/self/fd")) GTEST_SKIP() << "no /proc/self/fd here";
  support::ScratchDir dir;
  WriteBytes(dir.File("good.trk"), TrackFile(SampleTerrain(3)));
  WriteBytes(dir.File("short.trk"), PatternFile(1000, 1));
  std::filesystem::create_directory(dir.File("folder.trk"));
  std::filesystem::create_symlink("/dev/full", dir.File("full.trk"));
  ASSERT_EQ(OpenTrackFileDescriptors(dir.Path()), 0u);

  Session session;
  session.Load("good").Load("short").AfterMessage().Name("").Load("");
  session.Save("new").Save("good").Key("y").Save("good").Key("n");
  session.Save("folder").AfterMessage().Name("").Save("full").Key("y").AfterMessage().Name("");
  const EditorRun run = RunEditor(session);

  ASSERT_TRUE(run.StillRunning());
  EXPECT_EQ(CountBeeps(run.outcome.tones), 3);
  EXPECT_EQ(OpenTrackFileDescriptors(dir.Path()), 0u);
}

TEST(TrackFiles, LoadThenSaveLeavesEveryRealTrackAsItWas) {
  SKIP_WITHOUT_REAL_TRACKS();
  const auto tracks = support::TrackFiles();
  for (const auto& track : tracks) {
    SCOPED_TRACE(track);
    support::ScratchDir dir;
    const Bytes original = ReadBytes(track);
    WriteBytes(dir.File("track.trk"), original);
    const EditorRun run = RunEditor(Session().Load("track").Save("track").Key("y"));
    EXPECT_TRUE(run.StillRunning());
    EXPECT_EQ(run.map, TerrainOf(original));
    EXPECT_TRUE(ReadBytes(dir.File("track.trk")) == original) << "every byte as it was";
  }
}

}  // namespace
