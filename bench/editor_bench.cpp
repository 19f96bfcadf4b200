// The editor on the script host: what its start-up, a whole redraw, a paint and the file commands
// cost, without a window.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/edit_history.h"
#include "app/editing_screen.h"
#include "app/editor.h"
#include "app/extended_editing.h"
#include "app/file_commands.h"
#include "app/grid_stroke.h"
#include "app/terrain_brush.h"
#include "app/terrain_map.h"
#include "app/terrain_transitions.h"
#include "app/tile_images.h"
#include "app/track_file.h"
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
  DrawEditingScreen();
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

// 1000 positions of the pointer over the whole grid, in ten sweeps from side to side, 10 ms apart: the
// path of a drag, or of a pointer only moved; with the terrain brush switched on (B) first, if asked.
script::Script PointerSweeps(bool buttonHeld, bool brush) {
  script::Script s;
  s.Wait(200);
  if (brush) s.Key("B").Wait(10);
  s.Move(112, 69).Wait(10).Click(script::Button::Left).Wait(10);  // tile 1
  s.Move(205, 30).Wait(10);
  if (buttonHeld) s.Press(script::Button::Left).Wait(10);
  for (int i = 0; i < 1000; ++i) {
    const int sweep = i / 100, step = i % 100;
    const int x = 205 + (sweep % 2 == 0 ? step : 99 - step) * 385 / 99;
    s.Move(x, 30 + sweep * 33 + step * 33 / 100).Wait(10);
  }
  if (buttonHeld) s.Release(script::Button::Left).Wait(10);
  return s;
}

// The whole editor, start-up included (see BM_StartUpToCommandLoop), taking 1000 pointer positions:
// a drag painting every cell on its way in extended editing, against the same moves with no button
// held in extended editing and in the original.
void BM_PointerPositions(benchmark::State& state, bool extended, bool buttonHeld, bool brush = false) {
  TheFolder();
  const script::Script events = PointerSweeps(buttonHeld, brush);
  ExtendedEditing = extended;
  int painted = 0;
  for (auto _ : state) {
    const auto outcome = script::Run(EditorMain, events);
    benchmark::DoNotOptimize(outcome.scriptExhausted);
    painted = static_cast<int>(std::count(TerrainMap.begin(), TerrainMap.end(), 1));
  }
  ExtendedEditing = false;
  state.counters["cells_painted"] = painted;
}
BENCHMARK_CAPTURE(BM_PointerPositions, original_1000_moves, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PointerPositions, extended_1000_moves, true, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PointerPositions, extended_drag_1000_positions, true, true)
    ->Unit(benchmark::kMicrosecond);
// The same drag of water with the terrain brush on: each position rebuilds the coasts around the stroke.
BENCHMARK_CAPTURE(BM_PointerPositions, brush_drag_1000_positions, true, true, true)
    ->Unit(benchmark::kMicrosecond);

// One undo of a fill of the whole grid: 900 cells back on the map and the screen.
void BM_UndoAFullGridFill(benchmark::State& state) {
  StartEditorByHand();
  ClearEditHistory();
  BeginEditStep();
  FillGridArea({0, 0}, 9);
  EndEditStep();
  for (auto _ : state) {
    UndoEditStep();
    state.PauseTiming();
    RedoEditStep();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UndoAFullGridFill)->Unit(benchmark::kMicrosecond);

// A terrain of hills and lakes, every transition in place, as the brush finds a busy track.
std::array<TileId, kMapCells> HillsAndLakes() {
  Terrain classes{};
  for (int cell = 0; cell < kMapCells; ++cell) {
    const int col = cell % kMapColumns, row = cell / kMapColumns;
    if ((col / 5 + row / 5) % 3 == 0 && col % 5 != 0 && row % 5 != 0) classes[cell] = 6;
    if ((col / 5 + row / 5) % 3 == 1 && col % 5 > 1 && row % 5 > 1) classes[cell] = 1;
  }
  return terrain_transitions::Retile(classes);
}

void BM_RetileBusyTerrain(benchmark::State& state) {
  const Terrain terrain = HillsAndLakes();
  for (auto _ : state) benchmark::DoNotOptimize(terrain_transitions::Retile(terrain));
}
BENCHMARK(BM_RetileBusyTerrain)->Unit(benchmark::kMicrosecond);

// One cell of a stroke over a busy terrain, painted hill top and ground by turns, without and with the
// terrain brush: the brush's rebuild of the transitions is what the second costs more.
void StrokeCells(benchmark::State& state, bool brush) {
  StartEditorByHand();
  ClearEditHistory();
  const auto terrain = HillsAndLakes();
  std::copy(terrain.begin(), terrain.end(), TerrainMap.begin());
  DrawMap();
  TerrainBrushOn = brush;
  const GridCell cell{7, 12};
  TileId tile = 6;
  for (auto _ : state) {
    BeginEditStep();
    BeginBrushStroke();
    const std::array<TileId, kMapCells> before = TerrainMap;
    PaintMapCell(cell, tile);
    RebuildTransitionsAfterPaint(before, tile);
    EndEditStep();
    tile = tile == 6 ? 0 : 6;
  }
  TerrainBrushOn = false;
}
void BM_StrokeCellPlain(benchmark::State& state) {
  StrokeCells(state, false);
}
BENCHMARK(BM_StrokeCellPlain)->Unit(benchmark::kMicrosecond);
void BM_StrokeCellWithBrush(benchmark::State& state) {
  StrokeCells(state, true);
}
BENCHMARK(BM_StrokeCellWithBrush)->Unit(benchmark::kMicrosecond);

// Not a timing: the most memory the process ever held, after every benchmark above ran.
void BM_PeakResidentMemory(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_PeakResidentMemory)->Iterations(1);

}  // namespace
