#pragma once
// Where the editor starts: the folder it works in, and the track it loads at start.
#include <string>

#include "desktop/command_line.h"

namespace desktop {

struct StartPlace {
  bool ok = false;
  std::string problem;    // when not ok: what stands in the way, for the usage message
  std::string trackFile;  // a track file to load at start, by its name in the new current directory
};

// Makes the named folder (or a track file's folder) the current directory; with --tracks and no path,
// the user's tracks folder, made on first use and said on standard error. Nothing named: stays put.
StartPlace EnterStartPlace(const CommandLine& line, std::string_view program);

}  // namespace desktop
