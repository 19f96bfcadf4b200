// The track file module's system calls, on a POSIX system.
#include "platform/disk_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <linux/fs.h>  // FICLONE
#include <sys/ioctl.h>
#define BRKO_HAS_CLONING 1
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "base/posix_names.h"  // IgnoreFileSizeLimits
#include "platform/disk_files_shared.h"

namespace disk {

namespace {

constexpr mode_t kPrivateMode = 0600;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask, as any new file
constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

// Over a file-size limit the system sends SIGXFSZ, which would end the editor with the track half
// written; ignored, the write fails with EFBIG and is reported like a full disk.
void IgnoreFileSizeSignal() {
  static const bool ignored = (posix_names::IgnoreFileSizeLimits(), true);
  (void)ignored;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string LastPartOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void Fill(const struct stat& st, Info& info) {
  info.size = static_cast<uint64_t>(st.st_size);
  info.regular = S_ISREG(st.st_mode);
  info.folder = S_ISDIR(st.st_mode);
  info.writable = (st.st_mode & kAnyWriteBit) != 0;
  info.links = st.st_nlink;
  info.mode = st.st_mode & 07777;
  info.owner = st.st_uid;
  info.group = st.st_gid;
  info.device = st.st_dev;
  info.inode = st.st_ino;
  info.allocated = static_cast<uint64_t>(st.st_blocks) * 512;
  info.modifiedSeconds = st.st_mtime;
}

// The lock a live save holds on its hidden file, so that no other save takes the file for a leftover.
// Where the system keeps no such locks the age of the file alone tells.
int Lock(int fd) {
#ifdef __EMSCRIPTEN__
  (void)fd;
  return 0;  // the page's program is the only one on its files
#else
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
  return errno == EWOULDBLOCK || errno == EINTR ? EWOULDBLOCK : 0;
#endif
}

// The bytes from offset to offset + length copied, by the file system where it can.
int CopyRange(int from, int to, uint64_t offset, uint64_t length) {
  std::vector<uint8_t> chunk;
  while (length > 0) {
#ifdef BRKO_HAS_CLONING
    off_t in = static_cast<off_t>(offset), out = static_cast<off_t>(offset);
    const ssize_t n = ::copy_file_range(from, &in, to, &out, length, 0);
    if (n > 0) {
      offset += static_cast<uint64_t>(n);
      length -= static_cast<uint64_t>(n);
      continue;
    }
    if (n == 0) return EIO;  // the file ended before its size: it changed under the copy
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
#endif
    // No copy by the system: through memory, a chunk at a time.
    chunk.resize(64 * 1024);
    const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(length, chunk.size()));
    const ssize_t got = ::pread(from, chunk.data(), want, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return EIO;
    const ssize_t put = ::pwrite(to, chunk.data(), static_cast<std::size_t>(got), static_cast<off_t>(offset));
    if (put < 0) return errno;
    if (put != got) return ENOSPC;
    offset += static_cast<uint64_t>(got);
    length -= static_cast<uint64_t>(got);
  }
  return 0;
}

// A file or folder that keeps nothing to flush (a device, some file systems' folders) says EINVAL.
int Synced(int result) {
  if (result == 0 || errno == EINVAL) return 0;
  return errno;
}

}  // namespace

int Open(const std::string& path, Mode mode, Handle& file) {
  file.Close();
  const int flags = (mode == Mode::Read ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_CLOEXEC;
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) return errno;
  // Waiting was only for the open: reads and writes of a device then behave as usual.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  Access::Fd(file) = fd;
  return 0;
}

int Describe(const Handle& file, Info& info) {
  struct stat st {};
  if (::fstat(Access::Fd(file), &st) != 0) return errno;
  Fill(st, info);
  return 0;
}

int Lookup(const std::string& path, Info& info) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno;
  Fill(st, info);
  return 0;
}

int RealPath(const std::string& path, std::string& real) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return errno;
  real = resolved;
  std::free(resolved);
  return 0;
}

int ReadAt(const Handle& file, uint64_t offset, std::span<uint8_t> bytes, std::size_t& got) {
  got = 0;
  while (got < bytes.size()) {
    const ssize_t n =
        ::pread(Access::Fd(file), bytes.data() + got, bytes.size() - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return 0;
}

int WriteAt(const Handle& file, uint64_t offset, std::span<const uint8_t> bytes) {
  IgnoreFileSizeSignal();
  for (;;) {
    const ssize_t n = ::pwrite(Access::Fd(file), bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n > 0) Access::NoteChange(file);
    // A file ends short of what was written only when the disk or the limit has no more room.
    return static_cast<std::size_t>(n) == bytes.size() ? 0 : ENOSPC;
  }
}

int Truncate(const Handle& file, uint64_t size) {
  IgnoreFileSizeSignal();
  if (::ftruncate(Access::Fd(file), static_cast<off_t>(size)) != 0) return errno;
  Access::NoteChange(file);
  return 0;
}

int Flush(const Handle& file) {
  return Synced(::fsync(Access::Fd(file)));
}

int CreateBeside(const std::string& path, bool forNewFile, Handle& file, std::string& created) {
  file.Close();
  const std::string folder = FolderOf(path);
  const std::string prefix = path.find('/') == std::string::npos ? "" : folder == "/" ? "/" : folder + "/";
  const mode_t mode = forNewFile ? kNewFileMode : kPrivateMode;
  return CreateHidden(
      prefix, LastPartOf(path), forNewFile,
      [mode](const std::string& name) {
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) Lock(fd);  // new and named at random: no one else holds it yet
        return fd;
      },
      file, created);
}

int TakeLeftover(const std::string& path, Handle& file) {
  file.Close();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  Access::Fd(file) = fd;
  return Lock(fd);
}

int64_t NowSeconds() {
  return static_cast<int64_t>(std::time(nullptr));
}

int CopyContents(const Handle& from, const Handle& to, uint64_t size) {
  const int in = Access::Fd(from), out = Access::Fd(to);
  IgnoreFileSizeSignal();
  Access::NoteChange(to);
#ifdef BRKO_HAS_CLONING
  // The file system's own clone shares the old file's blocks: no time, no room.
  if (::ioctl(out, FICLONE, in) == 0) return 0;
#endif
  // Only the parts that hold data are copied; the holes between them stay holes.
  uint64_t at = 0;
  while (at < size) {
    off_t data = static_cast<off_t>(at), hole = static_cast<off_t>(size);
#ifdef SEEK_DATA
    data = ::lseek(in, static_cast<off_t>(at), SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // nothing but a hole to the end
    if (data < 0 && errno != EINVAL) return errno;
    if (data < 0) data = static_cast<off_t>(at);  // no holes known here: all of it is data
    hole = ::lseek(in, data, SEEK_HOLE);
    if (hole < 0) hole = static_cast<off_t>(size);
#endif
    const uint64_t begin = static_cast<uint64_t>(data), end = std::min<uint64_t>(hole, size);
    if (begin >= size) break;
    if (const int error = CopyRange(in, out, begin, end - begin); error != 0) return error;
    at = end;
  }
  // The length, holes at the end included.
  if (::ftruncate(out, static_cast<off_t>(size)) != 0) return errno;
  return 0;
}

int CreateNew(const std::string& path, Handle& file) {
  file.Close();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
  if (fd < 0) return errno;
  Access::Fd(file) = fd;
  Access::NoteChange(file);
  return 0;
}

int TakeOwnerAndMode(const Handle& file, const Info& like) {
  const int fd = Access::Fd(file);
  // The owner first: a change of owner clears the set-user and set-group bits that fchmod then sets.
  // An owner or group this user may not give is left as it is.
  if (::fchown(fd, like.owner, like.group) != 0 && errno == EPERM)
    ::fchown(fd, static_cast<uid_t>(-1), like.group);
  return ::fchmod(fd, like.mode) == 0 ? 0 : errno;
}

int Replace(const std::string& from, const std::string& to, bool& undo) {
  undo = false;
#ifdef RENAME_EXCHANGE
  // Exchanged, the old file stays reachable until the change is known to be on the disk.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0) {
    undo = true;
    return Changed(0);
  }
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
  return Changed(::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno);
}

int PutBack([[maybe_unused]] const std::string& from, [[maybe_unused]] const std::string& to) {
#ifdef RENAME_EXCHANGE
  return Changed(::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_EXCHANGE) == 0 ? 0 : errno);
#else
  return ENOTSUP;
#endif
}

int PlaceNew(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return Changed(0);
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
  // A file system that cannot rename without replacing: a second name, which link never takes from
  // another file, then the hidden one goes.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return Changed(0);
  }
  // Nor second names (some FUSE and network file systems): the caller makes the file itself.
  if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) return ENOTSUP;
  return PlaceWithoutSecondName(from, to, errno);
}

int Remove(const std::string& path) {
  return Changed(::unlink(path.c_str()) == 0 ? 0 : errno);
}

int FlushFolderOf(const std::string& path) {
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int flushed = Synced(::fsync(fd));
  const int closed = ::close(fd) == 0 ? 0 : errno;
  return flushed != 0 ? flushed : closed;
}

}  // namespace disk
