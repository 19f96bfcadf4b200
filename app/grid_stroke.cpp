// Painting the grid cell by cell: single cells, lines between two pointer positions, areas, rectangles.
#include "app/grid_stroke.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "app/edit_history.h"
#include "app/map_grid.h"
#include "mouse/mouse_services.h"

namespace {

// Cell col spans pixels 201 + 13 col to 213 + 13 col (its picture, the line right of it and the one
// below it): the column of any x, cells left of the grid negative.
int FloorDiv(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}
int ColumnOf(int x) {
  return FloorDiv(x - (kGridLeft + 1), kCellPitchX);
}
int RowOf(int y) {
  return FloorDiv(y - (kGridTop + 1), kCellPitchY);
}

bool OnMap(int col, int row) {
  return col >= 0 && col < kMapColumns && row >= 0 && row < kMapRows;
}

void PaintIfOnMap(int col, int row, TileId tile) {
  if (OnMap(col, row)) PaintMapCell({static_cast<int16_t>(col), static_cast<int16_t>(row)}, tile);
}

}  // namespace

std::optional<GridCell> GridCellAt(int16_t x, int16_t y) {
  const int col = ColumnOf(x), row = RowOf(y);
  if (x > kGridRight || y > kGridBottom || !OnMap(col, row)) return std::nullopt;
  return GridCell{static_cast<int16_t>(col), static_cast<int16_t>(row)};
}

GridCell NearestGridCell(int16_t x, int16_t y) {
  return {static_cast<int16_t>(std::clamp(ColumnOf(x), 0, kMapColumns - 1)),
          static_cast<int16_t>(std::clamp(RowOf(y), 0, kMapRows - 1))};
}

int16_t GridCellCentreX(GridCell cell) {
  return static_cast<int16_t>(CellPictureX(cell.col) + kCellPitchX / 2);
}
int16_t GridCellCentreY(GridCell cell) {
  return static_cast<int16_t>(CellPictureY(cell.row) + kCellPitchY / 2 - 1);
}

void PaintMapCell(GridCell cell, TileId tile) {
  const int at = cell.row * kMapColumns + cell.col;
  const TileId before = TerrainMap[at];
  if (before == tile) return;
  DrawMapCell(cell.col, cell.row, tile);
  TerrainMap[at] = tile;
  RecordCellChange(at, before, tile);
}

void PaintGridLine(int16_t x0, int16_t y0, int16_t x1, int16_t y1, TileId tile) {
  // The segment between the two pixels' centres, walked cell by cell (in half pixels, so that every
  // number is whole): at each step it leaves its cell across the nearer of the next column line and the
  // next row line. Through a corner exactly it goes across first, then down, so no cell is skipped.
  const int64_t startX = 2 * x0 + 1, startY = 2 * y0 + 1;
  const int64_t dx = 2 * (x1 - x0), dy = 2 * (y1 - y0);
  const int stepX = dx > 0 ? 1 : dx < 0 ? -1 : 0, stepY = dy > 0 ? 1 : dy < 0 ? -1 : 0;
  int col = ColumnOf(x0), row = RowOf(y0);
  const int endCol = ColumnOf(x1), endRow = RowOf(y1);
  PaintIfOnMap(col, row, tile);
  while (col != endCol || row != endRow) {
    // The next boundary in each direction, as half-pixel positions; a cell's left edge is at 2 * 201 + 26
    // col.
    const int64_t edgeX = 2 * (kGridLeft + 1 + int64_t{kCellPitchX} * (col + (stepX > 0 ? 1 : 0)));
    const int64_t edgeY = 2 * (kGridTop + 1 + int64_t{kCellPitchY} * (row + (stepY > 0 ? 1 : 0)));
    // Across first when the column line comes no later than the row line: tx <= ty, as whole numbers.
    bool across = col != endCol;
    if (across && row != endRow)
      across = std::llabs(edgeX - startX) * std::llabs(dy) <= std::llabs(edgeY - startY) * std::llabs(dx);
    if (across) {
      col += stepX;
    } else {
      row += stepY;
    }
    PaintIfOnMap(col, row, tile);
  }
}

void FillGridArea(GridCell start, TileId tile) {
  const TileId area = TerrainMap[start.row * kMapColumns + start.col];
  if (area == tile) return;
  MouseHide();  // one hide around the whole area
  std::vector<GridCell> waiting{start};
  PaintMapCell(start, tile);
  while (!waiting.empty()) {
    const GridCell cell = waiting.back();
    waiting.pop_back();
    static constexpr std::array<std::array<int, 2>, 4> kNeighbours = {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    for (const auto& [dc, dr] : kNeighbours) {
      const int col = cell.col + dc, row = cell.row + dr;
      if (!OnMap(col, row) || TerrainMap[row * kMapColumns + col] != area) continue;
      const GridCell next{static_cast<int16_t>(col), static_cast<int16_t>(row)};
      PaintMapCell(next, tile);  // painted as it is found, so that it is never found twice
      waiting.push_back(next);
    }
  }
  MouseShow();
}

void FillGridRectangle(GridCell a, GridCell b, TileId tile) {
  MouseHide();
  for (int row = std::min(a.row, b.row); row <= std::max(a.row, b.row); ++row) {
    for (int col = std::min(a.col, b.col); col <= std::max(a.col, b.col); ++col) PaintIfOnMap(col, row, tile);
  }
  MouseShow();
}
