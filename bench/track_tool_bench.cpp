// brekko-track's pictures: what a png of every real track costs, in process and as the whole command,
// beside the editor's own DrawMap, which draws the same 900 cells.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/terrain_map.h"
#include "app/track_file.h"
#include "tools/brekko-track/terrain_picture.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::vector<std::string> RealTracks() {
  std::vector<std::string> tracks;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(BRKO_TRACKS_DIR, error)) {
    if (entry.path().extension() == ".trk") tracks.push_back(entry.path().string());
  }
  std::sort(tracks.begin(), tracks.end());
  return tracks;
}

std::string ScratchFolder() {
  std::string path = (fs::temp_directory_path() / "brekko-track-bench-XXXXXX").string();
  if (!mkdtemp(path.data())) std::abort();
  return path;
}

void StartOrSkip(benchmark::State& state) {
  std::string reason;
  if (!track_tool::StartDrawing(BRKO_BUILD_DIR, reason)) state.SkipWithError(reason.c_str());
}

// Each real track read, drawn and written as a PNG, as `png -d` does after its start.
void BM_PngOfEveryRealTrack(benchmark::State& state) {
  const std::vector<std::string> tracks = RealTracks();
  if (tracks.empty()) return state.SkipWithError("no real tracks in " BRKO_TRACKS_DIR);
  StartOrSkip(state);
  const std::string out = ScratchFolder();
  for (auto _ : state) {
    for (const std::string& track : tracks) {
      Terrain terrain{};
      if (track_file::ReadTerrain(track, terrain) != track_file::Failure::None) std::abort();
      const std::string png = out + "/" + fs::path(track).stem().string() + ".png";
      if (!machine::WritePng(png, track_tool::DrawTerrain(terrain, {}))) std::abort();
    }
  }
  state.counters["tracks"] = static_cast<double>(tracks.size());
  fs::remove_all(out);
}
BENCHMARK(BM_PngOfEveryRealTrack)->Unit(benchmark::kMillisecond);

// The same 900 cells as the editor draws them, for the ratio.
void BM_EditorDrawMap(benchmark::State& state) {
  StartOrSkip(state);
  for (std::size_t i = 0; i < TerrainMap.size(); ++i) TerrainMap[i] = static_cast<TileId>(i % 19);
  for (auto _ : state) DrawMap();
}
BENCHMARK(BM_EditorDrawMap)->Unit(benchmark::kMicrosecond);

// The whole command a player types, process start to exit: brekko-track png -d FOLDER every track.
void BM_CommandPngOfEveryRealTrack(benchmark::State& state) {
  const std::vector<std::string> tracks = RealTracks();
  if (tracks.empty()) return state.SkipWithError("no real tracks in " BRKO_TRACKS_DIR);
  const std::string out = ScratchFolder();
  std::vector<std::string> argv = {BRKO_BUILD_DIR "/brekko-track", "png", "-d", out};
  argv.insert(argv.end(), tracks.begin(), tracks.end());
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  for (auto _ : state) {
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) std::abort();
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  }
  fs::remove_all(out);
}
BENCHMARK(BM_CommandPngOfEveryRealTrack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
