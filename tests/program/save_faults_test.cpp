// Saves under faults, the whole editor run as a process through brekko-script: each system call of
// a save failing in turn (strace's fault injection), the editor killed at each of them in turn, and a
// file-size limit. The track afterwards is exactly the old one or exactly the new one (a new track: none,
// or the whole of it); a failure is told with "Error writing file!" and the editor goes on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "tests/program/file_commands_fixture.h"

namespace {

using namespace file_commands_test;
using support::ReadBytes;
using support::WriteBytes;
namespace fs = std::filesystem;

constexpr const char* kTrack = "track.trk";
constexpr const char* kHiddenPrefix = ".track.trk.saving-";
constexpr uint32_t kIntoTheMessageMs = 1000;  // after the last key of the save: the message shows

// A rewrite of an old track, or a new track, with the empty map of a fresh editor.
struct SaveKind {
  const char* what;
  bool rewrite;
  bool hardLinked = false;  // the track has a second name, so it is written in place
  int bit = 0;              // for the faults that apply to it
  bool noPlacing = false;   // a file system that can neither rename without replacing nor link
};
constexpr SaveKind kRewrite{"a rewrite", true, false, 1};
constexpr SaveKind kNewTrack{"a new track", false, false, 2};
constexpr SaveKind kInPlace{"a hard-linked track written in place", true, true, 4};
constexpr SaveKind kNewTrackMadeInPlace{"a new track made under its name", false, false, 8, true};

// strace's faults that make a file system of neither renameat2's RENAME_NOREPLACE nor link.
const std::vector<std::string> kNoPlacing = {"-e", "inject=renameat2:error=EINVAL", "-e",
                                             "inject=link:error=EPERM"};
constexpr const char* kSecondName = "link.trk";

Bytes OldTrack() {
  return TrackFile(SampleTerrain(4));
}

Bytes NewContents(const SaveKind& kind) {
  if (kind.rewrite) {
    Bytes bytes = OldTrack();
    std::fill(bytes.begin() + kTerrainStart, bytes.begin() + kTerrainEnd + 1, 0);
    return bytes;
  }
  Bytes bytes(kNewTrackFileBytes, 0);
  bytes[kNewTrackFileMarker] = 1;
  return bytes;
}

// F2, the name and (for a rewrite) y; then, well after the message, Enter for no name and F3, y. Ends
// with exit code 0 whether the save went through or was reported.
struct SaveScript {
  std::string text;
  uint32_t messageAtMs = 0;
};

SaveScript ScriptFor(const SaveKind& kind) {
  SaveScript script;
  script.text = "wait 100\nkey F2\nwait 50\ntext track\nkey Enter\n";
  uint32_t lastKeyMs = 150;
  if (kind.rewrite) {
    script.text += "wait 50\ntext y\n";
    lastKeyMs += 50;
  }
  script.text += "wait 4000\nkey Enter\nwait 50\nkey F3\nwait 50\ntext y\n";
  script.messageAtMs = lastKeyMs + kIntoTheMessageMs;
  return script;
}

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// Why strace cannot be used here, or nothing.
const std::string& StraceUnavailable() {
  static const std::string why = []() -> std::string {
    const std::string strace = FindProgram("strace");
    if (strace.empty()) return "strace is not installed";
    const std::string err = (fs::temp_directory_path() / "brekko-strace-check.txt").string();
    const int code = support::RunChild({strace, "-qq", "-o", "/dev/null", "/bin/true"}, "/dev/null", err);
    const std::string said = support::ReadText(err);
    fs::remove(err);
    if (code != 0) return "strace cannot trace here: " + said;
    return {};
  }();
  return why;
}

struct Finished {
  int exitCode = -1;
  std::string out, log;
  machine::PagePixels page{};
  bool pageWritten = false;
};

// The save of kind in the current folder, under strace with the given options when there are any. The
// page goes to standard output after the console's lines, through a pipe, which the file-size limit
// does not reach.
Finished RunSave(const SaveKind& kind, const std::vector<std::string>& straceOptions,
                 support::ChildLimits limits = {}) {
  const SaveScript script = ScriptFor(kind);
  WriteBytes("session.txt", Bytes(script.text.begin(), script.text.end()));
  std::vector<std::string> argv;
  if (!straceOptions.empty()) {
    // LeakSanitizer cannot work in a traced process (in the sanitizers' build): it is left out there.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string noLeakCheck = std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0";
    argv = {FindProgram("strace"), "-qq", "-y", "-o", "strace.log", "-E", noLeakCheck};
    argv.insert(argv.end(), straceOptions.begin(), straceOptions.end());
  }
  if (kind.noPlacing && !straceOptions.empty()) argv.insert(argv.end(), kNoPlacing.begin(), kNoPlacing.end());
  const std::vector<std::string> editor = {support::BuildDir() + "/brekko-script", "--page-at",
                                           std::to_string(script.messageAtMs), "/dev/stdout", "session.txt"};
  argv.insert(argv.end(), editor.begin(), editor.end());

  Finished finished;
  std::string out;
  finished.exitCode = support::RunChild(argv, "", "err.txt", limits, &out);
  finished.log = straceOptions.empty() ? "" : support::ReadText("strace.log");
  finished.pageWritten = out.size() >= finished.page.size();
  if (finished.pageWritten) {
    const std::size_t console = out.size() - finished.page.size();
    std::copy(out.begin() + static_cast<std::ptrdiff_t>(console), out.end(), finished.page.begin());
    finished.out = out.substr(0, console);
  }
  return finished;
}

// The folder as the save found it: the editor's files, and the old track for a rewrite.
void Prepare(const SaveKind& kind) {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name == kTrack || name == kSecondName || name.starts_with(".")) fs::remove(entry.path(), ignored);
  }
  if (kind.rewrite) WriteBytes(kTrack, OldTrack());
  if (kind.hardLinked) fs::create_hard_link(kTrack, kSecondName);
}

// The names of the save's hidden files in the current folder.
std::vector<std::string> HiddenFiles() {
  std::vector<std::string> hidden;
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".")) hidden.push_back(name);
  }
  return hidden;
}

// The hidden files made a minute older, as if the save that left them had died a minute ago.
void AgeHiddenFiles() {
  for (const std::string& name : HiddenFiles())
    fs::last_write_time(name, fs::file_time_type::clock::now() - std::chrono::minutes(1));
}

// The next save of the same track, a minute after: it leaves no hidden file and a whole track.
void ExpectTheNextSaveTidies(const SaveKind& kind) {
  AgeHiddenFiles();
  const Finished next = RunSave(fs::exists(kTrack) ? kRewrite : kNewTrack, {});
  EXPECT_EQ(next.exitCode, 0) << next.out;
  EXPECT_EQ(HiddenFiles(), std::vector<std::string>{}) << "after the next save";
  EXPECT_EQ(fs::exists(kTrack) ? ReadBytes(kTrack) : Bytes{}, NewContents(kind)) << "after the next save";
}

// One system call of a strace log.
struct Call {
  std::string name;
  int ordinal = 0;  // 1 for the first call of that name
  std::string line;
};

std::vector<Call> CallsIn(const std::string& log) {
  std::vector<Call> calls;
  std::map<std::string, int> seen;
  std::stringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t paren = line.find('(');
    if (line.starts_with("+++") || line.starts_with("---") || paren == std::string::npos) continue;
    Call call{line.substr(0, paren), 0, line};
    call.ordinal = ++seen[call.name];
    calls.push_back(call);
  }
  return calls;
}

// The first call named name whose line holds needle; nullptr when there is none.
const Call* FirstCall(const std::vector<Call>& calls, const std::string& name, const std::string& needle) {
  for (const auto& call : calls) {
    if (call.name == name && call.line.find(needle) != std::string::npos) return &call;
  }
  return nullptr;
}

// The run's start-up and the save, with every call logged: where each call of the save stands.
std::vector<Call> DryRun(const SaveKind& kind) {
  Prepare(kind);
  const Finished dry = RunSave(kind, {"-e", "trace=all"});
  EXPECT_EQ(dry.exitCode, 0) << dry.log;
  EXPECT_EQ(ReadBytes(kTrack), NewContents(kind)) << "the save goes through without faults";
  return CallsIn(dry.log);
}

struct Fault {
  const char* what;
  const char* call;    // as strace names it
  const char* needle;  // what the call's line holds; FOLDER stands for the folder's own descriptor
  const char* inject;  // strace's fault, without the call and the ordinal
  int kinds;           // the bits of the saves it applies to
};

// Each system call of a save fails in turn: the old track is byte for byte as it was (for a new track,
// there is none), no hidden file is left, and the editor says "Error writing file!" and goes on. A
// track written in place gets its old bytes back when the write or the flush fails.
TEST(SaveUnderFaults, EveryFailingCallLeavesTheOldTrackAndIsReported) {
  if (!StraceUnavailable().empty()) GTEST_SKIP() << StraceUnavailable();
  constexpr int kBoth = kRewrite.bit | kNewTrack.bit;
  const Fault faults[] = {
      {"the hidden file cannot be made", "openat", ".saving-", "error=EIO", kBoth},
      {"a short write", "pwrite64", ".saving-", "retval=100", kBoth},
      {"a failing write", "pwrite64", ".saving-", "error=EIO", kBoth},
      {"a full disk", "pwrite64", ".saving-", "error=ENOSPC", kBoth},
      {"the permission bits cannot be set", "fchmod", ".saving-", "error=EPERM", kRewrite.bit},
      {"the file's flush", "fsync", ".saving-", "error=EIO", kBoth},
      {"the close", "close", ".saving-", "error=EIO", kBoth},
      {"the rename", "renameat2", ".saving-", "error=EIO", kBoth},
      {"the folder's flush", "fsync", "FOLDER", "error=EIO", kBoth},
      {"a short write", "pwrite64", "/track.trk>", "retval=100", kInPlace.bit},
      {"a failing write", "pwrite64", "/track.trk>", "error=EIO", kInPlace.bit},
      {"the flush after the write", "fsync", "/track.trk>", "error=EIO", kInPlace.bit},
  };
  support::ScratchDir dir;
  const std::string folder = "<" + fs::canonical(dir.Path()).string() + ">)";  // the folder's own
  for (const SaveKind& kind : {kRewrite, kNewTrack, kInPlace}) {
    const std::vector<Call> calls = DryRun(kind);
    for (const Fault& fault : faults) {
      if ((fault.kinds & kind.bit) == 0) continue;
      SCOPED_TRACE(std::string(kind.what) + ", " + fault.what);
      const std::string needle = std::string(fault.needle) == "FOLDER" ? folder : fault.needle;
      const Call* target = FirstCall(calls, fault.call, needle);
      ASSERT_NE(target, nullptr) << "the save makes no such call";
      Prepare(kind);

      const Finished run = RunSave(kind, {"-e", std::string("inject=") + fault.call + ":" + fault.inject +
                                                    ":when=" + std::to_string(target->ordinal)});

      const std::vector<Call> traced = CallsIn(run.log);
      const Call* hit = FirstCall(traced, fault.call, needle);
      ASSERT_TRUE(hit && hit->line.find("(INJECTED)") != std::string::npos) << "the fault missed:\n"
                                                                            << run.log;
      EXPECT_EQ(run.exitCode, 0) << run.out;
      ASSERT_TRUE(run.pageWritten);
      EXPECT_TRUE(PromptAreaShows(run.page, "Error writing file!", kErrorColor));
      if (kind.rewrite) {
        EXPECT_EQ(ReadBytes(kTrack), OldTrack());
      } else {
        EXPECT_FALSE(fs::exists(kTrack));
      }
      if (kind.hardLinked) {
        EXPECT_TRUE(fs::equivalent(kTrack, kSecondName)) << "both names are still the one file";
      }
      EXPECT_EQ(HiddenFiles(), std::vector<std::string>{});
    }
  }
}

// Faults after which the save went through, or is made another way: the message each now gets, and the
// track and hidden files as they then are. A hidden file that could not be removed is empty, and the
// next save removes it.
TEST(SaveUnderFaults, FaultsTheSaveGetsPastAreToldAsTheyEnd) {
  if (!StraceUnavailable().empty()) GTEST_SKIP() << StraceUnavailable();
  struct Case {
    const char* what;
    SaveKind kind;
    std::vector<std::string> faults;
    const char* message;  // nullptr: none, the prompt area is clear
    std::size_t emptyHiddenFiles;
  };
  const Case cases[] = {
      {"the folder's flush after a rename with no exchange",
       kRewrite,
       {"-e", "inject=renameat2:error=EINVAL", "-e", "inject=fsync:error=EIO:when=2"},
       "Saved; sync failed!",
       0},
      {"a new track on a file system of neither exclusive rename nor link",
       kNewTrackMadeInPlace,
       {},
       nullptr,
       0},
      {"the removal of the hidden file holding the old track",
       kRewrite,
       {"-e", "inject=unlink:error=EIO"},
       nullptr,
       1},
  };
  support::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare(c.kind);
    std::vector<std::string> options = {"-e", "trace=all"};
    options.insert(options.end(), c.faults.begin(), c.faults.end());

    const Finished run = RunSave(c.kind, options);

    ASSERT_NE(run.log.find("(INJECTED)"), std::string::npos) << run.log;
    EXPECT_EQ(run.exitCode, 0) << run.out;
    ASSERT_TRUE(run.pageWritten);
    if (c.message) {
      EXPECT_TRUE(PromptAreaShows(run.page, c.message, kErrorColor)) << c.message;
    } else {
      EXPECT_TRUE(SamePromptArea(run.page, PromptAreaWith({}))) << "no message";
    }
    EXPECT_EQ(ReadBytes(kTrack), NewContents(c.kind)) << "the track has the new terrain";
    const std::vector<std::string> hidden = HiddenFiles();
    ASSERT_EQ(hidden.size(), c.emptyHiddenFiles);
    for (const std::string& name : hidden) EXPECT_EQ(fs::file_size(name), 0u) << name;
    ExpectTheNextSaveTidies(c.kind);
  }
}

// A sparse track of 1 MiB whose copy finds no room (the file system's clone missing, its copy failing
// for want of space): the terrain is written in place, once, and the file keeps its length.
TEST(SaveUnderFaults, ASparseTrackWithNoRoomForACopyIsWrittenInPlace) {
  if (!StraceUnavailable().empty()) GTEST_SKIP() << StraceUnavailable();
  support::ScratchDir dir;
  Prepare(kNewTrack);
  constexpr std::size_t kLength = 1 << 20;
  WriteBytes(kTrack, OldTrack());
  fs::resize_file(kTrack, kLength);

  const Finished run = RunSave(kRewrite, {"-e", "trace=all", "-e", "inject=ioctl:error=EOPNOTSUPP", "-e",
                                          "inject=copy_file_range:error=ENOSPC"});

  ASSERT_NE(run.log.find("copy_file_range("), std::string::npos) << "the copy was tried:\n" << run.log;
  EXPECT_EQ(run.exitCode, 0) << run.out;
  ASSERT_TRUE(run.pageWritten);
  EXPECT_TRUE(SamePromptArea(run.page, PromptAreaWith({}))) << "no message";
  Bytes expected = NewContents(kRewrite);
  expected.resize(kLength, 0);
  EXPECT_EQ(ReadBytes(kTrack), expected);
  EXPECT_EQ(HiddenFiles(), std::vector<std::string>{});
}

// The existence test's open fails although the track is there (too many open files, a disk error, an
// interrupted call): F2 takes the name for a new one, finds it taken and refuses it. The track is never
// emptied or replaced.
TEST(SaveUnderFaults, AnExistingTrackThatCannotBeOpenedIsNeverEmptied) {
  if (!StraceUnavailable().empty()) GTEST_SKIP() << StraceUnavailable();
  support::ScratchDir dir;
  const std::string probe = "\"track.trk\", O_RDWR|O_CLOEXEC";
  for (const char* error : {"EMFILE", "EIO", "EINTR", "ENFILE"}) {
    SCOPED_TRACE(error);
    Prepare(kRewrite);
    const std::vector<Call> calls = CallsIn(RunSave(kNewTrack, {"-e", "trace=all"}).log);
    const Call* target = FirstCall(calls, "openat", probe);
    ASSERT_NE(target, nullptr);
    Prepare(kRewrite);

    const Finished run = RunSave(kNewTrack, {"-e", "inject=openat:error=" + std::string(error) +
                                                       ":when=" + std::to_string(target->ordinal)});

    ASSERT_NE(run.log.find("(INJECTED)"), std::string::npos) << run.log;
    EXPECT_EQ(run.exitCode, 0) << run.out;
    ASSERT_TRUE(run.pageWritten);
    EXPECT_TRUE(PromptAreaShows(run.page, "Invalid file name!", kErrorColor));
    EXPECT_EQ(ReadBytes(kTrack), OldTrack());
    EXPECT_EQ(HiddenFiles(), std::vector<std::string>{});
  }
}

// The editor killed at each system call of a save in turn, from the making of the hidden file to its
// removal: the track is exactly the old one or exactly the new one (a new track: none, or all of it),
// and what a kill leaves beside it is a hidden file named for the save, never a track file. A new track
// made under its own name may be left short. The next save of the track leaves no hidden file and the
// whole track.
TEST(SaveUnderFaults, AKillAtAnyMomentLeavesTheOldTrackOrTheNewOne) {
  if (!StraceUnavailable().empty()) GTEST_SKIP() << StraceUnavailable();
  support::ScratchDir dir;
  const std::string folder = "<" + fs::canonical(dir.Path()).string() + ">";
  for (const SaveKind& kind : {kRewrite, kNewTrack, kNewTrackMadeInPlace}) {
    SCOPED_TRACE(kind.what);
    const std::vector<Call> calls = DryRun(kind);
    // From the making of the hidden file to the folder's flush that ends the save, and one call after.
    std::size_t first = calls.size(), last = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].line.find(".saving-") == std::string::npos) continue;
      first = std::min(first, i);
      last = i;
    }
    ASSERT_LT(first, last);
    while (last + 1 < calls.size() && calls[last + 1].line.find(folder) != std::string::npos) ++last;
    last = std::min(last + 1, calls.size() - 1);
    bool sawOld = false, sawNew = false;
    for (std::size_t i = first; i <= last; ++i) {
      // Those calls fail by the file system's own faults here.
      if (kind.noPlacing && (calls[i].name == "renameat2" || calls[i].name == "link")) continue;
      SCOPED_TRACE("killed at " + calls[i].line);
      Prepare(kind);
      const Finished run = RunSave(
          kind, {"-e", "inject=" + calls[i].name + ":signal=KILL:when=" + std::to_string(calls[i].ordinal)});
      ASSERT_NE(run.log.find("+++ killed by SIGKILL"), std::string::npos) << run.log;

      const bool there = fs::exists(kTrack);
      const Bytes after = there ? ReadBytes(kTrack) : Bytes{};
      const bool old = kind.rewrite ? after == OldTrack() : !there;
      const bool saved = there && after == NewContents(kind);
      const bool cutShort = kind.noPlacing && there && after.size() < NewContents(kind).size() &&
                            std::equal(after.begin(), after.end(), NewContents(kind).begin());
      EXPECT_TRUE(old || saved || cutShort) << "the track is " << after.size() << " bytes of neither";
      sawOld = sawOld || old;
      sawNew = sawNew || saved;
      for (const std::string& name : HiddenFiles()) {
        EXPECT_TRUE(name.starts_with(kHiddenPrefix) && !name.ends_with(".trk")) << name;
      }
      ExpectTheNextSaveTidies(kind);
    }
    EXPECT_TRUE(sawOld && sawNew) << "the kills span the moment the new track takes the old one's place";
  }
}

// Over a file-size limit (ulimit -f) the system would end the editor with SIGXFSZ, at the first write
// that begins past the limit; a write that reaches past it comes out short. Either is reported instead,
// and the old track, or no track, is there.
TEST(SaveUnderFaults, FileSizeLimitIsAWriteError) {
  struct Case {
    const char* what;
    SaveKind kind;
    std::size_t oldLength;  // of the old track, for a rewrite
    long limit;
  };
  const Case cases[] = {
      {"a rewrite reaching past the limit", kRewrite, kNewTrackFileBytes, 1024},
      {"a new track reaching past the limit", kNewTrack, 0, 1024},
      {"a short file's terrain beginning past the limit", kRewrite, 300, 512},
  };
  support::ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare(c.kind);
    const Bytes old = PatternFile(c.oldLength, 9);
    if (c.kind.rewrite) WriteBytes(kTrack, old);

    const Finished run = RunSave(c.kind, {}, {.fileSizeBytes = c.limit});

    EXPECT_EQ(run.exitCode, 0) << "not ended by a signal: " << run.out;
    ASSERT_TRUE(run.pageWritten);
    EXPECT_TRUE(PromptAreaShows(run.page, "Error writing file!", kErrorColor));
    if (c.kind.rewrite) {
      EXPECT_EQ(ReadBytes(kTrack), old);
    } else {
      EXPECT_FALSE(fs::exists(kTrack));
    }
    EXPECT_EQ(HiddenFiles(), std::vector<std::string>{});
  }
}

}  // namespace
