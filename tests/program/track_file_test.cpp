// The track file module on its own: names found as DOS found them, what a rewrite keeps of the file it
// replaces, the files it writes in place, new tracks that never take another file's place, and when it
// tells the host that files changed.
#include "app/track_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hosts/headless/script_host.h"
#include "platform/disk_files.h"
#include "tests/program/file_commands_fixture.h"

namespace {

using namespace file_commands_test;
using support::ReadBytes;
using support::WriteBytes;
using track_file::Failure;
namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

Bytes WithTerrain(Bytes file, const Terrain& terrain) {
  if (file.size() < static_cast<std::size_t>(kTerrainEnd + 1)) file.resize(kTerrainEnd + 1, 0);
  std::copy(terrain.begin(), terrain.end(), file.begin() + kTerrainStart);
  return file;
}

// A name, and what the module says of it.
struct NamedFailure {
  const char* name;
  Failure failure;
};

ino_t Inode(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_ino;
}

TEST(TrackFileNames, AreFoundAsDosFoundThem) {
  support::ScratchDir dir;
  for (const char* name : {"TRACK05.TRK", "Loop.trk", "LOOP.TRK", "a.TRK", "A.trk"})
    WriteBytes(dir.File(name), {});
  fs::create_directory(dir.File("TRACKS"));
  WriteBytes(dir.File("TRACKS/T1.TRK"), {});
  struct Case {
    std::string typed, found;
  };
  const Case cases[] = {
      {"track05.trk", "TRACK05.TRK"},
      {"TRACK05.trk", "TRACK05.TRK"},
      {"TRACK05.TRK", "TRACK05.TRK"},
      {"./Track05.trk", "./TRACK05.TRK"},
      {"Loop.trk", "Loop.trk"},  // an exact match wins over the other one
      {"LOOP.TRK", "LOOP.TRK"},
      {"loop.trk", "loop.trk"},  // two candidates and no exact one: as typed
      {"a.trk", "a.trk"},
      {"tracks/t1.trk", "TRACKS/T1.TRK"},  // each folder on the way too
      {"tracks//t1.trk", "TRACKS//T1.TRK"},
      {dir.Path() + "/tracks/t1.trk", dir.Path() + "/TRACKS/T1.TRK"},
      {"tracks/new.trk", "TRACKS/new.trk"},  // a new file in a folder that is there
      {"none/track05.trk", "none/track05.trk"},
      {"track05.trk/x.trk", "TRACK05.TRK/x.trk"},
      {"../" + fs::path(dir.Path()).filename().string() + "/track05.trk",
       "../" + fs::path(dir.Path()).filename().string() + "/TRACK05.TRK"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(track_file::Resolve(c.typed), c.found) << c.typed;
}

TEST(TrackFileReading, TakesAllNineHundredBytesOrLeavesTheTerrain) {
  support::ScratchDir dir;
  const auto terrain = SampleTerrain(3);
  WriteBytes(dir.File("whole.trk"), WithTerrain(PatternFile(1801, 1), terrain));
  WriteBytes(dir.File("short.trk"), PatternFile(1800, 1));
  fs::create_directory(dir.File("folder.trk"));
  const NamedFailure cases[] = {{"short.trk", Failure::TooShort},
                                {"folder.trk", Failure::NotAFile},
                                {"missing.trk", Failure::NotFound},
                                {"none/x.trk", Failure::NotFound},
                                {"whole.trk", Failure::None}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = SampleTerrain(9);
    EXPECT_EQ(track_file::ReadTerrain(c.name, read), c.failure);
    EXPECT_EQ(read, c.failure == Failure::None ? terrain : SampleTerrain(9));
  }
}

// A symbolic link stays a link to where it pointed; the file there is replaced by one with its bytes
// around the new terrain, its permission bits, and its owner and group.
TEST(TrackFileRewrite, ReplacesTheFileALinkPointsToKeepingItsModeAndOwner) {
  support::ScratchDir dir;
  fs::create_directory(dir.File("real"));
  const Bytes old = PatternFile(2500, 7);
  WriteBytes(dir.File("real/target.trk"), old);
  ASSERT_EQ(chmod(dir.File("real/target.trk").c_str(), 0640), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(dir.File("real/target.trk").c_str(), 1234, 2345), 0);
  }
  fs::create_symlink("real/target.trk", dir.File("link.trk"));

  EXPECT_EQ(track_file::RewriteTerrain("link.trk", SampleTerrain(5)), Failure::None);

  EXPECT_TRUE(fs::is_symlink(dir.File("link.trk")));
  EXPECT_EQ(fs::read_symlink(dir.File("link.trk")), "real/target.trk");
  EXPECT_EQ(ReadBytes(dir.File("real/target.trk")), WithTerrain(old, SampleTerrain(5)));
  struct stat st {};
  ASSERT_EQ(stat(dir.File("real/target.trk").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 2345u);
  }
  EXPECT_EQ(fs::directory_iterator(dir.File("real"))->path().filename(), "target.trk") << "nothing else";
}

// A track with a second name keeps both: written where it is, both names show the new terrain.
TEST(TrackFileRewrite, WritesAHardLinkedTrackInPlace) {
  support::ScratchDir dir;
  const Bytes old = PatternFile(1200, 2);
  WriteBytes(dir.File("one.trk"), old);
  fs::create_hard_link(dir.File("one.trk"), dir.File("two.trk"));
  const ino_t inode = Inode(dir.File("one.trk"));

  EXPECT_EQ(track_file::RewriteTerrain("one.trk", SampleTerrain(6)), Failure::None);

  EXPECT_EQ(Inode(dir.File("one.trk")), inode);
  EXPECT_EQ(ReadBytes(dir.File("two.trk")), WithTerrain(old, SampleTerrain(6)));
}

// A writable track in a folder where this user may make no file: written in place. Root may write any
// folder, so the rewrite runs as nobody then.
TEST(TrackFileRewrite, WritesInPlaceWhereNoNewFileMayBeMade) {
  support::ScratchDir dir;
  fs::create_directory(dir.File("locked"));
  const std::string track = dir.File("locked/track.trk");
  const Bytes old = PatternFile(kNewTrackFileBytes, 4);
  WriteBytes(track, old);
  const ino_t inode = Inode(track);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(track.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
  }
  ASSERT_EQ(chmod(dir.File("locked").c_str(), 0555), 0);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (root && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(100);
    _exit(static_cast<int>(track_file::RewriteTerrain(track, SampleTerrain(8))));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 100) << "cannot become nobody";
  EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(Failure::None));

  EXPECT_EQ(ReadBytes(track), WithTerrain(old, SampleTerrain(8)));
  EXPECT_EQ(Inode(track), inode);
}

// A new track never takes the place of anything that has its name, and leaves no file when it fails.
TEST(TrackFileCreate, NeverReplacesWhatIsThere) {
  support::ScratchDir dir;
  const Bytes other = PatternFile(300, 5);
  WriteBytes(dir.File("taken.trk"), other);
  fs::create_symlink("gone.trk", dir.File("dangling.trk"));
  fs::create_directory(dir.File("folder.trk"));
  const NamedFailure cases[] = {{"taken.trk", Failure::Exists},
                                {"dangling.trk", Failure::Exists},
                                {"folder.trk", Failure::Exists},
                                {"none/new.trk", Failure::NotFound}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(track_file::CreateTrack(c.name, SampleTerrain(1)), c.failure);
  }
  EXPECT_EQ(ReadBytes(dir.File("taken.trk")), other);
  EXPECT_FALSE(fs::exists(dir.File("gone.trk")));
  EXPECT_FALSE(fs::exists(dir.File("none")));

  // Even when the name is taken after the check: the last step gives the name only while it is free.
  WriteBytes(dir.File("hidden"), PatternFile(10, 1));
  EXPECT_EQ(disk::PlaceNew(dir.File("hidden"), dir.File("taken.trk")), EEXIST);
  EXPECT_EQ(ReadBytes(dir.File("taken.trk")), other);
  EXPECT_TRUE(fs::exists(dir.File("hidden")));
}

TEST(TrackFileCreate, MakesTheWholeTrackWithTheModeOfANewFile) {
  support::ScratchDir dir;
  const mode_t mask = umask(022);
  const Failure made = track_file::CreateTrack("new.trk", SampleTerrain(2));
  umask(mask);

  EXPECT_EQ(made, Failure::None);
  Bytes expected(kNewTrackFileBytes, 0);
  expected[kNewTrackFileMarker] = 1;
  EXPECT_EQ(ReadBytes(dir.File("new.trk")), WithTerrain(expected, SampleTerrain(2)));
  EXPECT_EQ(fs::status(dir.File("new.trk")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.Path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"EGAVGA.BGI", "LITT.CHR", "new.trk"}));
}

using Folder = std::map<std::string, std::vector<uint8_t>>;

Folder FolderNow() {
  Folder folder;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    folder[entry.path().filename().string()] = support::ReadBytes(entry.path().string());
  }
  return folder;
}

// A host that keeps the disk elsewhere (the web page's browser storage) saves it when told that files
// changed. Whichever way the track file module writes, it tells the host after its last change, so that
// what the host saves is what the disk holds; a read, or a save that writes nothing, tells nothing.
TEST(TrackFile, TellsTheHostAfterItsLastChangeAndNeverForNothing) {
  support::ScratchDir dir(false);
  Terrain terrain{};
  terrain.fill(5);
  Terrain read{};
  support::WriteBytes("linked.trk", std::vector<uint8_t>(kNewTrackFileBytes, 7));
  ASSERT_EQ(link("linked.trk", "second name.trk"), 0);  // a file of two names is written in place

  struct Case {
    const char* what;
    std::function<Failure()> op;
    Failure result;
    bool told;
  };
  const std::vector<Case> cases = {
      {"a new track", [&] { return track_file::CreateTrack("new.trk", terrain); }, Failure::None, true},
      {"a new track over a taken name", [&] { return track_file::CreateTrack("new.trk", terrain); },
       Failure::Exists, false},
      {"a rewrite by a hidden file renamed over the track",
       [&] {
         terrain.fill(9);
         return track_file::RewriteTerrain("new.trk", terrain);
       },
       Failure::None, true},
      {"a rewrite in place", [&] { return track_file::RewriteTerrain("linked.trk", terrain); }, Failure::None,
       true},
      {"a rewrite of no file", [&] { return track_file::RewriteTerrain("missing.trk", terrain); },
       Failure::NotFound, false},
      {"a read", [&] { return track_file::ReadTerrain("new.trk", read); }, Failure::None, false},
  };
  for (const Case& c : cases) {
    Folder lastTold;
    bool told = false;
    script::WatchFilesChanged([&] {
      lastTold = FolderNow();
      told = true;
    });
    EXPECT_EQ(c.op(), c.result) << c.what;
    script::WatchFilesChanged({});
    EXPECT_EQ(told, c.told) << c.what;
    if (told) {
      EXPECT_EQ(lastTold, FolderNow()) << c.what << ": the disk changed after the host was told";
    }
  }
}

}  // namespace

namespace {

uint64_t AllocatedBytes(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0);
  return static_cast<uint64_t>(st.st_blocks) * 512;
}

// A 2 GiB sparse track (truncate -s 2G) and a track of a few data blocks far apart: the rewrite takes
// no more room than the terrain's block, the holes stay holes, and every byte reads as before but the
// terrain's.
TEST(TrackFile, ALargeOrSparseTrackIsRewrittenWithItsHolesKept) {
  constexpr uint64_t kFewBlocks = 64 * 1024;
  struct Case {
    const char* what;
    uint64_t length;
    std::vector<uint64_t> dataAt;  // where a block of data lies
  };
  const Case cases[] = {
      {"2 GiB of nothing", uint64_t{2} << 30, {}},
      {"data here and there in 64 MiB",
       uint64_t{64} << 20,
       {0, uint64_t{8} << 20, (uint64_t{64} << 20) - 4096}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::ScratchDir dir;
    const std::string track = dir.File("x.trk");
    {
      std::FILE* file = std::fopen(track.c_str(), "wb");
      ASSERT_NE(file, nullptr);
      std::fclose(file);
    }
    fs::resize_file(track, c.length);
    const Bytes block = PatternFile(4096, 5);
    {
      disk::Handle file;
      ASSERT_EQ(disk::Open(track, disk::Mode::ReadWrite, file), 0);
      for (const uint64_t at : c.dataAt) ASSERT_EQ(disk::WriteAt(file, at, block), 0);
    }
    const uint64_t before = AllocatedBytes(track);

    ASSERT_EQ(track_file::RewriteTerrain(track, SampleTerrain(6)), Failure::None);

    EXPECT_EQ(fs::file_size(track), c.length);
    EXPECT_LE(AllocatedBytes(track), before + kFewBlocks) << "from " << before;
    Terrain read{};
    ASSERT_EQ(track_file::ReadTerrain(track, read), Failure::None);
    EXPECT_EQ(read, SampleTerrain(6));
    disk::Handle file;
    ASSERT_EQ(disk::Open(track, disk::Mode::Read, file), 0);
    for (const uint64_t at : c.dataAt) {
      if (at < static_cast<uint64_t>(kNewTrackFileBytes)) continue;
      Bytes there(block.size());
      std::size_t got = 0;
      ASSERT_EQ(disk::ReadAt(file, at, there, got), 0);
      EXPECT_EQ(there, block) << "the data at " << at;
    }
  }
}

}  // namespace

namespace {

void AgeBy(const std::string& path, std::chrono::seconds age) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

// What the next save or load of track.trk removes beside it, and what it must leave: a hidden file is
// taken only when it is of that track's saves, older than a few seconds and held by no live save.
TEST(TrackFile, LeftoversOfDeadSavesAreRemovedAndNothingElse) {
  using std::chrono::seconds;
  struct Case {
    const char* what;
    const char* name;
    seconds age;
    bool locked;
    bool removed;
  };
  const Case cases[] = {
      {"a rewrite's, a minute old", ".track.trk.saving-a1b2c3", seconds(60), false, true},
      {"a new track's, a minute old", ".track.trk.saving-new-a1b2c3", seconds(60), false, true},
      {"one just made", ".track.trk.saving-a1b2c3", seconds(0), false, false},
      {"one a live save holds", ".track.trk.saving-a1b2c3", seconds(60), true, false},
      {"another track's", ".other.trk.saving-a1b2c3", seconds(60), false, false},
      {"a name of another program", ".track.trk.saving-A1B2C3", seconds(60), false, false},
      {"a name of another program", ".track.trk.saving-a1b2c3.txt", seconds(60), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + c.name);
    support::ScratchDir dir;
    const std::string track = dir.File("track.trk"), hidden = dir.File(c.name);
    WriteBytes(track, TrackFile(SampleTerrain(1)));
    WriteBytes(hidden, TrackFile(SampleTerrain(2)));
    AgeBy(hidden, c.age);
    const int holder = open(hidden.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    if (c.locked) {
      ASSERT_EQ(flock(holder, LOCK_EX), 0);
    }

    Terrain read{};
    EXPECT_EQ(track_file::ReadTerrain(track, read), Failure::None);

    EXPECT_EQ(fs::exists(hidden), !c.removed);
    EXPECT_EQ(ReadBytes(track), TrackFile(SampleTerrain(1)));
    close(holder);
  }
}

// A new track cut short by a save that died goes with that save's hidden file; a short file that is not
// the save's stays.
TEST(TrackFile, AShortNewTrackGoesOnlyWithTheHiddenFileOfTheSaveThatMadeIt) {
  using std::chrono::seconds;
  Bytes whole(kNewTrackFileBytes, 0);
  whole[kNewTrackFileMarker] = 1;
  const auto terrain = SampleTerrain(3);
  std::copy(terrain.begin(), terrain.end(), whole.begin() + kTerrainStart);
  struct Case {
    const char* what;
    Bytes track;
    seconds trackAge;  // the hidden file is 60 s old
    bool removed;
  };
  const Case cases[] = {
      {"empty, made after the hidden file", {}, seconds(0), true},
      {"the first 1000 bytes", Bytes(whole.begin(), whole.begin() + 1000), seconds(0), true},
      {"older than the hidden file", {}, seconds(3600), false},
      {"of other bytes", Bytes(1000, 5), seconds(0), false},
      {"whole", whole, seconds(0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::ScratchDir dir;
    const std::string track = dir.File("new.trk"), hidden = dir.File(".new.trk.saving-new-zz9zz9");
    WriteBytes(hidden, whole);
    AgeBy(hidden, seconds(60));
    WriteBytes(track, c.track);
    AgeBy(track, c.trackAge);

    track_file::RemoveLeftovers(track);

    EXPECT_FALSE(fs::exists(hidden));
    EXPECT_EQ(fs::exists(track), !c.removed);
  }
}

}  // namespace
