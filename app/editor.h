#pragma once
// Start-up, the command loop and shutdown.
#include <cstdint>

// The track-file commands still reach the prompt area through here.
#include "app/prompt_area.h"

// The program: start-up, the command loop, shutdown. Ends through EndProgram.
void EditorMain();
uint8_t PollFunctionKey();
