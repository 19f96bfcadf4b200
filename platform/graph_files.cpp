// Reading the library's support files (driver, font) whole, telling a missing file from a bad one.
#include "machine/posix_names.h"
#include "platform/graph_state.h"

namespace graph_detail {

namespace {

struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

FileRead ReadSupportFile(const std::string& path, std::size_t maxBytes, std::vector<uint8_t>& bytes) {
  // Opened without blocking: a named pipe in the file's place would otherwise hold the open until
  // something wrote into it. A regular file reads the same either way.
  FileDescriptor file{open(path.c_str(), O_RDONLY | O_BINARY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) return (errno == ENOENT || errno == ENOTDIR) ? FileRead::Missing : FileRead::Unreadable;
  struct stat info {};
  if (fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return FileRead::Unreadable;
  if (static_cast<std::size_t>(info.st_size) > maxBytes) return FileRead::TooLarge;
  bytes.assign(static_cast<std::size_t>(info.st_size), 0);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = read(file.fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return FileRead::Unreadable;  // a read error, or the file shrank under us
    done += static_cast<std::size_t>(got);
  }
  return FileRead::Ok;
}

}  // namespace graph_detail
