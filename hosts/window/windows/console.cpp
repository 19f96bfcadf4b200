// Kept apart: <windows.h> defines names such as min, max and near.
#include "hosts/window/windows_console.h"

#include <windows.h>

#include <cstdio>

namespace window_host {
namespace {

bool LeadsSomewhere(DWORD stream) {
  const HANDLE handle = GetStdHandle(stream);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// A command prompt gives its prompt back at once when it starts a window program, so the user goes on
// typing there: a Ctrl+C or Ctrl+Break meant for the prompt must not end the editor without a word.
// Breaking off the editor is its window's business, as on DOS.
BOOL WINAPI LeaveBreaksToTheWindow(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

// As the process starts, before main: the help and usage texts that main prints reach the prompt too.
const bool reachedAtStart = (ReachParentConsole(), true);

}  // namespace

void ReachParentConsole() {
  static bool tried = false;
  if (tried) return;
  tried = true;
  const bool output = LeadsSomewhere(STD_OUTPUT_HANDLE), errors = LeadsSomewhere(STD_ERROR_HANDLE);
  if ((output && errors) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
  SetConsoleCtrlHandler(LeaveBreaksToTheWindow, TRUE);
  if (!output) static_cast<void>(std::freopen("CONOUT$", "w", stdout));
  if (!errors) static_cast<void>(std::freopen("CONOUT$", "w", stderr));
}

}  // namespace window_host
