// The program's end: exit codes, the run-time error report, and running a program to its end.
#include <cstdio>
#include <cstdlib>

#include "machine/host.h"
#include "platform/runtime.h"
#include "platform/runtime_internal.h"

namespace {

// How many RunProgram calls are on the stack. Outside any, EndProgram has nobody to hand the code to and
// ends the process itself.
int runningPrograms = 0;

struct RunningProgram {
  RunningProgram() { ++runningPrograms; }
  ~RunningProgram() { --runningPrograms; }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
};

}  // namespace

namespace runtime {

void RunTimeErrorAt(int16_t code, CodeSite site) {
  // "Runtime error 100 at 0001:02A4.", on a line of its own, graphics mode or not. The report goes out
  // past the I/O test: a failure to write it cannot be reported anywhere, and the exit code still tells.
  char report[48];
  std::snprintf(report, sizeof report, "Runtime error %03d at %04X:%04X.\n", static_cast<int>(code),
                static_cast<unsigned>(kRunTimeSegment), static_cast<unsigned>(site));
  if (ConsoleLineOpen()) host::WriteConsole("\n");
  host::WriteConsole(report);
  ResetConsoleState();
  EndProgram(code);
}

}  // namespace runtime

void EndProgram(int code) {
  if (runningPrograms == 0) std::exit(code);
  throw runtime::ProgramEnd{code};
}

void RunTimeError(int16_t code) {
  runtime::RunTimeErrorAt(code, runtime::CodeSite::Program);
}

int RunProgram(void (*programMain)()) {
  runtime::ResetIoState();
  runtime::ResetKeyboardState();
  runtime::ResetConsoleState();
  const RunningProgram running;
  try {
    programMain();
  } catch (const runtime::ProgramEnd& end) {
    return end.code;
  }
  return 0;
}
