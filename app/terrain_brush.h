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

// A stroke, fill or rectangle begins: the map as it finds it, from which each of its paints is rebuilt.
void BeginBrushStroke();
// Called after a paint of tile into the open edit step, with the map as it was before that paint: with
// the brush on and tile a class tile, the cells painted since BeginBrushStroke are rebuilt from the map
// as it was then, with the transitions around them, on the map and the screen, into the same step. So a
// stroke ends the same however fast it was dragged: a cell that grew back into a hill top on its own
// opens with the next one painted beside it.
void RebuildTransitionsAfterPaint(const std::array<TileId, kMapCells>& before, TileId tile);
