// Kept apart: <windows.h> defines names such as min, max and near.
#include "machine/window_host/windows_console.h"

#include <windows.h>

#include <cstdio>

namespace window_host {
namespace {

bool LeadsSomewhere(DWORD stream) {
  const HANDLE handle = GetStdHandle(stream);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

void ReachParentConsole() {
  static bool tried = false;
  if (tried) return;
  tried = true;
  const bool output = LeadsSomewhere(STD_OUTPUT_HANDLE), errors = LeadsSomewhere(STD_ERROR_HANDLE);
  // Attached only now, at the first line, and not at the start: a Ctrl+C typed into that console
  // meanwhile would end the editor without a word.
  if ((output && errors) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!output) static_cast<void>(std::freopen("CONOUT$", "w", stdout));
  if (!errors) static_cast<void>(std::freopen("CONOUT$", "w", stderr));
}

}  // namespace window_host
