// The editor in a web page: the program on the web host, and then the page shows how it ended.
#include <emscripten.h>

#include <array>
#include <string>
#include <string_view>

#include "app/editor.h"
#include "app/extended_editing.h"
#include "app/terrain_map.h"
#include "machine/machine.h"
#include "platform/graph.h"
#include "platform/runtime.h"

// clang-format off
EM_JS(void, ShowProgramEnd, (int exitCode), { Module.brekko.programEnded(exitCode); });
// Where the grid's cells are, so that the page can keep them when the program ends unexpectedly.
EM_JS(void, PageKnowTerrain, (const uint8_t* cells, int count), { Module.brekko.knowTerrain(cells, count); });
// The track to start with (a draft the page brings back), or nothing.
EM_JS(int, PageStartTrack, (char* path, int bytes), {
  const track = Module.brekko.startTrack();
  stringToUTF8(track, path, bytes);
  return lengthBytesUTF8(track);
});
// clang-format on

// The page starts the program with --extended when its "Extended editing" box is ticked.
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--extended") ExtendedEditing = true;
  }
  // The driver and font are built in (cmake/web.cmake puts them there): the track folder, the current
  // directory, is read from the browser's storage only after the program has started.
  SetSupportFileFolders({"/editor"});
  PageKnowTerrain(TerrainMap.data(), kMapCells);
  std::array<char, 256> startTrack{};
  if (PageStartTrack(startTrack.data(), static_cast<int>(startTrack.size())) <
      static_cast<int>(startTrack.size())) {
    StartTrackFile = startTrack.data();
  }
  machine::PowerOn();
  ShowProgramEnd(RunProgram(EditorMain));
  return 0;
}
