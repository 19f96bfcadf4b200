// Runs a program on the script host through the run time, which turns its end into an exit code.
#include "hosts/headless/script_run.h"

#include "platform/runtime.h"

namespace script {

Outcome Run(void (*programMain)(), const Script& script, const Options& options) {
  Begin(script, options);
  Outcome outcome;
  try {
    outcome.exitCode = RunProgram(programMain);
  } catch (const ScriptExhausted&) {
    outcome.scriptExhausted = true;
  }
  outcome.console = ConsoleLines();
  outcome.tones = Tones();
  outcome.elapsedMs = Now();
  outcome.screenshots = TakeScreenshots();
  return outcome;
}

}  // namespace script
