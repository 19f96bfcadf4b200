#pragma once
// The fixed parts of the editing screen (grid, palette, texts) and the mouse handling of each pass.
#include <cstdint>

extern int16_t SelectedCell;  // selection index 0 to 18 of the highlighted palette box
extern int16_t CurrentTile;   // the TileId painting writes: always the tile shown in that box

// The editing screen as the editor starts with it: the tile pictures built on the hidden page, then the
// grid and the panel drawn, with no terrain in the grid. The editor and brekko-track both draw it so.
void DrawEditingScreen();
// Tile 0 selected, its palette box framed in red; the mouse must be on, since the frame hides its cursor.
void SelectFirstTile();

void DrawGrid();
void DrawPaletteBox(int16_t x, int16_t y);
void FrameCell(int16_t x, int16_t y, int16_t color);
void DrawPanel();
void HandleMouse();
