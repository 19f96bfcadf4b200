#pragma once
// Start-up, the command loop and shutdown.
#include <cstdint>
#include <string>

// A track file to load as the editor starts, as F1 would load it; empty for none.
extern std::string StartTrackFile;

// The program: start-up, the command loop, shutdown. Ends through EndProgram.
void EditorMain();
uint8_t PollFunctionKey();
