#pragma once
// Extended editing, which the player switches on: a held button paints every cell the pointer passes,
// Shift + press fills an area, Ctrl + press and drag fills a rectangle, the middle button picks a cell's
// tile, Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo, the arrow keys move the pointer cell by cell and
// Space presses the left button. Off (the default), the editor is the original.
#include <cstdint>

#include "machine/keyboard.h"

extern bool ExtendedEditing;

// The command loop of extended editing, entered after the start-up; it ends as the original's does.
[[noreturn]] void RunExtendedEditing();

// One pass's parts, for tests and benchmarks: the key (if any) and the mouse.
void HandleEditingKey(machine::KeyStroke key);
void HandleEditingMouse();
