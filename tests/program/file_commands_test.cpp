// What F1 and F2 share: bytes that round-trip, names found whatever their case, files left closed, names
// refused by both, and what the next name begins with after a failure.
#include "app/file_commands.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime.h"
#include "tests/program/file_commands_fixture.h"
#include "tests/program/unusable_files.h"

namespace {

using namespace file_commands_test;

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

// A function key typed into a name puts a 0 byte into it. The system would take the name as ending
// there, at a file that was never named: the name is refused instead, for loading and for saving.
TEST(TrackFiles, NameWithATypedFunctionKeyIsRefused) {
  struct Case {
    const char* commandKey;
    const char* message;
  };
  const Case cases[] = {{"F1", "Invalid file!"}, {"F2", "Invalid file name!"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commandKey);
    support::ScratchDir dir;
    const Loaded loaded = LoadFirst(dir);
    const Bytes other = TrackFile(SampleTerrain(7));
    WriteBytes(dir.File("ab"), other);  // what "ab", F1 would reach if cut at its 0 byte

    const EditorRun run =
        RunFailing([&](Session& s) { s.Key(c.commandKey).Text("ab").Key("F1").Key("Enter"); });

    ExpectRejected(run, loaded, c.message);
    EXPECT_EQ(ReadBytes(dir.File("ab")), other);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"EGAVGA.BGI", "LITT.CHR", "ab", "good.trk"}))
        << "no file is made";
  }
}

// A read-only file system: nothing on it can be opened for writing, so F1 and F2 both turn its names down
// before any byte moves.
TEST(TrackFiles, ReadOnlyFileSystemRejectsItsNames) {
  support::ScratchDir dir;
  const Loaded loaded = LoadFirst(dir);
  const SmallDisk disk(dir.File("ro"));
  if (!disk.Unavailable().empty()) GTEST_SKIP() << disk.Unavailable();
  const Bytes track = TrackFile(SampleTerrain(12));
  WriteBytes(dir.File("ro/track.trk"), track);
  if (!disk.MakeReadOnly()) GTEST_SKIP() << "cannot remount read-only: " << std::strerror(errno);

  const EditorRun load = RunFailing([](Session& s) { s.Load("ro/track"); });
  ExpectRejected(load, loaded, "Invalid file!");
  const EditorRun saveExisting = RunFailing([](Session& s) { s.Save("ro/track"); });
  ExpectRejected(saveExisting, loaded, "Invalid file name!");
  const EditorRun saveNew = RunFailing([](Session& s) { s.Save("ro/new"); });
  ExpectRejected(saveNew, loaded, "Invalid file name!");

  EXPECT_EQ(ReadBytes(dir.File("ro/track.trk")), track);
  EXPECT_FALSE(fs::exists(dir.File("ro/new.trk")));
}

// Keys typed while a message shows stay in the buffer and begin the name asked for next.
TEST(TrackFiles, KeysTypedDuringAnErrorMessageBeginTheNextName) {
  struct Case {
    const char* what;
    std::function<void(Session&)> failingCommand;
    const char* fileName;
  };
  const Case cases[] = {
      {"Invalid file!", [](Session& s) { s.Load("missing"); }, "loop.trk"},
      {"Invalid file name!", [](Session& s) { s.Save("folder"); }, "loop.trk"},
      {"Error writing file!", [](Session& s) { s.Save("full").Key("y"); }, "loop.trk"},
  };
  const Terrain loop = SampleTerrain(15);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    support::ScratchDir dir;
    fs::create_directory(dir.File("folder.trk"));
    fs::create_symlink("/dev/full", dir.File("full.trk"));
    WriteBytes(dir.File("loop.trk"), TrackFile(loop));
    const Bytes before = ReadBytes(dir.File("loop.trk"));

    Session session;
    c.failingCommand(session);
    session.Wait(kWhileMessageShows).Text("lo").AfterMessage().Text("op").Key("Enter");
    const bool saving = std::string(c.what) != "Invalid file!";
    if (saving) session.Key("y");
    const EditorRun run = RunEditor(session);

    EXPECT_TRUE(run.StillRunning());
    EXPECT_EQ(run.fileName, c.fileName);
    EXPECT_EQ(CountBeeps(run.outcome.tones), 1);
    if (saving) {
      EXPECT_EQ(TerrainOf(ReadBytes(dir.File("loop.trk"))), Terrain{}) << "the empty map went into loop.trk";
    } else {
      EXPECT_EQ(run.map, loop);
      EXPECT_EQ(ReadBytes(dir.File("loop.trk")), before);
    }
  }
}

// Track files from DOS are named in capitals. F1 and F2 find TRACK05.TRK whatever the case typed; F2
// asks to rewrite it and writes into it, making no second file. With two candidates and no exact
// match, the name is used as typed: F1 finds nothing, F2 makes a new file.
TEST(TrackFiles, NamesAreFoundWhateverTheCaseOfTheirLetters) {
  const Terrain old = SampleTerrain(10);
  const Terrain painted = SampleTerrain(11);
  const char* const typedNames[] = {"track05", "TRACK05", "Track05.dat", "sub/track05"};
  for (const char* typed : typedNames) {
    SCOPED_TRACE(typed);
    support::ScratchDir dir;
    fs::create_directory(dir.File("SUB"));
    support::WriteBytes(dir.File("TRACK05.TRK"), TrackFile(old));
    support::WriteBytes(dir.File("SUB/TRACK05.TRK"), TrackFile(old));
    support::WriteBytes(dir.File("source.trk"), TrackFile(painted));
    const std::string found = std::string(typed).starts_with("sub/") ? "SUB/TRACK05.TRK" : "TRACK05.TRK";

    const EditorRun loaded = RunEditor(Session().Load(typed));
    EXPECT_EQ(loaded.map, old);
    EXPECT_EQ(CountBeeps(loaded.outcome.tones), 0);

    const EditorRun asked = RunEditor(Session().Load("source").Save(typed));
    EXPECT_TRUE(PromptAreaShows(asked.screen, "Rewrite file? (Y/N)", kPromptColor));
    RunEditor(Session().Load("source").Save(typed).Key("y"));
    EXPECT_EQ(TerrainOf(support::ReadBytes(dir.File(found))), painted);
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"SUB", "SUB/TRACK05.TRK", "TRACK05.TRK", "source.trk"}));
  }

  support::ScratchDir dir;
  support::WriteBytes(dir.File("a.TRK"), TrackFile(old));
  support::WriteBytes(dir.File("A.trk"), TrackFile(old));
  const EditorRun notFound = RunEditor(Session().Load("a").AfterMessage().Name(""));
  EXPECT_EQ(CountBeeps(notFound.outcome.tones), 1) << "Invalid file!";
  EXPECT_EQ(notFound.map, Terrain{});
  RunEditor(Session().Save("a"));
  EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"A.trk", "a.TRK", "a.trk"}));
  EXPECT_EQ(support::ReadBytes(dir.File("a.TRK")), TrackFile(old));
}

}  // namespace
