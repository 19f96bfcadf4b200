// Files of bytes against real files in a scratch folder: opening, creating, records, and the codes a
// failure records with the I/O test off.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "hosts/headless/script_host.h"
#include "platform/runtime.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Checks what the run time's file operations leave on a real disk and which code each failure
// records. Most tests hand a body to IoResultOf, which runs it as a program with the I/O test off
// and returns the code still pending at the end. A pending code makes later operations do nothing,
// so a body sees its first failure until it takes the code. Values a test looks at after the
// program mostly sit in statics, since many bodies capture nothing.
constexpr uint16_t kRecord = 128;  // the record size of the editor's existence tests

// The function given to RunProgram captures nothing, so the body goes in through this variable and
// the result comes out through recordedCode.
std::function<void()> programBody;
int16_t recordedCode = -1;

// Runs op as a program with the I/O test off and gives the code it left recorded.
int16_t IoResultOf(std::function<void()> op) {
  programBody = std::move(op);
  // Cleared before each run: if the program ends before TakeIoResult, the caller gets -1 and not
  // the code of an earlier run.
  recordedCode = -1;
  const int exitCode = RunProgram([] {
    SetIoChecking(false);
    programBody();
    recordedCode = TakeIoResult();
  });
  // An EXPECT and not an ASSERT, because ASSERT returns without a value and this function must
  // give one.
  EXPECT_EQ(exitCode, 0) << "with the I/O test off nothing ends the program";
  return recordedCode;
}

class RuntimeFiles : public ::testing::Test {
 protected:
  void SetUp() override { script::Begin(script::Script()); }

  // Tests use bare names such as "plain.trk" and list ".", so they count on the scratch folder
  // being the working one. As a member it is set up before SetUp runs and stays until the test
  // body is done.
  support::ScratchDir dir_{false};
};

// Opening and creating, each through the existence test the editor runs: open or create, then close.
int16_t OpenAndClose(const std::string& name) {
  return IoResultOf([name] {
    FileHandle f;
    OpenExisting(f, name, kRecord);
    // After a failed open this close does nothing, because the code is still pending; the result
    // is the open's own code and not the 103 of a handle that is not open.
    CloseFile(f);
  });
}

int16_t CreateAndClose(const std::string& name) {
  return IoResultOf([name] {
    FileHandle f;
    CreateEmpty(f, name, kRecord);
    CloseFile(f);
  });
}

TEST_F(RuntimeFiles, NamesThatCannotBeOpenedOrCreatedGiveTheirCodes) {
  support::WriteBytes("plain.trk", {1, 2, 3});
  support::WriteBytes("readonly.trk", {7, 7, 7});
  chmod("readonly.trk", 0444);
  fs::create_directory("folder");
  // Exactly at the limit, so this name must work, while the same name with one more character must
  // give the path code in both columns.
  const std::string longest(kMaxFileNameChars, 'n');

  struct Case {
    std::string name;
    int16_t openCode;
    int16_t createCode;
  };
  const Case cases[] = {
      {"plain.trk", 0, 0},
      {"missing.trk", kIoFileNotFound, 0},
      {"nofolder/x.trk", kIoPathNotFound, kIoPathNotFound},
      {"plain.trk/x.trk", kIoPathNotFound, kIoPathNotFound},  // a file where a folder should be
      {"readonly.trk", kIoAccessDenied, kIoAccessDenied},
      {"folder", kIoAccessDenied, kIoAccessDenied},
      {longest, kIoFileNotFound, 0},
      {longest + "x", kIoPathNotFound, kIoPathNotFound},
      {std::string("ab\0c.trk", 8), kIoPathNotFound, kIoPathNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.size() > 20 ? std::to_string(c.name.size()) + " characters" : c.name);
    // Open goes first. "missing.trk" has to be missing when it is opened, and the create that
    // follows makes it, which is why the listing at the end holds it.
    EXPECT_EQ(OpenAndClose(c.name), c.openCode);
    EXPECT_EQ(CreateAndClose(c.name), c.createCode);
  }
  // A failed create touched nothing: the read-only file kept its bytes, and no name was made up.
  EXPECT_EQ(support::ReadBytes("readonly.trk"), (std::vector<uint8_t>{7, 7, 7}));
  EXPECT_TRUE(fs::exists(longest)) << "79 characters are a name like any other";
  EXPECT_FALSE(fs::exists(longest + "x"));
  // The case with a zero byte in its name passes the length 8 to keep all of it. Handed on as a C
  // string it would end at the zero, and a file "ab" would appear here.
  EXPECT_FALSE(fs::exists("ab"));
  // A set, because a directory is listed in no fixed order. Comparing the whole listing also
  // catches a stray file that no single check names.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"folder", "missing.trk", "plain.trk", "readonly.trk", longest}));
}

TEST_F(RuntimeFiles, CreatingEmptiesAnExistingFileAndMakesANewOneEmpty) {
  support::WriteBytes("old.trk", std::vector<uint8_t>(1802, 9));
  EXPECT_EQ(CreateAndClose("old.trk"), 0);
  EXPECT_EQ(CreateAndClose("new.trk"), 0);
  EXPECT_EQ(fs::file_size("old.trk"), 0u);
  EXPECT_EQ(fs::file_size("new.trk"), 0u);
  // The file's mode is 0666 less the umask, as for any new file.
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(fs::status("new.trk").permissions(), static_cast<fs::perms>(0666 & ~mask));
}

TEST_F(RuntimeFiles, RecordsMoveByRecordSizeAndSeekingPastTheEndGrowsTheFileOnWrite) {
  std::array<uint8_t, kRecord> marked{};
  marked.fill(0xAB);
  // The first and last bytes differ from the filling, so a transfer that is shifted or cut short
  // shows in the comparison.
  marked[0] = 1;
  marked[kRecord - 1] = 2;
  static std::array<uint8_t, kRecord> readBack{};
  EXPECT_EQ(IoResultOf([&marked] {
              FileHandle f;
              CreateEmpty(f, "records.dat", kRecord);
              SeekRecord(f, 3);  // past the end of an empty file
              WriteRecord(f, marked.data());
              // The write left the position after record 3, so the test seeks back before it
              // reads.
              SeekRecord(f, 3);
              ReadRecord(f, readBack.data());
              CloseFile(f);
            }),
            0);
  EXPECT_EQ(readBack, marked);
  const auto bytes = support::ReadBytes("records.dat");
  // Record 3 starts at byte 3 * 128 = 384 and ends at 512, so one write makes a file of four
  // records, and the three skipped ones read as zeros.
  ASSERT_EQ(bytes.size(), 4u * kRecord);
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.begin() + 3 * kRecord, [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::equal(marked.begin(), marked.end(), bytes.begin() + 3 * kRecord));

  // Bytes as records of one: a record number is a byte position.
  support::WriteBytes("track.trk", {10, 11, 12, 13, 14});
  static std::array<uint8_t, 3> picked{};
  EXPECT_EQ(IoResultOf([] {
              FileHandle f;
              OpenExisting(f, "track.trk", 1);
              const uint8_t one = 99;
              SeekRecord(f, 1);
              WriteRecord(f, &one);
              // Reads backwards, so every read depends on its own seek: positions 4, 3 and 2 go to
              // picked[0], [1] and [2] and give 14, 13, 12.
              for (int p = 4; p >= 2; --p) {
                SeekRecord(f, p);
                ReadRecord(f, &picked[static_cast<std::size_t>(4 - p)]);
              }
              CloseFile(f);
            }),
            0);
  EXPECT_EQ(picked, (std::array<uint8_t, 3>{14, 13, 12}));
  EXPECT_EQ(support::ReadBytes("track.trk"), (std::vector<uint8_t>{10, 99, 12, 13, 14}));
}

TEST_F(RuntimeFiles, ReadingPastTheEndGives100EvenForAPartRecord) {
  support::WriteBytes("short.dat", std::vector<uint8_t>(200, 5));
  struct Case {
    int32_t record;
    int16_t code;
  };
  // 200 bytes are one whole record and 72 bytes of the next. Record 1 therefore starts inside the
  // file but cannot be filled, while records 2 and 100 start past its end; the seek itself is no
  // failure.
  for (const Case c :
       {Case{0, 0}, Case{1, kIoReadPastEnd}, Case{2, kIoReadPastEnd}, Case{100, kIoReadPastEnd}}) {
    SCOPED_TRACE(c.record);
    static FileHandle f;
    EXPECT_EQ(IoResultOf([c] {
                std::array<uint8_t, kRecord> record{};
                OpenExisting(f, "short.dat", kRecord);
                SeekRecord(f, c.record);
                ReadRecord(f, record.data());
              }),
              c.code);
    EXPECT_TRUE(f.open) << "a failed read leaves the file open";
    // The program never closed the file, so the descriptor is closed here directly. The handle is
    // static and must be cleared, or the next case would start with one still marked open.
    close(f.fd);
    f = {};
  }
}

TEST_F(RuntimeFiles, AFullDiskFailsTheWriteWith101) {
  // On Linux this device can be opened for writing, but each write to it fails for lack of space.
  // So the create succeeds and the code comes from WriteRecord.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  static FileHandle f;
  EXPECT_EQ(IoResultOf([] {
              const uint8_t byte = 0;
              CreateEmpty(f, "/dev/full", 1);
              WriteRecord(f, &byte);
            }),
            kIoDiskFull);
  EXPECT_TRUE(f.open);
  close(f.fd);
}

// A disk of a few pages, in a mount namespace of this test process's own, that can fill up and be made
// read-only. Empty when it can be had, else why not.
std::string MountSmallDisk(const std::string& path) {
  static const std::string privateMounts = []() -> std::string {
    if (unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + std::strerror(errno);
    // A new namespace can still share mount events with the one it was copied from. Making the
    // whole tree private keeps the small disk from showing up outside this process.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return std::string("mounts cannot be made private: ") + std::strerror(errno);
    }
    return {};
  }();
  if (!privateMounts.empty()) return privateMounts;
  fs::create_directory(path);
  if (mount("tmpfs", path.c_str(), "tmpfs", 0, "size=16k") != 0) {
    return std::string("no tmpfs: ") + std::strerror(errno);
  }
  return {};
}

TEST_F(RuntimeFiles, ADiskThatFillsUpGives101AndAWriteProtectedOne150) {
  const std::string disk = dir_.File("disk");
  if (const std::string why = MountSmallDisk(disk); !why.empty()) GTEST_SKIP() << why;
  static int32_t recordsWritten = 0;
  static std::string name;
  name = disk + "/big.dat";
  EXPECT_EQ(IoResultOf([] {
              FileHandle f;
              const std::array<uint8_t, kRecord> record{};
              CreateEmpty(f, name, kRecord);
              // The disk holds 16384 bytes, room for at most 128 records of 128 bytes, so 1000 is
              // only a stop for a disk that never fills. The count ends as the number of writes
              // that succeeded.
              for (recordsWritten = 0; recordsWritten < 1000; ++recordsWritten) {
                WriteRecord(f, record.data());
                // Taking the code also clears it, so CloseFile really closes the file and the
                // program's final result is 0.
                if (!IoChecking() && TakeIoResult() != 0) break;
              }
              CloseFile(f);
            }),
            0);
  EXPECT_LT(recordsWritten, 1000);
  static int16_t pastTheEnd = 0;
  EXPECT_EQ(IoResultOf([] {
              FileHandle f;
              const std::array<uint8_t, kRecord> record{};
              OpenExisting(f, name, kRecord);
              // Record 10000 starts at byte 1280000, far from any page the file already has, so
              // the write needs new space and the full disk has none.
              SeekRecord(f, 10000);
              WriteRecord(f, record.data());
              pastTheEnd = TakeIoResult();
              CloseFile(f);
            }),
            0);
  EXPECT_EQ(pastTheEnd, kIoDiskFull);

  // A disk cannot be made read-only while a file on it is open for writing, so both programs above
  // have to close theirs first.
  ASSERT_EQ(mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
      << std::strerror(errno);
  EXPECT_EQ(OpenAndClose(disk + "/big.dat"), kIoWriteProtected);
  EXPECT_EQ(CreateAndClose(disk + "/big.dat"), kIoWriteProtected);
  EXPECT_EQ(CreateAndClose(disk + "/new.trk"), kIoWriteProtected);
  EXPECT_FALSE(fs::exists(disk + "/new.trk"));
  // Detaches the disk even if something still uses it, so that the scratch folder can be removed
  // afterwards.
  umount2(disk.c_str(), MNT_DETACH);
}

TEST_F(RuntimeFiles, AnOperationOnAHandleThatIsNotOpenGives103) {
  static uint8_t byte = 0;
  // Each operation is tried on a handle that was never opened and on one opened and closed again.
  // The second kind shows that CloseFile leaves the handle marked as not open, so closing twice
  // gives 103 as well.
  const std::function<void(FileHandle&)> ops[] = {
      [](FileHandle& f) { SeekRecord(f, 0); },
      [](FileHandle& f) { ReadRecord(f, &byte); },
      [](FileHandle& f) { WriteRecord(f, &byte); },
      [](FileHandle& f) { CloseFile(f); },
  };
  support::WriteBytes("there.trk", {1});
  for (std::size_t i = 0; i < std::size(ops); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(IoResultOf([&op = ops[i]] {
                FileHandle never;
                op(never);
              }),
              kIoFileNotOpen);
    EXPECT_EQ(IoResultOf([&op = ops[i]] {
                FileHandle closed;
                OpenExisting(closed, "there.trk", 1);
                CloseFile(closed);
                op(closed);
              }),
              kIoFileNotOpen);
  }
}

TEST_F(RuntimeFiles, ASocketIsADriveThatIsNotReady) {
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A short relative name, because sun_path has room for only about a hundred characters and a
  // full scratch path might not fit.
  std::strcpy(address.sun_path, "socket");
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(OpenAndClose("socket"), kIoDriveNotReady);
  EXPECT_EQ(CreateAndClose("socket"), kIoDriveNotReady);
  close(sock);
}

TEST_F(RuntimeFiles, RunningOutOfFileHandlesGives4) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  support::WriteBytes("many.trk", {1});
  static std::vector<FileHandle> handles(64);
  static int16_t code = 0;
  rlimit low = saved;
  // Only the soft limit is lowered, which a process may raise again without privileges. With 64
  // handles to open and a limit of 32, the opens run out however many descriptors the process
  // already holds.
  low.rlim_cur = 32;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  code = IoResultOf([] {
    for (auto& f : handles) {
      OpenExisting(f, "many.trk", 1);
      // Stops at the first refused open and leaves its code pending for IoResultOf to take.
      if (!f.open) return;
    }
  });
  for (auto& f : handles) {
    if (f.open) close(f.fd);
  }
  // The limit is restored before the check, so a failing test does not hand the low limit on to
  // later ones.
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(code, kIoTooManyFiles);
}

TEST_F(RuntimeFiles, AnEmptyNameIsTheStandardStreamWhichIsNeverClosed) {
  // F_GETFD gives -1 for a closed descriptor, so equal values before and after show that CloseFile
  // left 0 and 1 as they were.
  const int inputFlags = fcntl(0, F_GETFD);
  const int outputFlags = fcntl(1, F_GETFD);
  static FileHandle input, output;
  EXPECT_EQ(IoResultOf([] {
              OpenExisting(input, "", kRecord);
              CreateEmpty(output, "", kRecord);
            }),
            0);
  EXPECT_TRUE(input.open && input.standardStream);
  EXPECT_EQ(input.fd, 0);
  EXPECT_TRUE(output.open && output.standardStream);
  EXPECT_EQ(output.fd, 1);
  EXPECT_EQ(IoResultOf([] {
              CloseFile(input);
              CloseFile(output);
            }),
            0);
  EXPECT_FALSE(input.open || output.open);
  EXPECT_EQ(fcntl(0, F_GETFD), inputFlags);
  EXPECT_EQ(fcntl(1, F_GETFD), outputFlags);
}

TEST_F(RuntimeFiles, APendingCodeIsTheFirstFailureAndLaterOperationsWaitForItsTaking) {
  static int16_t first = -1, second = -1;
  EXPECT_EQ(IoResultOf([] {
              FileHandle f;
              OpenExisting(f, "missing.trk", 1);  // 2, recorded
              CreateEmpty(f, "skipped.trk", 1);   // does nothing while 2 is pending
              CloseFile(f);                       // would be 103 on its own
              first = TakeIoResult();
              second = TakeIoResult();
              // Runs only because the code was taken. The same handle, which the failed open left
              // unopened, can now be used for a new file.
              CreateEmpty(f, "made.trk", 1);
              CloseFile(f);
            }),
            0);
  EXPECT_EQ(first, kIoFileNotFound);
  EXPECT_EQ(second, 0) << "taking the code clears it";
  EXPECT_FALSE(fs::exists("skipped.trk"));
  EXPECT_TRUE(fs::exists("made.trk"));
}

}  // namespace

// A host that keeps the disk elsewhere saves it when told: after a file the program made, emptied or
// wrote to is closed (or reopened); never for a file only read, nor for a stream.
TEST_F(RuntimeFiles, TheHostHearsOfEveryChangedFileOnceItIsClosedAndOfNothingElse) {
  support::WriteBytes("old.trk", {1, 2, 3});
  const uint8_t byte = 9;
  struct Case {
    const char* what;
    std::function<void()> op;
    int told;
  };
  // The cases share files and run in order: "old.trk" must be read before it is emptied, and the
  // "new.trk" that is reopened is the one made two cases earlier.
  const std::vector<Case> cases = {
      {"a file only read",
       [] {
         FileHandle f;
         OpenExisting(f, "old.trk", 1);
         uint8_t b;
         ReadRecord(f, &b);
         CloseFile(f);
       },
       0},
      {"a file written",
       [&] {
         FileHandle f;
         OpenExisting(f, "old.trk", 1);
         WriteRecord(f, &byte);
         CloseFile(f);
       },
       1},
      {"a new file made",
       [] {
         FileHandle f;
         CreateEmpty(f, "new.trk", 1);
         CloseFile(f);
       },
       1},
      {"an existing file emptied",
       [] {
         FileHandle f;
         CreateEmpty(f, "old.trk", 1);
         CloseFile(f);
       },
       1},
      {"a written file reopened",
       [&] {
         FileHandle f;
         OpenExisting(f, "new.trk", 1);
         WriteRecord(f, &byte);
         // Opening a handle that is still open closes the written file first, which tells the host
         // once. Nothing is written after that, so the last close adds nothing and the count stays
         // 1.
         OpenExisting(f, "new.trk", 1);
         CloseFile(f);
       },
       1},
      {"the standard output written",
       [&] {
         FileHandle f;
         CreateEmpty(f, "", 1);
         WriteRecord(f, &byte);
         CloseFile(f);
       },
       0},
  };
  for (const Case& c : cases) {
    const int before = script::FilesChangedCount();
    IoResultOf(c.op);
    EXPECT_EQ(script::FilesChangedCount() - before, c.told) << c.what;
  }
}
