// The text screen: lines on standard output, through the host.
#include "machine/host.h"
#include "platform/runtime.h"
#include "platform/runtime_internal.h"

namespace {

bool lineOpen = false;

void WriteConsole(std::string_view text, runtime::CodeSite site) {
  runtime::EndIfBreakRaised();
  if (runtime::IoBlocked(site)) return;
  // A full or closed standard output is a failed write, as on a full disk.
  if (!host::WriteConsole(text)) {
    runtime::IoFailed(kIoDiskFull, site);
    return;
  }
  if (!text.empty()) lineOpen = text.back() != '\n';
}

}  // namespace

namespace runtime {

bool ConsoleLineOpen() {
  return lineOpen;
}
void ResetConsoleState() {
  lineOpen = false;
}

}  // namespace runtime

void WriteText(std::string_view text) {
  WriteConsole(text, runtime::CodeSite::WriteText);
}

void EndLine() {
  WriteConsole("\n", runtime::CodeSite::EndLine);
}
