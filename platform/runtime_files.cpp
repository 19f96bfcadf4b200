// Files of bytes in records of a fixed size, over the system's own calls, with DOS's error codes.
#include <array>
#include <string>
#include <utility>

#include "base/posix_names.h"
#include "machine/host.h"
#include "platform/runtime.h"
#include "platform/runtime_internal.h"

namespace {

using runtime::CodeSite;

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask, as any new file
constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;

// The system's errors as the codes a DOS program knew.
constexpr std::array<std::pair<int, int16_t>, 14> kErrnoCodes{{
    {ENOENT, kIoFileNotFound},
    {ENOTDIR, kIoPathNotFound},
    {ENAMETOOLONG, kIoPathNotFound},
    {ELOOP, kIoPathNotFound},
    {EMFILE, kIoTooManyFiles},
    {ENFILE, kIoTooManyFiles},
    {EACCES, kIoAccessDenied},
    {EPERM, kIoAccessDenied},
    {EISDIR, kIoAccessDenied},  // a directory opened as a file
    {ENOSPC, kIoDiskFull},
    {EDQUOT, kIoDiskFull},
    {EROFS, kIoWriteProtected},
    {ENXIO, kIoDriveNotReady},
    {ENODEV, kIoDriveNotReady},
}};

int16_t CodeForErrno(int error) {
  for (const auto& [number, code] : kErrnoCodes) {
    if (number == error) return code;
  }
  if (error == EBADF) return kIoFileNotOpen;  // a descriptor not open for this direction
  return kIoDeviceFault;                      // EIO and anything else
}

// ENOENT says nothing about which part of the name is missing; DOS told a missing folder (3) from a
// missing file in an existing folder (2).
int16_t CodeForMissing(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos || slash == 0) return kIoFileNotFound;
  struct stat folder {};
  const std::string folderName = name.substr(0, slash);
  if (stat(folderName.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) return kIoPathNotFound;
  return kIoFileNotFound;
}

int16_t CodeForOpenFailure(int error, const std::string& name) {
  return error == ENOENT ? CodeForMissing(name) : CodeForErrno(error);
}

// A name the file system would take for another one is a name that cannot be used: it would silently
// open or create some other file. The empty name is the standard stream.
bool UsableName(std::string_view name) {
  return name.empty() || UsableDosName(name);
}

// A file with no write permission at all is read-only, as a DOS file with its read-only attribute set:
// it cannot be opened for writing, not even by a user whom the system would let through.
bool ReadOnly(const struct stat& st) {
  return S_ISREG(st.st_mode) && (st.st_mode & kAnyWriteBit) == 0;
}

// A file the program changed is news for a host that keeps the disk elsewhere, once it is closed.
void NoteClosed(FileHandle& f) {
  if (f.changed) host::FilesChanged();
  f.changed = false;
}

// Opening a bound handle closes it first, as reopening a file did.
void Release(FileHandle& f) {
  if (f.open && !f.standardStream) close(f.fd);
  f.fd = -1;
  f.open = false;
  f.standardStream = false;
  NoteClosed(f);
}

bool Bind(FileHandle& f, std::string_view name, uint16_t recordSize, CodeSite site) {
  Release(f);
  f.name = std::string(name);
  f.recordSize = recordSize;
  if (UsableName(name)) return true;
  runtime::IoFailed(kIoPathNotFound, site);
  return false;
}

void Opened(FileHandle& f, int fd, bool standardStream, bool changed = false) {
  f.fd = fd;
  f.open = true;
  f.standardStream = standardStream;
  f.changed = changed && !standardStream;
}

bool NotOpen(const FileHandle& f, CodeSite site) {
  if (f.open) return false;
  runtime::IoFailed(kIoFileNotOpen, site);
  return true;
}

// Fails with the code for the failure in errno, after fd (when given) is closed again.
void FailWithErrno(int error, const std::string& name, CodeSite site, int fd = -1) {
  if (fd >= 0) close(fd);
  runtime::IoFailed(CodeForOpenFailure(error, name), site);
}

}  // namespace

void OpenExisting(FileHandle& f, std::string_view name, uint16_t recordSize) {
  constexpr CodeSite site = CodeSite::OpenExisting;
  if (runtime::IoBlocked(site) || !Bind(f, name, recordSize, site)) return;
  if (name.empty()) return Opened(f, kStandardInput, true);
  const int fd = open(f.name.c_str(), O_RDWR | O_BINARY | O_CLOEXEC);
  if (fd < 0) return FailWithErrno(errno, f.name, site);
  struct stat st {};
  if (fstat(fd, &st) != 0) return FailWithErrno(errno, f.name, site, fd);
  if (ReadOnly(st)) return FailWithErrno(EACCES, f.name, site, fd);
  Opened(f, fd, false);
}

void CreateEmpty(FileHandle& f, std::string_view name, uint16_t recordSize) {
  constexpr CodeSite site = CodeSite::CreateEmpty;
  if (runtime::IoBlocked(site) || !Bind(f, name, recordSize, site)) return;
  if (name.empty()) return Opened(f, kStandardOutput, true);
  const int created = open(f.name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_BINARY | O_CLOEXEC, kNewFileMode);
  if (created >= 0) return Opened(f, created, false, true);
  if (errno != EEXIST) return FailWithErrno(errno, f.name, site);
  // An existing file is emptied, unless it is read-only. A device (/dev/null, /dev/full) has nothing to
  // empty and is only opened.
  const int fd = open(f.name.c_str(), O_RDWR | O_BINARY | O_CLOEXEC);
  if (fd < 0) return FailWithErrno(errno, f.name, site);
  struct stat st {};
  if (fstat(fd, &st) != 0) return FailWithErrno(errno, f.name, site, fd);
  if (ReadOnly(st)) return FailWithErrno(EACCES, f.name, site, fd);
  if (S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0) return FailWithErrno(errno, f.name, site, fd);
  Opened(f, fd, false, S_ISREG(st.st_mode));
}

void SeekRecord(FileHandle& f, int32_t record) {
  constexpr CodeSite site = CodeSite::SeekRecord;
  if (runtime::IoBlocked(site) || NotOpen(f, site)) return;
  const off_t position = static_cast<off_t>(record) * f.recordSize;
  if (lseek(f.fd, position, SEEK_SET) < 0) runtime::IoFailed(CodeForErrno(errno), site);
}

void ReadRecord(FileHandle& f, void* record) {
  constexpr CodeSite site = CodeSite::ReadRecord;
  if (runtime::IoBlocked(site) || NotOpen(f, site)) return;
  auto* bytes = static_cast<char*>(record);
  std::size_t got = 0;
  while (got < f.recordSize) {
    const ssize_t n = read(f.fd, bytes + got, f.recordSize - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return runtime::IoFailed(CodeForErrno(errno), site);
    if (n == 0) return runtime::IoFailed(kIoReadPastEnd, site);  // a whole record or none
    got += static_cast<std::size_t>(n);
  }
}

void WriteRecord(FileHandle& f, const void* record) {
  constexpr CodeSite site = CodeSite::WriteRecord;
  if (runtime::IoBlocked(site) || NotOpen(f, site)) return;
  const auto* bytes = static_cast<const char*>(record);
  std::size_t put = 0;
  while (put < f.recordSize) {
    const ssize_t n = write(f.fd, bytes + put, f.recordSize - put);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return runtime::IoFailed(CodeForErrno(errno), site);
    if (n == 0) return runtime::IoFailed(kIoDiskFull, site);  // a short write: the disk is full
    put += static_cast<std::size_t>(n);
    f.changed = !f.standardStream;
  }
}

void CloseFile(FileHandle& f) {
  constexpr CodeSite site = CodeSite::CloseFile;
  if (runtime::IoBlocked(site) || NotOpen(f, site)) return;
  const bool closed = f.standardStream || close(f.fd) == 0;
  const int error = errno;
  f.fd = -1;
  f.open = false;
  f.standardStream = false;
  NoteClosed(f);
  if (!closed) runtime::IoFailed(CodeForErrno(error), site);
}
