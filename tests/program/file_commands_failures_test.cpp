// Files and names that cannot be used: what the user is told, and that the editor, the map and the files
// on disk come through unharmed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/program/file_commands_fixture.h"

namespace {

using namespace track_files_test;
using support::ReadBytes;
using support::WriteBytes;
namespace fs = std::filesystem;

constexpr uint32_t kWhileMessageShows = 1000;  // after the end of the input, within the 3-second message

// Mounts made by this test process stay in a mount namespace of its own and go with it.
std::string PrivateMountsUnavailable() {
  static const std::string why = []() -> std::string {
    if (unshare(CLONE_NEWNS) != 0)
      return std::string("no mount namespace of its own: ") + std::strerror(errno);
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return std::string("mounts cannot be made private: ") + std::strerror(errno);
    }
    return {};
  }();
  return why;
}

// A tiny file system of its own: a tmpfs of a few pages, which can be filled up or made read-only.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& path) : path_(path) {
    why_ = PrivateMountsUnavailable();
    if (!why_.empty()) return;
    fs::create_directory(path);
    if (mount("tmpfs", path.c_str(), "tmpfs", 0, "size=16k") != 0) {
      why_ = std::string("cannot mount a tmpfs (not root?): ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  const std::string& Unavailable() const { return why_; }

  // Takes every free block; true when the disk is full afterwards.
  bool Fill() const {
    const int fd = open((path_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const std::string block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, block.data(), 1) > 0) {
    }
    const bool full = errno == ENOSPC;
    close(fd);
    return full;
  }

  bool MakeReadOnly() const {
    return mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::string path_;
  std::string why_;
  bool mounted_ = false;
};

// The user's map, loaded from a track before the command that fails.
struct Loaded {
  Terrain terrain = SampleTerrain(4);
  EditorRun baseline;  // the editor after the load alone
};

Loaded LoadFirst(const support::ScratchDir& dir) {
  Loaded loaded;
  WriteBytes(dir.File("good.trk"), TrackFile(loaded.terrain));
  loaded.baseline = RunEditor(Session().Load("good"));
  EXPECT_EQ(loaded.baseline.map, loaded.terrain);
  return loaded;
}

// What must hold after every rejected name: one beep over a cleared prompt area, then the message in
// light red while it shows, the editor still running with the I/O test on, the map and the screen as
// they were.
void ExpectRejected(const EditorRun& run, const Loaded& loaded, std::string_view message) {
  EXPECT_TRUE(run.StillRunning());
  EXPECT_TRUE(run.ioChecking);
  EXPECT_EQ(CountBeeps(run.outcome.tones), 1);
  ASSERT_EQ(run.outcome.screenshots.size(), 2u);
  EXPECT_TRUE(SamePromptArea(run.outcome.screenshots[0], PromptAreaWith({})))
      << "nothing shows while the beep sounds: no question, no \"Creating file...\", no message yet";
  EXPECT_TRUE(PromptAreaShows(run.outcome.screenshots[1], message, kErrorColor)) << message;
  EXPECT_EQ(run.map, loaded.terrain);
  EXPECT_TRUE(run.screen == loaded.baseline.screen) << "the grid and the prompt area are as they were";
}

// Runs the failing command after the load, then cancels the name asked again. Pictures are taken while
// the beep sounds (it begins at the command's last key, 50 ms before) and while the message shows.
EditorRun RunFailing(const std::function<void(Session&)>& failingCommand) {
  Session session;
  session.Load("good");
  failingCommand(session);
  const uint32_t beepSounds = session.Now();
  const uint32_t messageShows = session.Now() + kWhileMessageShows;
  session.AfterMessage().Name("");
  return RunEditor(session, {beepSounds, messageShows});
}

void MakePipe(const std::string& path) {
  ASSERT_EQ(mkfifo(path.c_str(), 0666), 0) << std::strerror(errno);
}

struct BadFile {
  const char* what;
  const char* typed;
  std::function<void(const support::ScratchDir&)> make;
};

// Makes the bad file after a first load, runs the command on its name, and expects the rejection with
// the map kept and a bad file that is a file left as it was. Then the case's own checks.
void ExpectBadFileRejected(const BadFile& c, const std::function<void(Session&, const char*)>& command,
                           const char* message,
                           const std::function<void(const support::ScratchDir&)>& afterwards = {}) {
  SCOPED_TRACE(c.what);
  support::ScratchDir dir;
  const Loaded loaded = LoadFirst(dir);
  c.make(dir);
  const bool isFile = fs::is_regular_file(dir.File("bad.trk"));
  const Bytes before = isFile ? ReadBytes(dir.File("bad.trk")) : Bytes{};

  const EditorRun run = RunFailing([&](Session& s) { command(s, c.typed); });

  ExpectRejected(run, loaded, message);
  if (isFile) {
    EXPECT_EQ(ReadBytes(dir.File("bad.trk")), before);
  }
  if (afterwards) afterwards(dir);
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

}  // namespace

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
