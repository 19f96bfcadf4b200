// Finding a track by the name typed, and reading it through the track-file module.
#include "tools/brekko-track/track_access.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace track_tool {
namespace {

bool Exists(const std::string& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

}  // namespace

std::string FindTrack(const std::string& typed) {
  const std::string found = track_file::Resolve(typed);
  if (Exists(found)) return found;
  const fs::path name(typed);
  if (name.has_filename() && !name.has_extension()) {
    const std::string withExtension = track_file::Resolve(typed + ".trk");
    if (Exists(withExtension)) return withExtension;
  }
  return found;
}

ReadResult ReadTrack(const std::string& typed) {
  ReadResult result;
  result.path = FindTrack(typed);
  track_file::TerrainBytes terrain{};
  result.failure = track_file::ReadTerrain(result.path, terrain);
  if (result.failure == track_file::Failure::None) result.terrain = terrain;
  return result;
}

std::optional<FileFacts> FactsOf(const std::string& path) {
  std::error_code error;
  const uint64_t size = fs::file_size(path, error);
  if (error) return std::nullopt;
  // Only the first 1802 bytes matter; a longer file is not read beyond them.
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes(kNewTrackFileBytes);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  FileFacts facts;
  facts.size = size;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i >= static_cast<std::size_t>(kTerrainStart) && i <= static_cast<std::size_t>(kTerrainEnd)) continue;
    if (bytes[i] != 0) facts.restAllZero = false;
  }
  return facts;
}

}  // namespace track_tool
