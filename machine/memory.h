#pragma once
// Conventional memory: what the program can allocate, against the machine's budget. Blocks live until
// the machine is switched on again.
#include <cstddef>

namespace machine {

void* AllocateMemory(std::size_t bytes);  // nullptr when the budget cannot hold it
std::size_t MemoryAvailable();
void ResetMemory(std::size_t budget);

}  // namespace machine
