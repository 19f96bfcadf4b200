#pragma once
// The terrain being edited, 30 x 30 tiles, and its cells on the screen.
#include <array>
#include <cstdint>

using TileId = uint8_t;

inline constexpr int kMapColumns = 30;
inline constexpr int kMapRows = 30;
inline constexpr int kMapCells = kMapColumns * kMapRows;

// Cell (col, row) is byte row * 30 + col.
extern std::array<TileId, kMapCells> TerrainMap;

void ClearTerrain();
void DrawMapCell(int16_t col, int16_t row, TileId tile);
void DrawMap();
void PaintAtMouse();
