// The editor on the script host: what its start-up, a whole redraw, a paint and the file commands
// cost, without a window.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/editing_screen.h"
#include "app/editor.h"
#include "app/terrain_map.h"
#include "app/tile_images.h"
#include "app/track_file.h"
#include "app/file_commands.h"
#include "hosts/headless/script_run.h"
#include "machine/keyboard.h"
#include "machine/mouse_driver.h"
#include "mouse/mouse_services.h"
#include "platform/graph.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder with the driver and font files, the current directory for every benchmark.
struct Folder {
  Folder() {
    std::string path = (fs::temp_directory_path() / "brekko-bench-XXXXXX").string();
    if (!mkdtemp(path.data())) std::abort();
    for (const char* name : {"EGAVGA.BGI", "LITT.CHR"}) {
      fs::copy_file(fs::path(BRKO_BUILD_DIR) / name, fs::path(path) / name);
    }
    fs::current_path(path);
    here = path;
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(here, ignored);
  }
  std::string here;
};

Folder& TheFolder() {
  static Folder folder;
  return folder;
}

// The editor's start-up up to its command loop, run by hand so that its routines can be called.
void StartEditorByHand() {
  TheFolder();
  script::Begin(script::Script());
  int16_t driver = 4, mode = 1;
  InitGraph(driver, mode, "");
  BuildTileImages();
  DrawGrid();
  DrawPanel();
  ClearTerrain();
  MouseInit();
  DrawMap();
}

void TypeKeys(std::string_view text) {
  for (char c : text) machine::PushKey(*machine::KeyStrokeForChar(c));
}

void BM_StartUpToCommandLoop(benchmark::State& state) {
  TheFolder();
  for (auto _ : state) {
    // The run ends at the command loop's first idle wait, when the empty script has nothing to give.
    const auto outcome = script::Run(EditorMain, script::Script());
    benchmark::DoNotOptimize(outcome.scriptExhausted);
  }
}
BENCHMARK(BM_StartUpToCommandLoop)->Unit(benchmark::kMicrosecond);

void BM_DrawMap(benchmark::State& state) {
  StartEditorByHand();
  for (std::size_t i = 0; i < TerrainMap.size(); ++i) TerrainMap[i] = static_cast<TileId>(i % kTileCount);
  for (auto _ : state) DrawMap();
}
BENCHMARK(BM_DrawMap)->Unit(benchmark::kMicrosecond);

void BM_PaintOneCell(benchmark::State& state) {
  StartEditorByHand();
  machine::MouseMovedTo(400, 200);
  CurrentTile = 7;
  for (auto _ : state) PaintAtMouse();
}
BENCHMARK(BM_PaintOneCell)->Unit(benchmark::kMicrosecond);

void BM_LoadTerrain(benchmark::State& state) {
  StartEditorByHand();
  std::vector<uint8_t> track(kNewTrackFileBytes, 0);
  for (int i = kTerrainStart; i <= kTerrainEnd; ++i) track[i] = static_cast<uint8_t>(i % kTileCount);
  std::FILE* file = std::fopen("bench.trk", "wb");
  std::fwrite(track.data(), 1, track.size(), file);
  std::fclose(file);
  for (auto _ : state) {
    state.PauseTiming();
    TypeKeys("bench\r");
    state.ResumeTiming();
    LoadTerrain();
  }
}
BENCHMARK(BM_LoadTerrain)->Unit(benchmark::kMicrosecond);

void BM_SaveTerrainToANewFile(benchmark::State& state) {
  StartEditorByHand();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove("fresh.trk");
    TypeKeys("fresh\r");
    state.ResumeTiming();
    SaveTerrain();
  }
  fs::remove("fresh.trk");
}
BENCHMARK(BM_SaveTerrainToANewFile)->Unit(benchmark::kMicrosecond);

// What F2 does with an existing track once Y is answered: a hidden copy with the new terrain, flushed,
// put in the old one's place, and the folder flushed.
void BM_RewriteTerrain(benchmark::State& state) {
  StartEditorByHand();
  std::FILE* file = std::fopen("old.trk", "wb");
  const std::vector<uint8_t> track(kNewTrackFileBytes, 3);
  std::fwrite(track.data(), 1, track.size(), file);
  std::fclose(file);
  for (auto _ : state) {
    if (track_file::RewriteTerrain("old.trk", TerrainMap) != track_file::Failure::None) {
      state.SkipWithError("the rewrite failed");
      break;
    }
  }
  fs::remove("old.trk");
}
BENCHMARK(BM_RewriteTerrain)->Unit(benchmark::kMicrosecond);

// The same over a 2 GiB sparse track (truncate -s 2G): the copy keeps its holes, so it costs about as
// much as a track's. The counters are the room the file takes on the disk before and after.
void BM_RewriteSparseTrack(benchmark::State& state) {
  StartEditorByHand();
  std::fclose(std::fopen("sparse.trk", "wb"));
  fs::resize_file("sparse.trk", uintmax_t{2} << 30);
  const auto allocatedKiB = [] {
    struct stat st {};
    stat("sparse.trk", &st);
    return static_cast<double>(st.st_blocks) / 2;
  };
  state.counters["KiB_before"] = allocatedKiB();
  for (auto _ : state) {
    if (track_file::RewriteTerrain("sparse.trk", TerrainMap) != track_file::Failure::None) {
      state.SkipWithError("the rewrite failed");
      break;
    }
  }
  state.counters["KiB_after"] = allocatedKiB();
  fs::remove("sparse.trk");
}
BENCHMARK(BM_RewriteSparseTrack)->Unit(benchmark::kMicrosecond);

// Not a timing: the most memory the process ever held, after every benchmark above ran.
void BM_PeakResidentMemory(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_PeakResidentMemory)->Iterations(1);

}  // namespace
