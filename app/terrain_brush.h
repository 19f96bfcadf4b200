#pragma once
// The terrain brush of extended editing, switched on and off with B: while it is on, painting hill top
// (6), water (1) or ground (0) rebuilds the slopes, corners and coasts around what the paint changed, at
// once and in the same undo step. Any other tile paints as usual.
#include <array>

#include "app/terrain_map.h"

extern bool TerrainBrushOn;

// B: the brush on or off, and the panel says which.
void ToggleTerrainBrush();
// Its state on the panel, right of the grid.
void DrawTerrainBrushState();

// Called after a paint of tile into the open edit step, with the map as it was before that paint: with
// the brush on and tile a class tile, the transitions around the cells the paint changed are rebuilt,
// on the map and the screen, into the same step.
void RebuildTransitionsAfterPaint(const std::array<TileId, kMapCells>& before, TileId tile);
