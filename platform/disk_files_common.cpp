// What the track file module's system calls share on every system the editor builds for: closing a
// descriptor (telling the host when the file was written to), and dirent's look into a folder
// (mingw-w64 has both for Windows).
#include <dirent.h>

#include "machine/host.h"
#include "machine/posix_names.h"
#include "platform/disk_files.h"

namespace disk {

Handle::~Handle() {
  Close();
}

int Handle::Close() {
  if (fd_ < 0) return 0;
  const int closed = ::close(fd_);
  fd_ = -1;
  if (changed_) host::FilesChanged();
  changed_ = false;
  return closed == 0 ? 0 : errno;
}

int ListFolder(const std::string& folder, std::vector<std::string>& names) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return errno;
  names.clear();
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return 0;
}

}  // namespace disk
