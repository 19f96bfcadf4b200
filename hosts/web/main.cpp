// The editor in a web page: the program on the web host, and then the page shows how it ended.
#include <emscripten.h>

#include "app/editor.h"
#include "machine/machine.h"
#include "platform/runtime.h"

// clang-format off
EM_JS(void, ShowProgramEnd, (int exitCode), { Module.brekko.programEnded(exitCode); });
// clang-format on

int main() {
  machine::PowerOn();
  ShowProgramEnd(RunProgram(EditorMain));
  return 0;
}
