// Files written by brekko-track: refused over a track or an input, else made whole beside their name
// and renamed over it, through the same system calls as the editor's saves.
#include "tools/brekko-track/output_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "app/track_file.h"
#include "desktop/program_folders.h"
#include "platform/disk_files.h"

namespace fs = std::filesystem;

namespace track_tool {
namespace {

bool NamesATrack(const std::string& path) {
  const std::string extension = desktop::NarrowName(desktop::NativePath(path).extension());
  if (extension.size() != 4 || extension[0] != '.') return false;
  std::string lower;
  for (const char c : extension) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower == ".trk";
}

// The hidden file of a write, removed unless it was renamed.
struct Hidden {
  std::string path;
  ~Hidden() {
    if (!path.empty()) disk::Remove(path);
  }
};

}  // namespace

std::optional<std::string> WhyNotAnOutput(const std::string& out, const std::vector<std::string>& inputs) {
  if (NamesATrack(out)) return "a track file's name: it is never written over with a picture or a text";
  std::error_code error;
  for (const std::string& input : inputs) {
    if (fs::equivalent(desktop::NativePath(out), desktop::NativePath(input), error))
      return "the same file as " + input + ", which is read";
  }
  return std::nullopt;
}

int WriteWholeFile(const std::string& path, const std::function<bool(const std::string& at)>& write) {
  const auto written = [&](const std::string& at) {
    errno = 0;
    if (write(at)) return 0;
    return errno != 0 ? errno : EIO;
  };
  disk::Info existing;
  const bool there = disk::Lookup(path, existing) == 0;
  std::string target = path;
  if (there && disk::RealPath(path, target) != 0) target = path;  // a symbolic link keeps pointing there
  disk::Info real;
  if (there && disk::Lookup(target, real) == 0 && !real.regular && !real.folder) return written(target);

  track_file::RemoveLeftovers(target);
  Hidden hidden;
  disk::Handle file;
  if (const int error = disk::CreateBeside(target, true, file, hidden.path); error != 0) {
    hidden.path.clear();
    return error;
  }
  if (there && real.regular) disk::TakeOwnerAndMode(file, real);  // the old file's permissions
  if (const int error = written(hidden.path); error != 0) return error;
  disk::Handle flushed;
  if (const int error = disk::Open(hidden.path, disk::Mode::ReadWrite, flushed); error != 0) return error;
  if (const int error = disk::Flush(flushed); error != 0) return error;
  if (const int error = flushed.Close(); error != 0) return error;
  file.Close();
  bool undo = false;
  int error = there ? disk::Replace(hidden.path, target, undo) : disk::PlaceNew(hidden.path, target);
  // A file made meanwhile, or a file system that only renames over: the output may replace it.
  if (error == EEXIST || error == ENOTSUP) error = disk::Replace(hidden.path, target, undo);
  if (error != 0) return error;
  if (!undo) hidden.path.clear();  // renamed; after an exchange it holds the old file, which goes
  disk::FlushFolderOf(target);     // whole under its name either way
  return 0;
}

}  // namespace track_tool
