#pragma once
// The fixed parts of the editing screen (grid, palette, texts) and the mouse handling of each pass.
#include <cstdint>

#include "app/terrain_map.h"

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

// The palette as the extended editing uses it. The box corner of panel cell number row * 4 + col; the
// panel cell whose box holds a point (cell 0 has no box: nothing); selecting a panel cell's tile as a
// press on its box does; selecting the box that shows a tile.
inline constexpr int16_t kPaletteColumns = 4, kPaletteRows = 5;
inline constexpr int16_t kPaletteBoxWidth = 25, kPaletteBoxHeight = 19;
int16_t PaletteBoxX(int16_t cell);
int16_t PaletteBoxY(int16_t cell);
bool PaletteCellHasBox(int16_t cell);
int16_t PaletteCellAt(int16_t x, int16_t y);  // -1 when no box holds the point
bool SelectPaletteCell(int16_t cell);
bool SelectPaletteTile(TileId tile);
bool InPalette(int16_t x, int16_t y);
bool InGrid(int16_t x, int16_t y);
