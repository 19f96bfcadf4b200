#pragma once
// The Windows build (made by scripts/windows into the folder BRKO_WINDOWS_BUILD names) run under wine
// on a private X server, from the test's current folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/virtual_screen.h"

namespace wine {

// Why the Windows build cannot be tested here, or empty when it can.
std::string Missing();

// Skips the test, saying why, where the Windows build cannot be run.
#define SKIP_WITHOUT_WINE()                                              \
  do {                                                                   \
    if (const std::string missing = wine::Missing(); !missing.empty()) { \
      GTEST_SKIP() << missing << ": the Windows build is not tested";    \
    }                                                                    \
  } while (false)

std::string BuildDir();                        // brekko-terrain.exe, brekko-script.exe, the tools, the zip
std::string Program(const std::string& name);  // a file of the Windows build, by name

// One X server for every test: wine's desktop process starts with its first program and stays on the
// display that program had.
const e2e::VirtualScreen& Screen();

struct Result {
  int exitCode = -1;
  std::string output;  // standard output, with Windows' line ends made plain
  std::string errors;
};
// Runs a Windows console program under wine in the current folder and waits for it (at most a minute).
Result Run(const std::vector<std::string>& argv);

// The lines of a text written on Windows, each without its carriage return.
std::vector<std::string> Lines(const std::string& text);

}  // namespace wine
