// F2: the bytes on disk after a save into a new or an existing track, the rewrite question, and the
// names and disks it cannot write, which are reported and leave every file as it was.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/program/file_commands_fixture.h"
#include "tests/program/unusable_files.h"

namespace {

using namespace file_commands_test;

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

// Names under which F2 can neither open nor create a file.
TEST(SaveTerrain, NameThatCannotBeCreatedIsInvalid) {
  const BadFile cases[] = {
      {"a read-only file", "bad",
       [](const support::ScratchDir& dir) {
         WriteBytes(dir.File("bad.trk"), PatternFile(kNewTrackFileBytes, 17));
         fs::permissions(dir.File("bad.trk"), fs::perms::owner_read);
       }},
      {"a directory", "bad",
       [](const support::ScratchDir& dir) { fs::create_directory(dir.File("bad.trk")); }},
      {"a missing folder", "nowhere/bad", [](const support::ScratchDir&) {}},
  };
  for (const auto& c : cases) {
    ExpectBadFileRejected(
        c, [](Session& s, const char* typed) { s.Save(typed); }, "Invalid file name!",
        [&](const support::ScratchDir& dir) {
          EXPECT_EQ(fs::is_directory(dir.File("bad.trk")), std::string(c.what) == "a directory");
          EXPECT_FALSE(fs::exists(dir.File("nowhere")));
        });
  }
}

// Files that open but take no terrain byte: a device whose every write fails, a pipe that cannot be
// positioned. The rewrite question comes, then the failure; the file stays as it was.
TEST(SaveTerrain, WriteToAFileThatTakesNoByteIsReported) {
  const BadFile cases[] = {
      {"a full device", "full",
       [](const support::ScratchDir& dir) { fs::create_symlink("/dev/full", dir.File("full.trk")); }},
      {"a named pipe", "pipe", [](const support::ScratchDir& dir) { MakePipe(dir.File("pipe.trk")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.typed) == "full" && !fs::exists("/dev/full")) continue;
    support::ScratchDir dir;
    const Loaded loaded = LoadFirst(dir);
    c.make(dir);
    const std::string file = dir.File(std::string(c.typed) + ".trk");
    const fs::file_type type = fs::symlink_status(file).type();

    const EditorRun run = RunFailing([&](Session& s) { s.Save(c.typed).Key("y"); });

    ExpectRejected(run, loaded, "Error writing file!");
    EXPECT_EQ(fs::symlink_status(file).type(), type) << "a file the command did not make stays";
  }
}

TEST(SaveTerrain, FullDiskLeavesNoHalfMadeNewFile) {
  support::ScratchDir dir;
  const Loaded loaded = LoadFirst(dir);
  const SmallDisk disk(dir.File("disk"));
  if (!disk.Unavailable().empty()) GTEST_SKIP() << disk.Unavailable();
  WriteBytes(dir.File("disk/old.trk"), {});  // holds no block yet, so it cannot grow either
  ASSERT_TRUE(disk.Fill());

  const EditorRun created = RunFailing([](Session& s) { s.Save("disk/new"); });
  ExpectRejected(created, loaded, "Error writing file!");
  EXPECT_FALSE(fs::exists(dir.File("disk/new.trk"))) << "the new file that could not be finished is gone";

  const EditorRun existing = RunFailing([](Session& s) { s.Save("disk/old").Key("y"); });
  ExpectRejected(existing, loaded, "Error writing file!");
  EXPECT_TRUE(fs::exists(dir.File("disk/old.trk"))) << "an existing file is never removed";
}

// A track bound over a name of its own (as a container is given one file) cannot be renamed over; it is
// written in place instead, and the file bound in holds the new terrain.
TEST(SaveTerrain, TrackBoundInFromElsewhereIsWrittenInPlace) {
  support::ScratchDir dir;
  if (const std::string why = PrivateMountsUnavailable(); !why.empty()) GTEST_SKIP() << why;
  const Terrain terrain = SampleTerrain(13);
  WriteBytes(dir.File("source.trk"), TrackFile(terrain));
  const Bytes old = PatternFile(kNewTrackFileBytes, 6);
  WriteBytes(dir.File("outside.bin"), old);
  WriteBytes(dir.File("bound.trk"), {});
  if (mount(dir.File("outside.bin").c_str(), dir.File("bound.trk").c_str(), nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "cannot bind a file: " << std::strerror(errno);

  const EditorRun run = RunEditor(Session().Load("source").Save("bound").Key("y"));
  umount2(dir.File("bound.trk").c_str(), MNT_DETACH);

  EXPECT_TRUE(run.StillRunning());
  EXPECT_EQ(CountBeeps(run.outcome.tones), 0);
  Bytes expected = old;
  std::copy(terrain.begin(), terrain.end(), expected.begin() + kTerrainStart);
  EXPECT_EQ(ReadBytes(dir.File("outside.bin")), expected);
}

// Names DOS could never have made: nothing before the extension once cut at the first full stop (a
// hidden file on Unix), or a control character typed into the name. F2 refuses them and makes no file.
TEST(SaveTerrain, NameDosCouldNotHaveMadeIsInvalid) {
  struct Case {
    const char* what;
    std::function<void(Session&)> type;
  };
  const Case cases[] = {
      {"a folder's parent reference cutting the name", [](Session& s) { s.Save("sub/../x"); }},
      {"an Escape typed", [](Session& s) { s.Key("F2").Key("Escape").Text("x").Key("Enter"); }},
      {"a Tab typed", [](Session& s) { s.Key("F2").Text("YNb").Key("Tab").Key("Enter"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::ScratchDir dir;
    fs::create_directory(dir.File("sub"));
    const Loaded loaded = LoadFirst(dir);

    const EditorRun run = RunFailing(c.type);

    ExpectRejected(run, loaded, "Invalid file name!");
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir.Path()))
      names.push_back(fs::relative(entry.path(), dir.Path()).string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"EGAVGA.BGI", "LITT.CHR", "good.trk", "sub"}))
        << "no file is made";
  }
}

}  // namespace
