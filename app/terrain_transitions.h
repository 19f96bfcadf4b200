#pragma once
// How the transition tiles follow from the terrain: every cell is hill top (6), water (1) or ground (any
// other tile), and the slopes, corners and coasts around hill tops and water are worked out from that.
//
// The model, in terms of the tile pictures: a ground cell has four corners, and a corner is high when a
// hill-top cell touches it (the cell beside it on either side, or the one diagonally across it). The
// light grey of a slope or corner picture is where it is high:
//   no high corner: ground, or a coast;   one: the outer corner pointing at it (11 to 14);
//   two along one side: the straight slope whose light grey half faces that side (7 to 10);
//   three: the inner corner whose light green part lies between them (15 to 18).
// Four high corners (hill top on opposite sides or on three), two opposite ones, or high corners made
// by diagonal hill tops alone on two corners cannot be shown: such a cell becomes hill top itself, all
// of them at once, and so on until every cell fits. The ring of a hill lies on water as well as on
// ground. A ground cell left flat, with water on two sides meeting at a corner and on neither of the
// other two, is the coast whose blue triangle lies in that corner (2 to 5), unless coasts are off.
// Bytes above 18 are no tile: they stay as they are and count as ground for their neighbours.
#include <array>
#include <vector>

#include "app/terrain_map.h"

namespace terrain_transitions {

inline constexpr TileId kGround = 0, kWater = 1, kHillTop = 6;

struct Options {
  bool coasts = true;  // coasts smooth the corners of water; straight edges need no tile either way
};

// True for the tiles a player paints as a class: ground (0), water (1) and hill top (6).
bool IsClassTile(TileId tile);

// The terrain with every transition rebuilt from its hill tops, water and ground.
Terrain Retile(const Terrain& terrain, Options options = {});

struct CellChange {
  int cell;  // row * 30 + col
  TileId tile;
};

// What painting a class tile into some cells changes: those cells, the hill top grown from them, and
// the transitions around them, in cell order. Cells further away keep what they hold, even where they
// do not fit, since the player may have made them so.
std::vector<CellChange> PaintClass(const Terrain& terrain, const std::vector<int>& cells, TileId tile,
                                   Options options = {});
inline std::vector<CellChange> PaintClass(const Terrain& terrain, int cell, TileId tile,
                                          Options options = {}) {
  return PaintClass(terrain, std::vector<int>{cell}, tile, options);
}

}  // namespace terrain_transitions
