// The program: start-up and the command loop; the function keys' commands are in command_keys.
#include "app/editor.h"

#include <string>
#include <string_view>

#include "app/command_keys.h"
#include "app/editing_screen.h"
#include "app/extended_editing.h"
#include "app/file_commands.h"
#include "app/terrain_map.h"
#include "mouse/mouse_services.h"
#include "platform/graph.h"
#include "platform/runtime.h"
#include "text/text_output.h"

std::string StartTrackFile;

namespace {

// A start-up that cannot go on is a failure, and says so in the exit code.
constexpr int kStartFailedExitCode = 1;

void WriteLine(std::string_view text) {
  WriteText(text);
  EndLine();
}

void StartUp() {
  int16_t driver = EGAVGA_DRIVER, mode = EGAHi;
  InitGraph(driver, mode, "");
  const int16_t error = GraphResult();
  if (error != grOk) {
    // Graphics mode was never entered, so there is nothing to close.
    WriteLine("Graphics error!  Unable to enter EGA 640x350: " + GraphErrorMsg(error));
    EndProgram(kStartFailedExitCode);
  }
  DrawEditingScreen();
  ClearTerrain();
  if (!MouseInit()) {
    CloseGraph();
    WriteLine("Unable to load mouse.  Load your mouse driver then reload this program.");
    EndProgram(kStartFailedExitCode);
  }
  // The cursor exists now, so the map and the highlight can hide it around their drawing.
  DrawMap();
  SelectFirstTile();
  FlushKeys(1);
}

}  // namespace

void EditorMain() {
  StartUp();
  if (!StartTrackFile.empty()) LoadTerrainFile(StartTrackFile);
  if (ExtendedEditing) RunExtendedEditing();  // its own command loop, which ends as this one does
  for (;;) {
    RunCommandKey(PollFunctionKey());
    HandleMouse();
  }
}
