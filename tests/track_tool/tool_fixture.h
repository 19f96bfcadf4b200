#pragma once
// What the brekko-track tests share: the tool run as a process, and terrains and track files made to
// measure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/terrain_map.h"
#include "app/track_file.h"
#include "support/scratch_dir.h"

namespace track_tool_test {

using Bytes = std::vector<uint8_t>;
using Terrain = std::array<TileId, kMapCells>;

struct Finished {
  int exitCode = -1;
  std::string out, err;
};

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  Finished finished;
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(inputPath.c_str(), O_RDONLY);
    const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("tool-err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    if (fileSizeLimit >= 0) {
      const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
    }
    execv(args[0], args.data());
    _exit(127);
  }
  if (pid > 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    finished.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  finished.out = ReadText(outputPath);
  finished.err = ReadText("tool-err.txt");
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

inline bool RealTracksThere() {
  std::error_code error;
  return std::filesystem::is_directory(support::TracksDir(), error) && !support::TrackFiles().empty();
}

#define SKIP_WITHOUT_THE_REAL_TRACKS() \
  if (!RealTracksThere()) GTEST_SKIP() << "no real track files in " << support::TracksDir()

}  // namespace track_tool_test
