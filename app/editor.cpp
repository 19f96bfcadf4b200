// The program: start-up, the command loop with its quit and clear questions, and the closing message.
#include "app/editor.h"

#include <string>
#include <string_view>

#include "app/editing_screen.h"
#include "app/extended_editing.h"
#include "app/file_commands.h"
#include "app/prompt_area.h"
#include "app/terrain_map.h"
#include "app/tile_images.h"
#include "mouse/mouse_services.h"
#include "platform/graph.h"
#include "platform/runtime.h"
#include "text/text_output.h"

std::string StartTrackFile;

namespace {

// Scan codes of the command keys.
constexpr uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62;

// A start-up that cannot go on is a failure, and says so in the exit code.
constexpr int kStartFailedExitCode = 1;

void WriteLine(std::string_view text) {
  WriteText(text);
  EndLine();
}

// Asks in the prompt area and waits for one key; only Y or y confirms. Keys typed before the question
// was shown do not answer it. An extended key answers 0 (no); its scan code is left for the next read.
bool Confirmed(std::string_view question) {
  SetColor(LightRed);
  ShowText(kMessageX, kMessageY, question);
  FlushKeys(1);
  const uint8_t answer = ReadKeyChar();
  ClearPromptArea();
  return answer == 'Y' || answer == 'y';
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
  BuildTileImages();
  DrawGrid();
  DrawPanel();
  ClearTerrain();
  if (!MouseInit()) {
    CloseGraph();
    WriteLine("Unable to load mouse.  Load your mouse driver then reload this program.");
    EndProgram(kStartFailedExitCode);
  }
  // The cursor exists now, so the map and the highlight can hide it around their drawing.
  DrawMap();
  FrameCell(60, 60, Red);
  SelectedCell = 0;
  CurrentTile = 0;
  FlushKeys(1);
}

void ShutDown() {
  CloseGraph();
  WriteLine("Thank you for using Brekko Terrain Editor.");
  WriteLine("If you find this program useful, a donation of $5 would be appreciated.");
  WriteLine("Please send donations to:");
  WriteLine("Brekko Software");
  WriteLine("41 Juniper Hollow Road");
  WriteLine("Fernbrook, VT 05999");
  EndProgram(0);
}

}  // namespace

uint8_t PollFunctionKey() {
  if (!KeyWaiting()) return 0;
  if (ReadKeyChar() != 0) return 0;  // an ordinary key: dropped
  return ReadKeyChar();              // the extended key's scan code
}

void RunCommandKey(uint8_t scanCode) {
  switch (scanCode) {
    case kF1:
      LoadTerrain();
      break;
    case kF2:
      SaveTerrain();
      break;
    case kF3:
      if (Confirmed("Exit? (Y/N) ")) ShutDown();
      break;
    case kF4:
      if (Confirmed("Clear Screen? (Y/N) ")) {
        ClearTerrain();
        DrawMap();
      }
      break;
    default:
      break;
  }
}

void EditorMain() {
  StartUp();
  if (!StartTrackFile.empty()) LoadTerrainFile(StartTrackFile);
  if (ExtendedEditing) RunExtendedEditing();  // its own command loop, which ends as this one does
  for (;;) {
    RunCommandKey(PollFunctionKey());
    HandleMouse();
  }
}
