#pragma once
// Start-up and the command loop.
#include <string>

// A track file to load as the editor starts, as F1 would load it; empty for none.
extern std::string StartTrackFile;

// The program: start-up, the command loop, shutdown. Ends through EndProgram.
void EditorMain();
