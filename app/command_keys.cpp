// The function keys' commands: F1 loads, F2 saves, F3 quits after its question with the closing message,
// F4 clears after its question.
#include "app/command_keys.h"

#include <string_view>

#include "app/file_commands.h"
#include "app/prompt_area.h"
#include "app/terrain_map.h"
#include "platform/graph.h"
#include "platform/runtime.h"
#include "text/text_output.h"

namespace {

// Scan codes of the command keys.
constexpr uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62;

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
