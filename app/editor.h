#pragma once
// Start-up, the command loop and shutdown.
#include <cstdint>

// The program: start-up, the command loop, shutdown. Ends through EndProgram.
void EditorMain();
uint8_t PollFunctionKey();
