#pragma once
// Start-up, the command loop and shutdown; the prompt area at the lower left of the screen.
#include <cstdint>

// The prompt area, inclusive corners; its bottom edge lies one row below the screen and is clipped.
inline constexpr int16_t kPromptLeft = 20, kPromptTop = 265, kPromptRight = 195, kPromptBottom = 350;
inline constexpr int16_t kMessageX = 20, kMessageY = 280;  // questions and messages
inline constexpr int16_t kInputX = 20, kInputY = 300;      // the file-name input

// The program: start-up, the command loop, shutdown. Ends through EndProgram.
void EditorMain();
uint8_t PollFunctionKey();
void ClearPromptArea();
