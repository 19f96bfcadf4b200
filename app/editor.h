#pragma once
// Start-up, the command loop and shutdown.
#include <cstdint>
#include <string>

// A track file to load as the editor starts, as F1 would load it; empty for none.
extern std::string StartTrackFile;

// The program: start-up, the command loop, shutdown. Ends through EndProgram.
void EditorMain();
uint8_t PollFunctionKey();
// The command of a function key's scan code (F1 to F4, with the questions of F3 and F4); any other code
// does nothing. F3 confirmed ends the program.
void RunCommandKey(uint8_t scanCode);
