// Finding a track by the name typed, and reading it through the track-file module.
#include "tools/brekko-track/track_access.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace track_tool {
namespace {

// Finds a track by the name typed, reads its terrain through track_file, and examines the bytes
// around the terrain straight from the disk. ReadTrack goes through FindTrack, while FactsOf,
// RestOf and CompareRest open the path as given. The last two walk their files with NextChunk, so
// a long file takes no more memory than a short one. A symbolic link counts as existing here even
// when its target is gone.
bool Exists(const std::string& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

}  // namespace

std::string FindTrack(const std::string& typed) {
  const std::string found = track_file::Resolve(typed);
  if (Exists(found)) return found;
  const fs::path name(typed);
  // A name that exists as typed wins; otherwise "HILL" is tried as "HILL.trk", but "HILL.old" or a
  // path ending in a slash is not.
  if (name.has_filename() && !name.has_extension()) {
    const std::string withExtension = track_file::Resolve(typed + ".trk");
    if (Exists(withExtension)) return withExtension;
  }
  return found;
}

ReadResult ReadTrack(const std::string& typed) {
  ReadResult result;
  result.path = FindTrack(typed);
  Terrain terrain{};
  result.failure = track_file::ReadTerrain(result.path, terrain);
  // Set on success alone, so a caller can test terrain and turn to failure when it is empty.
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
  // A file shorter than the buffer sets the fail and end bits, which is no error here.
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

namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr uint64_t kDigestStart = 0xcbf29ce484222325, kDigestPrime = 0x100000001b3;  // FNV-1a, 64 bits

bool InTerrain(uint64_t position) {
  return position >= static_cast<uint64_t>(kTerrainStart) && position <= static_cast<uint64_t>(kTerrainEnd);
}

// Reads the next chunk; false at the end or on a failure (bad tells which).
bool NextChunk(std::ifstream& in, std::vector<char>& chunk, bool& bad) {
  // Back to full size, as the read before may have shrunk it. A short last chunk still returns
  // true; the next call gets no bytes and returns false.
  chunk.resize(kChunk);
  in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
  chunk.resize(static_cast<std::size_t>(in.gcount()));
  bad = in.bad();
  return !bad && !chunk.empty();
}

}  // namespace

std::optional<Rest> RestOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Rest rest;
  rest.digest = kDigestStart;
  std::vector<char> chunk;
  bool bad = false;
  while (NextChunk(in, chunk, bad)) {
    for (const char c : chunk) {
      if (!InTerrain(rest.size)) {
        // rest.size is still the position of c at this point. The cast keeps a byte above 127 from
        // being sign-extended into the digest's upper bits.
        rest.digest = (rest.digest ^ static_cast<uint8_t>(c)) * kDigestPrime;
        ++rest.bytes;
      }
      ++rest.size;
    }
  }
  if (bad) return std::nullopt;
  return rest;
}

std::optional<RestDifference> CompareRest(const std::string& a, const std::string& b) {
  std::ifstream inA(a, std::ios::binary), inB(b, std::ios::binary);
  if (!inA || !inB) return std::nullopt;
  RestDifference difference;
  std::vector<char> chunkA, chunkB;
  bool badA = false, badB = false;
  bool moreA = NextChunk(inA, chunkA, badA), moreB = NextChunk(inB, chunkB, badB);
  std::size_t atA = 0, atB = 0;
  uint64_t position = 0;
  // Stops where the shorter file ends: the longer one's tail is not counted as different, and
  // shows only in sizeA and sizeB.
  while (moreA && moreB) {
    if (!InTerrain(position) && chunkA[atA] != chunkB[atB]) {
      if (difference.first.size() < kFirstPositionsShown) difference.first.push_back(position);
      ++difference.count;
    }
    ++position;
    // A true result means a chunk that is not empty, so index 0 is valid after each refill.
    if (++atA == chunkA.size()) moreA = NextChunk(inA, chunkA, badA), atA = 0;
    if (++atB == chunkB.size()) moreB = NextChunk(inB, chunkB, badB), atB = 0;
  }
  if (badA || badB) return std::nullopt;
  std::error_code error;
  difference.sizeA = fs::file_size(a, error);
  difference.sizeB = fs::file_size(b, error);
  return difference;
}

}  // namespace track_tool
