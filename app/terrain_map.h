#pragma once
// The terrain being edited, 30 x 30 tiles, and its cells on the screen.
#include <cstdint>

#include "base/terrain.h"

extern Terrain TerrainMap;

void ClearTerrain();
void DrawMapCell(int16_t col, int16_t row, TileId tile);
void DrawMap();
void PaintAtMouse();
