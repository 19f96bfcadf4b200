/*
 * Charges each zeroed block to a budget in 16-byte steps, so 17 bytes cost 32; single blocks
 * cannot be given back.
 */
#include "machine/memory.h"

#include <memory>
#include <vector>

namespace machine {
namespace {
std::size_t available = 0;
std::vector<std::unique_ptr<unsigned char[]>> blocks;
}  // namespace

void* AllocateMemory(std::size_t bytes) {
  // DOS hands out memory in paragraphs of 16 bytes.
  const std::size_t paragraphs = (bytes + 15) / 16 * 16;
  if (paragraphs > available) return nullptr;
  available -= paragraphs;
  // A request for 0 bytes costs no budget but still gets an address of its own.
  blocks.push_back(std::make_unique<unsigned char[]>(bytes == 0 ? 1 : bytes));
  return blocks.back().get();
}

std::size_t MemoryAvailable() {
  return available;
}

void ResetMemory(std::size_t budget) {
  blocks.clear();
  available = budget;
}

}  // namespace machine
