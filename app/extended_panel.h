#pragma once
// What the screen says while extended editing is on: a line in the panel under the title, and the extra
// inputs in the free rows above and below the grid. The grid and the palette stay where they are.
void DrawExtendedPanel();
