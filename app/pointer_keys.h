#pragma once
// The arrow keys of extended editing: the mouse pointer goes to the centre of the next grid cell, or of
// the next palette box in the palette, so that the editor can be used without a mouse.
#include <cstdint>

// Moves the pointer for an arrow key's scan code; false for any other key.
bool MovePointerByKey(uint8_t scanCode);
