// Reading the library's support files (driver, font) whole, telling a missing file from a bad one, and
// finding them: in the driver path given to InitGraph, then in the program's own folders.
#include <cstdio>
#include <cstring>

#include "base/posix_names.h"
#include "platform/graph_state.h"

namespace graph_detail {

namespace {

std::vector<std::string> programFolders;
std::vector<std::string> driverSearchedInVain;

// A folder as a person reading the list would know it: the current directory by its full name.
std::string Shown(const std::string& folder) {
  if (!folder.empty()) return folder;
  std::vector<char> here(256);
  while (!getcwd(here.data(), here.size())) {
    if (errno != ERANGE) return ".";
    here.resize(here.size() * 2);
  }
  return here.data();
}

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

std::vector<std::string> SupportFileFolders() {
  std::vector<std::string> folders{graph.searchDir};
  folders.insert(folders.end(), programFolders.begin(), programFolders.end());
  return folders;
}

FileRead FindSupportFile(std::string_view name, std::string_view ownMagic, std::size_t maxBytes,
                         std::vector<uint8_t>& bytes, std::vector<std::string>* searched) {
  // A file that is there but cannot be used is the answer: a copy further on is no cure for it. Only a
  // file of another program's format (a folder of tracks often holds one of the same name) is passed
  // over for a later folder's own; with none there, it is the answer after all.
  std::vector<uint8_t> foreign;
  std::string foreignPath;
  for (const std::string& folder : SupportFileFolders()) {
    const std::string path = SupportFilePath(folder, name);
    const FileRead read = ReadSupportFile(path, maxBytes, bytes);
    if (read == FileRead::Missing) {
      if (searched) searched->push_back(Shown(folder));
      continue;
    }
    const bool own =
        bytes.size() >= ownMagic.size() && std::memcmp(bytes.data(), ownMagic.data(), ownMagic.size()) == 0;
    if (read == FileRead::Ok && !own && foreignPath.empty()) {
      foreign = std::move(bytes);
      foreignPath = SupportFilePath(Shown(folder), name);
      continue;
    }
    if (read == FileRead::Ok && !own) continue;
    if (!foreignPath.empty() && read == FileRead::Ok) {
      std::fprintf(stderr, "%s is another program's file: using %s\n", foreignPath.c_str(), path.c_str());
    }
    return read;
  }
  if (foreignPath.empty()) return FileRead::Missing;
  bytes = std::move(foreign);
  return FileRead::Ok;
}

void NoteDriverSearch(std::vector<std::string> searchedInVain) {
  driverSearchedInVain = std::move(searchedInVain);
}

}  // namespace graph_detail

void SetSupportFileFolders(std::vector<std::string> folders) {
  graph_detail::programFolders = std::move(folders);
}

std::vector<std::string> DriverFileFoldersSearched() {
  return graph_detail::driverSearchedInVain;
}
