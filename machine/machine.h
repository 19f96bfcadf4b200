#pragma once
// Switching the machine on: every device back to its power-on state.
#include <cstddef>

namespace machine {

// What a DOS program of the day had free after DOS, drivers and its own code.
inline constexpr std::size_t kDefaultMemoryBytes = 400 * 1024;

struct Config {
  bool mouseDriverInstalled = true;
  std::size_t memoryBytes = kDefaultMemoryBytes;
};

void PowerOn(const Config& config = {});

}  // namespace machine
