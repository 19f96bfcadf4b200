#pragma once
// The script host: the machine driven by a script, with a virtual clock. Waits cost no real time; when
// the program waits for input and the script has nothing left, ScriptExhausted is thrown out of the wait.
// hosts/headless/script_run.h runs a whole program on it.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "hosts/headless/script.h"
#include "machine/machine.h"
#include "machine/video.h"

namespace script {

struct Options {
  machine::Config machine{};
  bool display = true;  // false: no display can be reached
  // Page 0 as it stood when the clock passed each of these times, so that a test can see what a timed
  // wait (a message shown for 3 seconds) showed.
  std::vector<uint32_t> screenshotsAtMs;
};

struct Tone {
  uint32_t startMs = 0;
  int hz = 0;
  uint32_t durationMs = 0;
};

struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the script ended while the program waited for input") {}
};

// Switches the machine on and loads the script; the clock starts at 0.
void Begin(const Script& script, const Options& options = {});

// What the run has shown so far.
const std::vector<std::string>& ConsoleLines();  // lines ended; a line not yet ended is the last, unended
std::string ConsoleText();                       // everything written, as written
const std::vector<Tone>& Tones();                // every tone that sounded, with its length
bool DisplayOpen();
uint32_t Now();
std::size_t EventsLeft();
// Makes the next WriteConsole fail (a full or closed standard output).
void FailConsoleWrites(bool fail);
// How often the program has told the host that files changed (a written file closed, a file removed or
// renamed), and a watcher called each time, so that a test can see what the disk held at that moment.
int FilesChangedCount();
void WatchFilesChanged(std::function<void()> watcher);

// Page 0 as it stood at each time of Options::screenshotsAtMs the clock has passed, handed over once.
std::vector<machine::PagePixels> TakeScreenshots();

}  // namespace script
