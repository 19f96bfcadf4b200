// The editor in a web page: the program on the web host, and then the page shows how it ended.
#include <emscripten.h>

#include <string_view>

#include "app/editor.h"
#include "app/extended_editing.h"
#include "machine/machine.h"
#include "platform/runtime.h"

// clang-format off
EM_JS(void, ShowProgramEnd, (int exitCode), { Module.brekko.programEnded(exitCode); });
// clang-format on

// The page starts the program with --extended when its "Extended editing" box is ticked.
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--extended") ExtendedEditing = true;
  }
  machine::PowerOn();
  ShowProgramEnd(RunProgram(EditorMain));
  return 0;
}
