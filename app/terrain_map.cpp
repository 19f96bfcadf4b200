// The terrain being edited and its cells on the screen: drawing one cell, the whole map, and painting the
// cell under the mouse cursor.
#include "app/terrain_map.h"

#include "app/editing_screen.h"
#include "app/map_grid.h"
#include "app/tile_images.h"
#include "app/unsaved_work.h"
#include "mouse/mouse_services.h"
#include "platform/graph.h"

Terrain TerrainMap;

void ClearTerrain() {
  for (TileId& cell : TerrainMap) cell = 0;
  NoteTerrainKept();
}

void DrawMapCell(int16_t col, int16_t row, TileId tile) {
  MouseHide();
  PutImage(CellPictureX(col), CellPictureY(row), TilePicture(tile), CopyPut);
  MouseShow();
}

void DrawMap() {
  // This outer hide keeps the cursor off the screen for the whole redraw; each cell's own pair nests in it.
  MouseHide();
  for (int16_t row = 0; row < kMapRows; ++row) {
    for (int16_t col = 0; col < kMapColumns; ++col)
      DrawMapCell(col, row, TerrainMap[row * kMapColumns + col]);
  }
  MouseShow();
}

void PaintAtMouse() {
  int16_t x = 0, y = 0;
  MouseGetPos(x, y);
  // The hit rectangle adds the grid line right of the cell and the one below it, so the rectangles tile
  // x 201..590 and y 26..325 without overlap; the first lines x = 200 and y = 25 belong to no cell.
  for (int16_t row = 0; row < kMapRows; ++row) {
    for (int16_t col = 0; col < kMapColumns; ++col) {
      const int16_t left = CellPictureX(col), top = CellPictureY(row);
      if (PointInRect(left, top, left + kCellPitchX - 1, top + kCellPitchY - 1, x, y)) {
        DrawMapCell(col, row, static_cast<TileId>(CurrentTile));
        TerrainMap[row * kMapColumns + col] = static_cast<TileId>(CurrentTile);
        NoteTerrainPainted();
      }
    }
  }
}
