#pragma once
// A whole program run on the script host, from power-on to its end or to the end of its script.
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/headless/script_host.h"
#include "machine/video.h"

namespace script {

struct Outcome {
  int exitCode = -1;
  bool scriptExhausted = false;  // the program was still waiting for input when the script ended
  std::vector<std::string> console;
  std::vector<Tone> tones;
  uint32_t elapsedMs = 0;
  std::vector<machine::PagePixels> screenshots;  // one for each time in Options::screenshotsAtMs reached
};

// Begin, then run the program until it ends or waits for input past the end of the script.
Outcome Run(void (*programMain)(), const Script& script, const Options& options = {});

}  // namespace script
