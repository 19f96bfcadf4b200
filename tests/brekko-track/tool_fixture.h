#pragma once
// What the brekko-track tests share: the tool run as a process, and terrains and track files made to
// measure.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/terrain_map.h"
#include "app/track_file.h"
#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace track_tool_test {

using Bytes = std::vector<uint8_t>;

struct Finished {
  int exitCode = -1;
  std::string out, err;
};

inline std::string ToolPath() {
  return support::BuildDir() + "/brekko-track";
}

// A program (a path) run with these arguments in the current directory, its standard input from a file
// and its standard output into one. fileSizeLimit, when not negative, is the largest file it may write
// (as with ulimit -f), so that a write past it fails as on a full disk.
inline Finished RunProgramAt(const std::string& program, std::vector<std::string> arguments,
                             const std::string& inputPath = "/dev/null",
                             const std::string& outputPath = "tool-out.txt", long fileSizeLimit = -1) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  Finished finished;
  finished.exitCode = support::RunChild(argv, outputPath, "tool-err.txt", {fileSizeLimit, inputPath});
  finished.out = support::ReadText(outputPath);
  finished.err = support::ReadText("tool-err.txt");
  return finished;
}

inline Finished RunTool(std::vector<std::string> arguments, const std::string& inputPath = "/dev/null",
                        const std::string& outputPath = "tool-out.txt", long fileSizeLimit = -1) {
  return RunProgramAt(ToolPath(), std::move(arguments), inputPath, outputPath, fileSizeLimit);
}

// A terrain of every value a cell can hold in a file, tiles and bytes above 18 alike.
inline Terrain SampleTerrain(int seed = 0) {
  Terrain terrain{};
  for (std::size_t i = 0; i < terrain.size(); ++i) terrain[i] = static_cast<TileId>((i * 7 + seed) % 256);
  return terrain;
}

// A track file of the game: its own data around the terrain section.
inline Bytes TrackFile(const Terrain& terrain, std::size_t length = kNewTrackFileBytes) {
  Bytes bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + 5);
  for (std::size_t i = 0; i < terrain.size() && kTerrainStart + i < length; ++i)
    bytes[kTerrainStart + i] = terrain[i];
  return bytes;
}

// The terrain as `export` writes it.
inline std::string TextOf(const Terrain& terrain) {
  std::string text;
  for (int row = 0; row < kMapRows; ++row) {
    for (int col = 0; col < kMapColumns; ++col)
      text += std::to_string(terrain[row * kMapColumns + col]) + (col + 1 < kMapColumns ? " " : "\n");
  }
  return text;
}

}  // namespace track_tool_test
