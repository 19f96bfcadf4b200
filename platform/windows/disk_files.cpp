// The track file module's system calls, on Windows. Files are opened as bytes; a save's rename is
// MoveFileEx, which writes the change through to the disk before it returns, so no folder is flushed;
// a file's flush is _commit. Windows files have no owner or permission bits to carry over, only the
// read-only attribute, and a file with it is never rewritten.
#include "platform/disk_files.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/posix_names.h"
#include "platform/disk_files_shared.h"

namespace disk {

namespace {

std::size_t LastSeparator(const std::string& path) {
  return path.find_last_of("/\\");
}

std::string LastPartOf(const std::string& path) {
  const std::size_t at = LastSeparator(path);
  return at == std::string::npos ? path : path.substr(at + 1);
}

// The system's error as the POSIX code the module knows.
int ErrnoFor(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      return ENOENT;  // no file can have the name
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:  // open in another program that shares it with no one
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_READY:
      return ENXIO;
    default:
      return EIO;
  }
}

std::wstring Wide(const std::string& text) {
  // Names are in the system's code page, as the C run time's narrow calls that opened them take them.
  const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(length > 0 ? static_cast<std::size_t>(length) : 1, L'\0');
  if (length > 0) MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
  wide.resize(wide.size() - 1);
  return wide;
}

// A file time (100 ns steps since 1601) in seconds since 1970.
int64_t UnixSeconds(FILETIME time) {
  constexpr int64_t kStepsPerSecond = 10'000'000, k1601To1970 = 11'644'473'600;
  const uint64_t steps = (uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
  return static_cast<int64_t>(steps / kStepsPerSecond) - k1601To1970;
}

// What the system knows of an open file: a disk file's links and identity, or a device's kind.
int Fill(HANDLE handle, Info& info) {
  info = {};
  if (GetFileType(handle) != FILE_TYPE_DISK) return 0;  // a device: NUL, CON, a printer
  BY_HANDLE_FILE_INFORMATION about{};
  if (!GetFileInformationByHandle(handle, &about)) return ErrnoFor(GetLastError());
  info.folder = (about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  info.regular = !info.folder;
  info.writable = (about.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
  info.size = (uint64_t{about.nFileSizeHigh} << 32) | about.nFileSizeLow;
  info.links = about.nNumberOfLinks;
  info.mode = info.writable ? 0666 : 0444;
  info.device = about.dwVolumeSerialNumber;
  info.inode = (uint64_t{about.nFileIndexHigh} << 32) | about.nFileIndexLow;
  info.allocated = info.size;
  info.modifiedSeconds = UnixSeconds(about.ftLastWriteTime);
  return 0;
}

int Moved(BOOL done) {
  return Changed(done ? 0 : ErrnoFor(GetLastError()));
}

}  // namespace

int Open(const std::string& path, Mode mode, Handle& file) {
  file.Close();
  const int fd = ::_open(path.c_str(), (mode == Mode::Read ? O_RDONLY : O_RDWR) | O_BINARY | O_CLOEXEC);
  if (fd < 0) return errno;
  Access::Fd(file) = fd;
  return 0;
}

int Describe(const Handle& file, Info& info) {
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(Access::Fd(file)));
  if (handle == INVALID_HANDLE_VALUE) return EBADF;
  return Fill(handle, info);
}

int Lookup(const std::string& path, Info& info) {
  // Opened for nothing but a look, by any name (a folder's too), and shared with every other use.
  const HANDLE handle =
      CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ErrnoFor(GetLastError());
  const int error = Fill(handle, info);
  CloseHandle(handle);
  return error;
}

int RealPath(const std::string& path, std::string& real) {
  char* full = ::_fullpath(nullptr, path.c_str(), 0);
  if (!full) return errno;
  real = full;
  std::free(full);
  return 0;
}

int ReadAt(const Handle& file, uint64_t offset, std::span<uint8_t> bytes, std::size_t& got) {
  got = 0;
  const int fd = Access::Fd(file);
  if (::_lseeki64(fd, static_cast<int64_t>(offset), SEEK_SET) < 0) return errno;
  while (got < bytes.size()) {
    const int n = ::_read(fd, bytes.data() + got, static_cast<unsigned>(bytes.size() - got));
    if (n < 0) return errno;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return 0;
}

int WriteAt(const Handle& file, uint64_t offset, std::span<const uint8_t> bytes) {
  const int fd = Access::Fd(file);
  if (::_lseeki64(fd, static_cast<int64_t>(offset), SEEK_SET) < 0) return errno;
  const int n = ::_write(fd, bytes.data(), static_cast<unsigned>(bytes.size()));
  if (n < 0) return errno;
  if (n > 0) Access::NoteChange(file);
  // A file ends short of what was written only when the disk has no more room.
  return static_cast<std::size_t>(n) == bytes.size() ? 0 : ENOSPC;
}

int Truncate(const Handle& file, uint64_t size) {
  if (const int error = ::_chsize_s(Access::Fd(file), static_cast<int64_t>(size)); error != 0) return error;
  Access::NoteChange(file);
  return 0;
}

int Flush(const Handle& file) {
  const int fd = Access::Fd(file);
  // A device keeps nothing to flush.
  if (GetFileType(reinterpret_cast<HANDLE>(::_get_osfhandle(fd))) != FILE_TYPE_DISK) return 0;
  return ::_commit(fd) == 0 ? 0 : errno;
}

int CreateBeside(const std::string& path, bool forNewFile, Handle& file, std::string& created) {
  file.Close();
  const std::size_t at = LastSeparator(path);
  const std::string prefix = at == std::string::npos ? "" : path.substr(0, at + 1);
  return CreateHidden(
      prefix, LastPartOf(path), forNewFile,
      [](const std::string& name) {
        return ::_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_BINARY | O_CLOEXEC, _S_IREAD | _S_IWRITE);
      },
      file, created);
}

int TakeLeftover(const std::string& path, Handle& file) {
  // A live save keeps its hidden file open, shared with no one who would remove it: the removal then
  // fails, which is the lock here.
  return Open(path, Mode::Read, file);
}

int64_t NowSeconds() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return UnixSeconds(now);
}

int CopyContents(const Handle& from, const Handle& to, uint64_t size) {
  std::vector<uint8_t> chunk(64 * 1024);
  for (uint64_t copied = 0; copied < size;) {
    std::size_t got = 0;
    const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(size - copied, chunk.size()));
    if (const int error = ReadAt(from, copied, std::span(chunk).first(want), got); error != 0) return error;
    if (got == 0) return EIO;  // the file changed under the copy
    if (const int error = WriteAt(to, copied, std::span(chunk).first(got)); error != 0) return error;
    copied += got;
  }
  return 0;
}

int CreateNew(const std::string& path, Handle& file) {
  file.Close();
  const int fd =
      ::_open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_BINARY | O_CLOEXEC, _S_IREAD | _S_IWRITE);
  if (fd < 0) return errno;
  Access::Fd(file) = fd;
  Access::NoteChange(file);
  return 0;
}

int TakeOwnerAndMode(const Handle& /*file*/, const Info& /*like*/) {
  // The file replaced was writable (a read-only one is refused before), as the new one is.
  return 0;
}

int Replace(const std::string& from, const std::string& to, bool& undo) {
  undo = false;
  return Moved(
      MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
}

int PutBack(const std::string& /*from*/, const std::string& /*to*/) {
  return ENOTSUP;  // Replace never offers an undo here
}

int PlaceNew(const std::string& from, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING the move fails on a file that has the name meanwhile.
  if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_WRITE_THROUGH)) return Changed(0);
  const DWORD error = GetLastError();
  // A share that cannot move files (some network and WebDAV drives): the caller makes the file itself.
  if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION || error == ERROR_INVALID_PARAMETER)
    return ENOTSUP;
  return ErrnoFor(error);
}

int Remove(const std::string& path) {
  return Changed(::_unlink(path.c_str()) == 0 ? 0 : errno);
}

int FlushFolderOf(const std::string& /*path*/) {
  return 0;  // the renames wrote their change through already
}

}  // namespace disk
