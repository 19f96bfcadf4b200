#pragma once
// The tool's way to its tracks: names found as the editor finds them, and every read and write through
// the editor's own track-file module.
#include <cstdint>
#include <optional>
#include <string>

#include "app/track_file.h"

namespace track_tool {

// A terrain read from a track, or the reason it could not be.
struct ReadResult {
  std::string path;  // the file the name was found as
  std::optional<track_file::TerrainBytes> terrain;
  track_file::Failure failure = track_file::Failure::None;
};

// The file a name on the command line stands for: found as DOS found it, and, when nothing has the
// name and its last part has no extension, with ".trk" added as the editor adds it.
std::string FindTrack(const std::string& typed);

ReadResult ReadTrack(const std::string& typed);

// What lies outside the terrain section, for `info`.
struct FileFacts {
  uint64_t size = 0;
  bool restAllZero = true;  // bytes 0 to 900 and 1801, those the file has
};
std::optional<FileFacts> FactsOf(const std::string& path);

}  // namespace track_tool
