// What the track file module's system calls share on every system the editor builds for: closing a
// descriptor (telling the host when the file was written to), telling the host of other changes, the
// hidden file's name, and dirent's look into a folder (mingw-w64 has all of them for Windows).
#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string_view>

#include "base/posix_names.h"
#include "machine/host.h"
#include "platform/disk_files.h"
#include "platform/disk_files_shared.h"

namespace disk {
namespace {

constexpr std::size_t kLongestKeptName = 200;  // of the track's name in the hidden one, so it fits NAME_MAX
constexpr int kCreateTries = 100;
constexpr std::size_t kSuffixLength = 6;

// Letters of one case: some systems' names ignore it, and two suffixes must never name one file.
std::string RandomSuffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string suffix(kSuffixLength, 'x');
  for (char& c : suffix) c = kLetters[pick(generator)];
  return suffix;
}

}  // namespace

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

int Changed(int result) {
  if (result == 0) host::FilesChanged();
  return result;
}

int CreateHidden(const std::string& prefix, const std::string& lastPart, bool forNewFile,
                 const std::function<int(const std::string&)>& openNew, Handle& file, std::string& created) {
  const std::string kept = lastPart.substr(0, kLongestKeptName);
  for (int attempt = 0; attempt < kCreateTries; ++attempt) {
    const std::string name =
        prefix + "." + kept + (forNewFile ? ".saving-new-" : ".saving-") + RandomSuffix();
    const int fd = openNew(name);
    if (fd >= 0) {
      Access::Fd(file) = fd;
      created = name;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

bool IsHiddenFileOf(const std::string& lastPart, const std::string& name, bool& forNewFile) {
  std::string stem = ".";
  stem.append(lastPart, 0, kLongestKeptName).append(".saving-");
  if (!name.starts_with(stem)) return false;
  std::string_view rest = std::string_view(name).substr(stem.size());
  forNewFile = rest.starts_with("new-");
  if (forNewFile) rest.remove_prefix(4);
  return rest.size() == kSuffixLength && std::all_of(rest.begin(), rest.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
         });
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
