#pragma once
// The track file format, and the one place that reads and writes track files: the editor's F1 and F2
// and the brekko-track tool both go through it.
//
// A track file holds the game's own data around a terrain section of 900 bytes at positions 901 to
// 1800 (counted from 0), one byte a cell, row by row from the top row. Only that section is ever read
// or written; every other byte of an existing file stays as it was. A new track file is 1802 bytes: 0
// everywhere, 1 at position 900, and the terrain.
//
// Writing is all or nothing. A rewrite puts the new contents in a hidden file beside the track,
// flushes it and renames it over the old name, so a kill, a full disk or a failing disk leaves exactly
// the old track or exactly the new one; a new track appears whole or not at all, and never replaces a
// file that is already there. The hidden file of a save is ".NAME.saving-XXXXXX" (".NAME.saving-new-XXXXXX"
// for a new track), locked while it is written; one left by a save that was killed is removed by the
// next save or load of that track (RemoveLeftovers). A large or sparse file is copied by the file
// system's own cloning, holes kept, or written in place when there is no room for a copy.
//
// Names are found as DOS found them: where a path, or a folder on the way, does not exist as spelled
// and its folder holds exactly one entry of that name in other case, that entry is used.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/terrain.h"

inline constexpr int kTerrainStart = 901;
inline constexpr int kTerrainEnd = 1800;
inline constexpr int kTerrainBytes = kTerrainEnd - kTerrainStart + 1;
inline constexpr int kNewTrackFileBytes = 1802;
inline constexpr int kNewTrackFileMarker = 900;  // holds 1 in a new file

namespace track_file {

// The section holds the terrain as it is, one byte a cell.
static_assert(kTerrainBytes == sizeof(Terrain));

enum class Failure {
  None,
  BadName,       // no file can have this name (a 0 byte in it)
  NotFound,      // the file, or a folder on its way, does not exist
  NotPermitted,  // the file or its folder may not be read or written (read-only, access denied)
  NotAFile,      // a folder, or something else that holds no track
  TooShort,      // the file ends before the last terrain byte
  Exists,        // a new track's name is already taken: nothing was written
  ReadFailed,    // the disk failed while reading
  DiskFull,      // no room left, or over the file-size limit: the old file is as it was
  WriteFailed,   // the disk failed while writing or flushing: the old file is as it was
  NotFlushed,    // the new contents have the name, but the folder's flush failed: a power cut may undo it
};

// A short reason for a message, such as "no such file or folder".
std::string_view Reason(Failure failure);

// The file a typed path names, as DOS would have found it: each part of the path that does not exist
// as spelled, while its folder holds exactly one entry equal to it but for the case of ASCII letters,
// becomes that entry. An exact match always wins; with no match or several, the part stays as typed.
std::string Resolve(std::string_view typed);

// False for a name DOS could never have made: one with a control character, or whose last part begins
// with a full stop (nothing before the extension once cut there, a hidden file on Unix).
bool NameDosCouldMake(std::string_view path);

// Removes what saves of the track at path that died left in its folder: their hidden files that no live
// save holds and that are older than a few seconds, and a new track of theirs cut short. Saves and
// loads do it themselves; the editor does it before it looks at a name.
void RemoveLeftovers(const std::string& path);

// Reads the terrain section of an existing file: all 900 bytes, or a failure with terrain unchanged.
Failure ReadTerrain(const std::string& path, Terrain& terrain);
// The same without removing leftovers first, for a reader of many tracks of one folder (each removal
// lists the whole folder), which leaves the folder's files alone.
Failure ReadTerrainKeepingLeftovers(const std::string& path, Terrain& terrain);

// Writes terrain into the terrain section of an existing file, all or nothing. A file shorter than
// 1801 bytes becomes 1801 bytes long, the gap before position 901 reading as 0. A symbolic link keeps
// pointing where it did; the file it points to is the one replaced, with its permission bits (and its
// owner and group, where they may be set). A file with more than one link, or in a folder that takes
// no new file, is written in place with one positioned write, then flushed.
Failure RewriteTerrain(const std::string& path, const Terrain& terrain);

// Makes a new track file holding terrain: whole, or no file at all. Fails with Exists, writing
// nothing, when anything has that name, however it came there, and with BadName for a name DOS could
// not have made. Where the file system can neither rename without replacing nor give a second name, the
// track is created under its name and written in one write, then flushed: a crash then can leave it
// short, and RemoveLeftovers removes it.
Failure CreateTrack(const std::string& path, const Terrain& terrain);

}  // namespace track_file
