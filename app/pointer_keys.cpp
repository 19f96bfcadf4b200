// The arrow keys as pointer moves. In the grid the pointer goes cell by cell; left of the first column
// it enters the palette, and right of the palette's last column it enters the grid. Anywhere else an
// arrow brings it to the box of the selected tile.
#include "app/pointer_keys.h"

#include <algorithm>

#include "app/editing_screen.h"
#include "app/grid_stroke.h"
#include "mouse/mouse_services.h"

namespace {

constexpr uint8_t kUp = 72, kLeft = 75, kRight = 77, kDown = 80;

struct Step {
  int dx = 0, dy = 0;
};

void PointAtBox(int16_t cell) {
  MouseSetPos(static_cast<int16_t>(PaletteBoxX(cell) + kPaletteBoxWidth / 2),
              static_cast<int16_t>(PaletteBoxY(cell) + kPaletteBoxHeight / 2));
}

void PointAtCell(GridCell cell) {
  MouseSetPos(GridCellCentreX(cell), GridCellCentreY(cell));
}

// The palette box's cell nearest the grid row's height, in the palette's last column.
int16_t BoxBesideRow(int16_t y) {
  const int row =
      std::clamp((y - PaletteBoxY(0)) / (PaletteBoxY(kPaletteColumns) - PaletteBoxY(0)), 0, kPaletteRows - 1);
  return static_cast<int16_t>(row * kPaletteColumns + kPaletteColumns - 1);
}

void MoveInGrid(GridCell cell, Step step) {
  if (cell.col == 0 && step.dx < 0) {
    PointAtBox(BoxBesideRow(GridCellCentreY(cell)));
    return;
  }
  cell.col = static_cast<int16_t>(std::clamp(cell.col + step.dx, 0, 29));
  cell.row = static_cast<int16_t>(std::clamp(cell.row + step.dy, 0, 29));
  PointAtCell(cell);
}

void MoveInPalette(int16_t cell, Step step, int16_t y) {
  const int col = cell % kPaletteColumns, row = cell / kPaletteColumns;
  if (col == kPaletteColumns - 1 && step.dx > 0) {
    PointAtCell(NearestGridCell(GridCellCentreX({0, 0}), y));
    return;
  }
  const int nextCol = std::clamp(col + step.dx, 0, kPaletteColumns - 1);
  const int nextRow = std::clamp(row + step.dy, 0, kPaletteRows - 1);
  const auto next = static_cast<int16_t>(nextRow * kPaletteColumns + nextCol);
  PointAtBox(PaletteCellHasBox(next) ? next : cell);  // the corner cell has no box
}

}  // namespace

bool MovePointerByKey(uint8_t scanCode) {
  Step step;
  switch (scanCode) {
    case kUp:
      step.dy = -1;
      break;
    case kDown:
      step.dy = 1;
      break;
    case kLeft:
      step.dx = -1;
      break;
    case kRight:
      step.dx = 1;
      break;
    default:
      return false;
  }
  int16_t x = 0, y = 0;
  MouseGetPos(x, y);
  if (InGrid(x, y)) {
    MoveInGrid(NearestGridCell(x, y), step);
  } else if (const int16_t box = PaletteCellAt(x, y); box >= 0) {
    MoveInPalette(box, step, y);
  } else {
    PointAtBox(static_cast<int16_t>(SelectedCell + 1));
  }
  return true;
}
