// Memory blocks from the machine's conventional memory, never released.
#include "machine/memory.h"
#include "platform/runtime.h"
#include "platform/runtime_internal.h"

void* TryAllocateBlock(uint16_t size) {
  return machine::AllocateMemory(size);
}

void* AllocateBlock(uint16_t size) {
  void* block = machine::AllocateMemory(size);
  if (!block) runtime::RunTimeErrorAt(kHeapOverflow, runtime::CodeSite::AllocateBlock);
  return block;
}
