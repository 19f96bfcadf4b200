#pragma once
// The tool's way to its tracks: names found as the editor finds them, and every read and write through
// the editor's own track-file module.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/track_file.h"

namespace track_tool {

// A terrain read from a track, or the reason it could not be.
struct ReadResult {
  std::string path;  // the file the name was found as
  std::optional<Terrain> terrain;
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

// The bytes outside the terrain section, all of them to the end of the file, told by a digest: two
// files whose digests differ differ there.
struct Rest {
  uint64_t size = 0;   // of the file
  uint64_t bytes = 0;  // outside the terrain
  uint64_t digest = 0;
};
std::optional<Rest> RestOf(const std::string& path);

// The bytes outside the terrain that two files both have and hold differently: how many, and the
// first few positions.
struct RestDifference {
  uint64_t count = 0;
  std::vector<uint64_t> first;
  uint64_t sizeA = 0, sizeB = 0;
};
inline constexpr std::size_t kFirstPositionsShown = 5;
std::optional<RestDifference> CompareRest(const std::string& a, const std::string& b);

}  // namespace track_tool
