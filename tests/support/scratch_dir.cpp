/*
 * Gives a test a temporary folder as its working directory and reads, writes and lists files as
 * raw bytes. The current directory belongs to the whole process, so nested scratch folders must
 * end in reverse order of creation, each returning to the one before. Reading and writing throw on
 * failure, while cleanup ignores errors.
 */
#include "support/scratch_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace support {

ScratchDir::ScratchDir(bool withSupportFiles) {
  std::string pattern = (fs::temp_directory_path() / "brekko-XXXXXX").string();
  // mkdtemp fills in the X's in place, so the folder's name is known only after this call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
  path_ = pattern;
  previous_ = fs::current_path().string();
  if (withSupportFiles) {
    CopyFile(BuildDir() + "/EGAVGA.BGI", File("EGAVGA.BGI"));
    CopyFile(BuildDir() + "/LITT.CHR", File("LITT.CHR"));
  }
  // Changed last, so that a relative build folder above still resolves from the old directory.
  fs::current_path(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // The error_code overloads keep the destructor from throwing.
  fs::current_path(previous_, ignored);
  // Tests make files read-only; give the owner write access back so that everything can go.
  // A symbolic link is left alone: changing its bits would change those of what it points to (a test's
  // link to /dev/full, say), far outside this folder.
  for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    if (it->is_symlink(ignored)) continue;
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  // The walk above visits only what is inside the folder, so the folder itself needs its own
  // change.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

std::string BuildDir() {
  return BRKO_BUILD_DIR;
}
std::string TracksDir() {
  return BRKO_TRACKS_DIR;
}

std::vector<std::string> TrackFiles() {
  std::vector<std::string> files;
  std::error_code missing;
  if (!fs::is_directory(TracksDir(), missing)) return files;
  for (const auto& entry : fs::directory_iterator(TracksDir())) {
    if (entry.path().extension() == ".trk") files.push_back(entry.path().string());
  }
  // Directory order is unspecified; sorting makes the first or last track the same on each run.
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // An empty file gives an empty vector; only one that cannot be opened throws.
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

void CopyFile(const std::string& from, const std::string& to) {
  // Only the content is copied, so a new copy of a read-only file does not inherit that mode.
  WriteBytes(to, ReadBytes(from));
}

}  // namespace support
