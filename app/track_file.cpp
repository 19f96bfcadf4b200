// Reading and writing the terrain section of track files, all or nothing, and finding their names.
#include "app/track_file.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "base/file_names.h"
#include "base/posix_names.h"  // the error codes, EDQUOT included
#include "platform/disk_files.h"

namespace track_file {

namespace {

constexpr std::size_t kCopyChunk = 64 * 1024;
// A hidden file younger than this may belong to a save that has only just begun (where the system keeps
// no locks, or before its maker took the lock): it is left alone.
constexpr int64_t kLeftoverAgeSeconds = 5;

Failure FailureFor(int error, Failure otherwise) {
  switch (error) {
    case 0:
      return Failure::None;
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
      return Failure::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return Failure::NotPermitted;
    case EISDIR:
    case ESPIPE:
    case ENXIO:
    case ENODEV:
      return Failure::NotAFile;
    case ENAMETOOLONG:
      return Failure::BadName;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return Failure::DiskFull;
    default:
      return otherwise;
  }
}

Failure WriteFailure(int error) {
  return FailureFor(error, Failure::WriteFailed);
}

// The hidden file of a save, removed unless the save kept it. One that cannot be removed (a failing
// disk) is at least emptied, so that no copy of a track stays in it; the next save or load of the track
// removes it.
class HiddenFile {
 public:
  ~HiddenFile() {
    if (path_.empty()) return;
    if (const int error = disk::Remove(path_); error == 0 || error == ENOENT) return;
    if (disk::Remove(path_) == 0) return;
    disk::Handle file;
    if (disk::Open(path_, disk::Mode::ReadWrite, file) == 0) disk::Truncate(file, 0);
  }
  std::string& Path() { return path_; }
  void Keep() { path_.clear(); }

 private:
  std::string path_;
};

bool SameLetterIgnoringCase(char a, char b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return lower(a) == lower(b);
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameLetterIgnoringCase);
}

// The one entry of folder equal to part but for case, or part itself when there is none or several.
std::string EntryIgnoringCase(const std::string& folder, const std::string& part, bool& found) {
  found = false;
  std::vector<std::string> names;
  if (disk::ListFolder(folder, names) != 0) return part;
  const std::string* match = nullptr;
  for (const auto& name : names) {
    if (!EqualIgnoringCase(name, part)) continue;
    if (match) return part;  // several: none is the one
    match = &name;
  }
  if (!match) return part;
  found = true;
  return *match;
}

// The file's terrain section replaced in place: one positioned write, then the flush. On a failure the
// bytes that were there are put back, and a file that grew is cut back to its length.
Failure RewriteInPlace(disk::Handle& file, const disk::Info& info, const Terrain& terrain) {
  Terrain previous{};
  std::size_t previousBytes = 0;
  if (info.regular && disk::ReadAt(file, kTerrainStart, previous, previousBytes) != 0) previousBytes = 0;
  int error = disk::WriteAt(file, kTerrainStart, terrain);
  if (error == 0) error = disk::Flush(file);
  if (error != 0) {
    if (info.regular) {
      disk::WriteAt(file, kTerrainStart, std::span(previous).first(previousBytes));
      if (info.size < static_cast<uint64_t>(kTerrainEnd + 1)) disk::Truncate(file, info.size);
    }
    return WriteFailure(error);
  }
  if (const int closed = file.Close(); closed != 0) return WriteFailure(closed);
  return Failure::None;
}

// The old file's bytes, then the terrain over its section: a file that ended before it grows, the gap
// left unwritten (it reads as 0).
int CopyWithTerrain(const disk::Handle& from, const disk::Info& info, const disk::Handle& to,
                    const Terrain& terrain) {
  std::vector<uint8_t> chunk(kCopyChunk);
  uint64_t copied = 0;
  for (;;) {
    std::size_t got = 0;
    if (const int error = disk::ReadAt(from, copied, chunk, got); error != 0) return error;
    if (got == 0) break;
    if (const int error = disk::WriteAt(to, copied, std::span(chunk).first(got)); error != 0) return error;
    copied += got;
  }
  if (copied != info.size) return EIO;  // the file changed under the copy
  return disk::WriteAt(to, kTerrainStart, terrain);
}

// A file worth copying by the file system: longer than a track, or with holes.
bool LargeOrSparse(const disk::Info& info) {
  return info.size > static_cast<uint64_t>(kNewTrackFileBytes) || info.allocated < info.size;
}

bool WantOfSpace(int error) {
  return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

constexpr std::string_view kSeparators = posix_names::kPathSeparators;

// The folder part of path with its separator (empty for the current folder), and the last part.
std::pair<std::string, std::string> SplitName(const std::string& path) {
  const std::size_t at = path.find_last_of(kSeparators);
  if (at == std::string::npos) return {"", path};
  return {path.substr(0, at + 1), path.substr(at + 1)};
}

// A new track cut short by a crash of the save whose hidden file is made: shorter than a track, made
// after the hidden file, and holding nothing but its bytes (or the zeros a crash leaves) is removed.
void RemoveShortTrackOf(const std::string& path, const disk::Handle& made, const disk::Info& madeInfo) {
  disk::Info track;
  if (disk::Lookup(path, track) != 0 || !track.regular || track.links != 1) return;
  if (track.size >= static_cast<uint64_t>(kNewTrackFileBytes)) return;
  if (track.modifiedSeconds < madeInfo.modifiedSeconds) return;
  std::vector<uint8_t> whole(kNewTrackFileBytes), part(track.size);
  std::size_t got = 0;
  if (disk::ReadAt(made, 0, whole, got) != 0 || got != whole.size()) return;
  disk::Handle file;
  if (disk::Open(path, disk::Mode::Read, file) != 0 || disk::ReadAt(file, 0, part, got) != 0 ||
      got != part.size())
    return;
  for (std::size_t i = 0; i < part.size(); ++i) {
    if (part[i] != whole[i] && part[i] != 0) return;
  }
  file.Close();
  disk::Remove(path);
}

// A new track made under its own name, where the file system offers no other way to make it whole or
// not at all: one write, then the flush. A failure removes it again.
Failure CreateInPlace(const std::string& path, std::span<const uint8_t> bytes) {
  disk::Handle file;
  if (const int error = disk::CreateNew(path, file); error != 0)
    return error == EEXIST ? Failure::Exists : WriteFailure(error);
  int error = disk::WriteAt(file, 0, bytes);
  if (error == 0) error = disk::Flush(file);
  if (const int closed = file.Close(); error == 0) error = closed;
  if (error == 0) error = disk::FlushFolderOf(path);
  if (error != 0) {
    disk::Remove(path);
    return WriteFailure(error);
  }
  return Failure::None;
}

}  // namespace

std::string_view Reason(Failure failure) {
  switch (failure) {
    case Failure::None:
      return "done";
    case Failure::BadName:
      return "no file can have this name";
    case Failure::NotFound:
      return "no such file or folder";
    case Failure::NotPermitted:
      return "read-only, or access denied";
    case Failure::NotAFile:
      return "not a track file (a folder or a device)";
    case Failure::TooShort:
      return "too short to hold a terrain";
    case Failure::Exists:
      return "a file of that name exists";
    case Failure::ReadFailed:
      return "the disk failed while reading";
    case Failure::DiskFull:
      return "the disk is full, or the file is over the size limit";
    case Failure::WriteFailed:
      return "the disk failed while writing";
    case Failure::NotFlushed:
      return "written, but the disk did not confirm the new name";
  }
  return "unknown failure";
}

std::string Resolve(std::string_view typed) {
  if (typed.find('\0') != std::string_view::npos) return std::string(typed);  // no file's name
  std::string resolved;
  bool resolving = true;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = std::min(typed.find('/', begin), typed.size());
    std::string part(typed.substr(begin, end - begin));
    const bool ordinary = !part.empty() && part != "." && part != "..";
    if (resolving && ordinary) {
      disk::Info info;
      const int error = disk::Lookup(resolved + part, info);
      if (error == ENOENT) {
        bool found = false;
        part = EntryIgnoringCase(resolved.empty() ? "." : resolved, part, found);
        resolving = found;  // below a part that does not exist there is nothing to find
      } else if (error != 0) {
        resolving = false;
      }
    }
    resolved += part;
    if (end == typed.size()) break;
    resolved += '/';
    begin = end + 1;
  }
  return resolved;
}

bool NameDosCouldMake(std::string_view path) {
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  const std::size_t at = path.find_last_of(kSeparators);
  const std::string_view last = at == std::string_view::npos ? path : path.substr(at + 1);
  return !last.empty() && last.front() != '.';
}

void RemoveLeftovers(const std::string& path) {
  if (!NamesOneFile(path)) return;
  const auto [folder, last] = SplitName(path);
  std::vector<std::string> names;
  if (last.empty() || disk::ListFolder(folder.empty() ? "." : folder, names) != 0) return;
  const int64_t now = disk::NowSeconds();
  for (const std::string& name : names) {
    bool forNewFile = false;
    if (!disk::IsHiddenFileOf(last, name, forNewFile)) continue;
    const std::string leftover = folder + name;
    disk::Handle file;
    if (disk::TakeLeftover(leftover, file) != 0) continue;  // a live save's, or none to take
    disk::Info info;
    if (disk::Describe(file, info) != 0 || !info.regular) continue;
    if (now - info.modifiedSeconds < kLeftoverAgeSeconds) continue;
    if (forNewFile) RemoveShortTrackOf(path, file, info);
    file.Close();  // no system removes a file that is open
    disk::Remove(leftover);
  }
}

Failure ReadTerrain(const std::string& path, Terrain& terrain) {
  if (!NamesOneFile(path)) return Failure::BadName;
  RemoveLeftovers(path);
  return ReadTerrainKeepingLeftovers(path, terrain);
}

Failure ReadTerrainKeepingLeftovers(const std::string& path, Terrain& terrain) {
  if (!NamesOneFile(path)) return Failure::BadName;
  disk::Handle file;
  if (const int error = disk::Open(path, disk::Mode::Read, file); error != 0)
    return FailureFor(error, Failure::ReadFailed);
  disk::Info info;
  if (const int error = disk::Describe(file, info); error != 0) return FailureFor(error, Failure::ReadFailed);
  if (info.folder) return Failure::NotAFile;
  Terrain read{};
  std::size_t got = 0;
  if (const int error = disk::ReadAt(file, kTerrainStart, read, got); error != 0)
    return FailureFor(error, Failure::ReadFailed);
  if (got < read.size()) return Failure::TooShort;
  terrain = read;
  return Failure::None;
}

Failure RewriteTerrain(const std::string& path, const Terrain& terrain) {
  if (!NamesOneFile(path)) return Failure::BadName;
  // The file a symbolic link points to is the one replaced; the link stays as it was.
  std::string real;
  if (const int error = disk::RealPath(path, real); error != 0) return WriteFailure(error);
  RemoveLeftovers(real);
  disk::Handle file;
  if (const int error = disk::Open(real, disk::Mode::ReadWrite, file); error != 0) return WriteFailure(error);
  disk::Info info;
  if (const int error = disk::Describe(file, info); error != 0) return WriteFailure(error);
  if (info.folder) return Failure::NotAFile;
  if (info.regular && !info.writable) return Failure::NotPermitted;
  // A new file in its place would part a hard-linked track from its other names, and would turn a
  // device into a plain file.
  if (!info.regular || info.links > 1) return RewriteInPlace(file, info, terrain);

  HiddenFile hidden;
  disk::Handle replacement;
  const int created = disk::CreateBeside(real, false, replacement, hidden.Path());
  if (created == EACCES || created == EPERM || created == EROFS) {
    hidden.Keep();  // nothing was made
    return RewriteInPlace(file, info, terrain);
  }
  if (created != 0) return WriteFailure(created);
  if (LargeOrSparse(info)) {
    const int copied = disk::CopyContents(file, replacement, info.size);
    if (WantOfSpace(copied)) {
      // No room for a second file, while the terrain's bytes have their place in the old one.
      replacement.Close();
      if (disk::Remove(hidden.Path()) == 0) hidden.Keep();
      return RewriteInPlace(file, info, terrain);
    }
    if (copied != 0) return WriteFailure(copied);
    if (const int error = disk::WriteAt(replacement, kTerrainStart, terrain); error != 0)
      return WriteFailure(error);
  } else if (const int error = CopyWithTerrain(file, info, replacement, terrain); error != 0) {
    return WriteFailure(error);
  }
  if (const int error = disk::TakeOwnerAndMode(replacement, info); error != 0) return WriteFailure(error);
  if (const int error = disk::Flush(replacement); error != 0) return WriteFailure(error);
  if (const int error = replacement.Close(); error != 0) return WriteFailure(error);

  file.Close();  // the old file, only read from: no system replaces a file that is open
  bool undo = false;
  const int replaced = disk::Replace(hidden.Path(), real, undo);
  if (replaced == EBUSY) {
    // The track is itself a mount point (a file bound in from elsewhere): it can only be written.
    if (const int error = disk::Open(real, disk::Mode::ReadWrite, file); error != 0)
      return WriteFailure(error);
    return RewriteInPlace(file, info, terrain);
  }
  if (replaced != 0) return WriteFailure(replaced);
  if (const int error = disk::FlushFolderOf(real); error != 0) {
    // Not known to be on the disk: the old file goes back where it was, when the exchange allows.
    if (undo && disk::PutBack(hidden.Path(), real) == 0) return WriteFailure(error);
    // The track has the new terrain under its name; only the disk's word for it is missing.
    if (!undo) hidden.Keep();  // already renamed away
    return Failure::NotFlushed;
  }
  if (!undo) hidden.Keep();
  // After an exchange the hidden file holds the old track, which goes now.
  return Failure::None;
}

Failure CreateTrack(const std::string& path, const Terrain& terrain) {
  if (!NamesOneFile(path) || !NameDosCouldMake(path)) return Failure::BadName;
  RemoveLeftovers(path);
  disk::Info existing;
  if (const int error = disk::Lookup(path, existing); error != ENOENT)
    return error == 0 ? Failure::Exists : WriteFailure(error);

  std::vector<uint8_t> bytes(kNewTrackFileBytes, 0);
  bytes[kNewTrackFileMarker] = 1;
  std::copy(terrain.begin(), terrain.end(), bytes.begin() + kTerrainStart);

  HiddenFile hidden;
  disk::Handle file;
  if (const int error = disk::CreateBeside(path, true, file, hidden.Path()); error != 0) {
    hidden.Keep();
    return WriteFailure(error);
  }
  disk::Info made;
  if (const int error = disk::Describe(file, made); error != 0) return WriteFailure(error);
  if (const int error = disk::WriteAt(file, 0, bytes); error != 0) return WriteFailure(error);
  if (const int error = disk::Flush(file); error != 0) return WriteFailure(error);
  if (const int error = file.Close(); error != 0) return WriteFailure(error);

  if (const int error = disk::PlaceNew(hidden.Path(), path); error == ENOTSUP) {
    // The hidden file stays until the track is whole: a crash before then leaves it to tell that a
    // short track of that name is this save's.
    const Failure made = CreateInPlace(path, bytes);
    return made;
  } else if (error != 0) {
    return error == EEXIST ? Failure::Exists : WriteFailure(error);
  }
  hidden.Keep();  // it has the track's name now
  if (const int error = disk::FlushFolderOf(path); error != 0) {
    // Not known to be on the disk: the new track goes again, if the name is still the one made here.
    disk::Info now;
    if (disk::Lookup(path, now) == 0 && now.device == made.device && now.inode == made.inode)
      disk::Remove(path);
    return WriteFailure(error);
  }
  return Failure::None;
}

}  // namespace track_file
