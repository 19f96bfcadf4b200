#pragma once
// The prompt area at the lower left of the screen, where the commands ask their questions, take a
// file name and show their messages.
#include <cstdint>

// Inclusive corners; the bottom edge lies one row below the screen and is clipped.
inline constexpr int16_t kPromptLeft = 20, kPromptTop = 265, kPromptRight = 195, kPromptBottom = 350;
inline constexpr int16_t kMessageX = 20, kMessageY = 280;  // questions and messages
inline constexpr int16_t kInputX = 20, kInputY = 300;      // the file-name input

// Blanks the whole area to black.
void ClearPromptArea();
