#pragma once
// Painting the grid cell by cell, for strokes, fills and rectangles: the cell under a screen point, one
// cell painted with its change recorded in the open edit step (edit_history.h), the cells of the straight
// line between two points, the 4-connected area of one tile, and a rectangle of cells.
#include <cstdint>
#include <optional>

#include "app/terrain_map.h"

struct GridCell {
  int16_t col = 0, row = 0;
  bool operator==(const GridCell&) const = default;
};

// The cell whose hit rectangle holds the point, as a press paints it: the grid's first lines x = 200 and
// y = 25, and everything outside the grid, are no cell.
std::optional<GridCell> GridCellAt(int16_t x, int16_t y);
// The cell nearest the point, for a point outside the grid as well.
GridCell NearestGridCell(int16_t x, int16_t y);
// The screen point at the middle of a cell's picture.
int16_t GridCellCentreX(GridCell cell);
int16_t GridCellCentreY(GridCell cell);

// Puts the tile into the cell, on the map and the screen, and records the change in the open edit
// step. A cell that holds the tile already is left alone.
void PaintMapCell(GridCell cell, TileId tile);
// Paints every cell that the straight line from one point to the other passes through, both ends
// included; the parts of the line outside the grid paint nothing.
void PaintGridLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1, TileId tile);
// Paints the 4-connected area of the cells holding the tile that this cell holds.
void FillGridArea(GridCell start, TileId tile);
// Paints every cell of the rectangle with these two corner cells, in either order.
void FillGridRectangle(GridCell a, GridCell b, TileId tile);
