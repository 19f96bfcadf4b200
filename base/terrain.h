#pragma once
// A track's terrain: 30 x 30 cells, each holding the number of its tile, row by row from the top row and
// each row from the left. The editor holds it so, and a track file stores it so, one byte a cell.
#include <array>
#include <cstdint>

using TileId = uint8_t;

inline constexpr int kMapColumns = 30;
inline constexpr int kMapRows = 30;
inline constexpr int kMapCells = kMapColumns * kMapRows;

// Cell (col, row) is byte row * 30 + col.
using Terrain = std::array<TileId, kMapCells>;
