// The browser's file system has no second names. Its program is the only one on it and runs on one
// thread, so no file can take the name between the look and the rename.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "platform/disk_files_shared.h"

namespace disk {

int PlaceWithoutSecondName(const std::string& from, const std::string& to, int error) {
  if (error != EMLINK) return error;
  struct stat there {};
  if (::lstat(to.c_str(), &there) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return Changed(std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno);
}

}  // namespace disk
