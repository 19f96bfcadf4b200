// A track file of any length and content, loaded with F1: the editor survives, the map is either the
// file's terrain or what it was before, and the file is left as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/editor.h"
#include "app/terrain_map.h"
#include "fuzz_support.h"
#include "hosts/headless/script_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzing::EnterScratchFolder();
  fuzzing::RemoveTrackFiles();
  const std::vector<uint8_t> file(data, data + std::min<std::size_t>(size, 8192));
  fuzzing::WriteFile("x.trk", file);

  // F1 and the name; then the map is left to the editor, which waits for input once the load is done.
  const auto outcome =
      script::Run(EditorMain, script::Script().Wait(10).Key("F1").Wait(10).Text("x").Key("Enter").Wait(10));
  fuzzing::Require(outcome.scriptExhausted, "the editor is still running after F1");

  constexpr std::size_t kTerrainStart = 901;
  if (file.size() >= kTerrainStart + kMapCells) {
    fuzzing::Require(std::equal(TerrainMap.begin(), TerrainMap.end(), file.begin() + kTerrainStart),
                     "the map holds the file's terrain");
  } else {
    fuzzing::Require(std::all_of(TerrainMap.begin(), TerrainMap.end(), [](TileId t) { return t == 0; }),
                     "a file that cannot be read whole leaves the map as it was");
  }
  fuzzing::Require(fuzzing::ReadFile("x.trk") == file, "loading leaves the file as it was");
  return 0;
}
