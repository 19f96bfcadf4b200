#pragma once
// Files and names that F1 and F2 cannot use, made to measure (a tiny disk of its own, a pipe, a track
// loaded first), and what must hold after each is rejected: the user is told, and the editor, the map
// and the files on disk come through unharmed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "tests/program/file_commands_fixture.h"

namespace file_commands_test {

namespace fs = std::filesystem;

inline constexpr uint32_t kWhileMessageShows =
    1000;  // after the end of the input, within the 3-second message

// Mounts made by this test process stay in a mount namespace of its own and go with it.
inline std::string PrivateMountsUnavailable() {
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

inline Loaded LoadFirst(const support::ScratchDir& dir) {
  Loaded loaded;
  WriteBytes(dir.File("good.trk"), TrackFile(loaded.terrain));
  loaded.baseline = RunEditor(Session().Load("good"));
  EXPECT_EQ(loaded.baseline.map, loaded.terrain);
  return loaded;
}

// What must hold after every rejected name: one beep over a cleared prompt area, then the message in
// light red while it shows, the editor still running with the I/O test on, the map and the screen as
// they were.
inline void ExpectRejected(const EditorRun& run, const Loaded& loaded, std::string_view message) {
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
inline EditorRun RunFailing(const std::function<void(Session&)>& failingCommand) {
  Session session;
  session.Load("good");
  failingCommand(session);
  const uint32_t beepSounds = session.Now();
  const uint32_t messageShows = session.Now() + kWhileMessageShows;
  session.AfterMessage().Name("");
  return RunEditor(session, {beepSounds, messageShows});
}

inline void MakePipe(const std::string& path) {
  ASSERT_EQ(mkfifo(path.c_str(), 0666), 0) << std::strerror(errno);
}

struct BadFile {
  const char* what;
  const char* typed;
  std::function<void(const support::ScratchDir&)> make;
};

// Makes the bad file after a first load, runs the command on its name, and expects the rejection with
// the map kept and a bad file that is a file left as it was. Then the case's own checks.
inline void ExpectBadFileRejected(const BadFile& c, const std::function<void(Session&, const char*)>& command,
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

}  // namespace file_commands_test
