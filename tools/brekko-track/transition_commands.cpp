// retile and check, over the editor's model of the transitions and the track-file module.
#include "tools/brekko-track/transition_commands.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <system_error>

#include "app/terrain_transitions.h"
#include "tools/brekko-track/commands.h"
#include "tools/brekko-track/output_file.h"
#include "tools/brekko-track/track_access.h"

namespace fs = std::filesystem;

namespace track_tool {
namespace {

int Fail(const std::string& file, std::string_view reason) {
  std::fprintf(stderr, "brekko-track: %s: %.*s\n", file.c_str(), static_cast<int>(reason.size()),
               reason.data());
  return kError;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return fs::equivalent(a, b, error);
}

bool Exists(const std::string& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

// How a rewrite of the track ended: one whose new name the disk did not confirm is in place, said and
// done.
int Rewritten(const std::string& track, track_file::Failure failure) {
  if (failure == track_file::Failure::None) return kDone;
  const int failed = Fail(track, track_file::Reason(failure));
  return failure == track_file::Failure::NotFlushed ? kDone : failed;
}

// Copies count bytes, or all that are left when count is negative; false when the input ends early or
// either side fails. In pieces, so that a large track takes no more memory than a small one.
bool CopyBytes(std::istream& in, std::ostream& out, std::streamsize count) {
  std::array<char, 64 * 1024> piece;
  while (count != 0) {
    const std::streamsize want = count < 0 ? static_cast<std::streamsize>(piece.size())
                                           : std::min<std::streamsize>(count, piece.size());
    in.read(piece.data(), want);
    const std::streamsize got = in.gcount();
    out.write(piece.data(), got);
    if (!out) return false;
    if (count > 0) count -= got;
    if (got < want) return count < 0 && in.eof() && !in.bad();
  }
  return true;
}

// The track's own bytes into out, with terrain in place of its terrain section.
bool CopyWithTerrain(const std::string& track, const Terrain& terrain, const std::string& out) {
  std::ifstream in(track, std::ios::binary);
  std::ofstream copy(out, std::ios::binary);
  if (!in || !copy || !CopyBytes(in, copy, kTerrainStart)) return false;
  copy.write(reinterpret_cast<const char*>(terrain.data()), static_cast<std::streamsize>(terrain.size()));
  if (!in.seekg(kTerrainBytes, std::ios::cur) || !CopyBytes(in, copy, -1)) return false;
  copy.flush();
  return copy.good();
}

}  // namespace

int Retile(const RetileRequest& request) {
  const ReadResult read = ReadTrack(request.track);
  if (!read.terrain) return Fail(read.path, track_file::Reason(read.failure));
  const Terrain bytes = terrain_transitions::Retile(*read.terrain, {.coasts = request.coasts});

  if (!request.out || SameFile(*request.out, read.path)) {
    // In place, all or nothing: a track already fitting is not written at all.
    if (bytes == *read.terrain) return kDone;
    return Rewritten(read.path, track_file::RewriteTerrain(read.path, bytes));
  }
  // A new track, never over a file that is there: the track's own bytes, its terrain retiled.
  if (Exists(*request.out))
    return Fail(*request.out,
                "is there already: -o makes a new track (without -o the track itself is retiled)");
  const int error = WriteWholeFile(
      *request.out, [&](const std::string& at) { return CopyWithTerrain(read.path, bytes, at); });
  return error == 0 ? kDone : Fail(*request.out, error > 0 ? std::strerror(error) : "cannot be written");
}

int Check(const std::vector<std::string>& tracks, bool coasts) {
  int result = kDone;
  std::string text;
  for (const std::string& track : tracks) {
    const ReadResult read = ReadTrack(track);
    if (!read.terrain) {
      Fail(read.path, track_file::Reason(read.failure));
      result = kError;
      continue;
    }
    const Terrain& terrain = *read.terrain;
    const Terrain expected = terrain_transitions::Retile(terrain, {.coasts = coasts});
    const std::string prefix = tracks.size() > 1 ? read.path + ": " : "";
    for (int cell = 0; cell < kMapCells; ++cell) {
      if (terrain[cell] == expected[cell]) continue;
      text += prefix + std::to_string(cell % kMapColumns) + " " + std::to_string(cell / kMapColumns) +
              ": tile " + std::to_string(terrain[cell]) + ", expected " + std::to_string(expected[cell]) +
              "\n";
      if (result == kDone) result = kDiffer;
    }
  }
  if (const int written = WriteStandardOutput(text); written != kDone) return written;
  return result;
}

}  // namespace track_tool
