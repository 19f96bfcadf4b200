#pragma once
// Switching the machine on: every device back to its power-on state; what the program says of its work.
#include <cstddef>

namespace machine {

// What a DOS program of the day had free after DOS, drivers and its own code.
inline constexpr std::size_t kDefaultMemoryBytes = 400 * 1024;

struct Config {
  bool mouseDriverInstalled = true;
  std::size_t memoryBytes = kDefaultMemoryBytes;
};

void PowerOn(const Config& config = {});

// What the program last told the machine: true while the work it holds would be lost if it ended now.
// A host may ask the user before it closes the window then. False at power-on.
void SetUnsavedWork(bool unsaved);
bool UnsavedWork();

}  // namespace machine
