// The command loop of extended editing: keys for undo, redo, the pointer and the press, and the mouse's
// gestures (a stroke while a button is held, a fill, a rectangle, a pick), each change one undo step.
#include "app/extended_editing.h"

#include <algorithm>
#include <array>
#include <optional>

#include "app/command_keys.h"
#include "app/edit_history.h"
#include "app/editing_screen.h"
#include "app/extended_panel.h"
#include "app/grid_stroke.h"
#include "app/map_grid.h"
#include "app/pointer_keys.h"
#include "app/terrain_brush.h"
#include "app/terrain_map.h"
#include "app/unsaved_work.h"
#include "mouse/mouse_services.h"
#include "platform/graph.h"
#include "platform/runtime.h"

bool ExtendedEditing = false;

namespace {

constexpr uint8_t kCtrlY = 25, kCtrlZ = 26, kEscape = 27, kSpace = ' ';
constexpr uint8_t kShiftHeld = machine::kLeftShiftHeld | machine::kRightShiftHeld;
constexpr int16_t kOutlineColor = Yellow;

enum class Gesture {
  None,       // no button held
  Stroke,     // painting every cell passed
  Rectangle,  // the outline follows the pointer; the cells are filled on release
  Spent,      // the press did its work (or none): nothing more until the release
};

struct Drag {
  Gesture gesture = Gesture::None;
  int16_t button = LeftButton;
  int16_t lastX = 0, lastY = 0;  // the stroke's last position
  GridCell anchor, corner;       // the rectangle's press cell and the cell the pointer is over
};

Drag drag;

uint16_t HeldBit(int16_t button) {
  static constexpr std::array<uint16_t, 3> kBits = {kLeftButtonHeld, kRightButtonHeld, kMiddleButtonHeld};
  return kBits[button];
}

// The outline lies on the black grid lines round the rectangle's cells, so drawing those lines black
// again takes it away without a trace.
void DrawRectangleOutline(GridCell a, GridCell b, int16_t color) {
  const auto left = static_cast<int16_t>(kGridLeft + kCellPitchX * std::min(a.col, b.col));
  const auto right = static_cast<int16_t>(kGridLeft + kCellPitchX * (std::max(a.col, b.col) + 1));
  const auto top = static_cast<int16_t>(kGridTop + kCellPitchY * std::min(a.row, b.row));
  const auto bottom = static_cast<int16_t>(kGridTop + kCellPitchY * (std::max(a.row, b.row) + 1));
  const int16_t callersColor = GetColor();
  MouseHide();
  SetColor(color);
  Line(left, top, right, top);
  Line(left, bottom, right, bottom);
  Line(left, top, left, bottom);
  Line(right, top, right, bottom);
  MouseShow();
  SetColor(callersColor);
}

void PickTileAt(int16_t x, int16_t y) {
  if (const auto cell = GridCellAt(x, y)) {
    SelectPaletteTile(TerrainMap[cell->row * kMapColumns + cell->col]);  // above 18: no box, no pick
  } else if (InPalette(x, y)) {
    SelectPaletteCell(PaletteCellAt(x, y));
  }
}

void StartGesture(int16_t button, int16_t x, int16_t y) {
  drag = Drag{Gesture::Spent, button, x, y, {}, {}};
  if (button == MiddleButton) {
    PickTileAt(x, y);
    return;
  }
  if (InPalette(x, y)) {
    SelectPaletteCell(PaletteCellAt(x, y));
    return;
  }
  if (!InGrid(x, y)) return;  // a drag from outside the grid paints nothing
  const uint8_t modifiers = KeyboardShiftFlags();
  const auto tile = static_cast<TileId>(CurrentTile);
  if (modifiers & machine::kCtrlHeld) {
    const auto cell = GridCellAt(x, y);
    if (!cell) return;
    drag.gesture = Gesture::Rectangle;
    drag.anchor = drag.corner = *cell;
    DrawRectangleOutline(drag.anchor, drag.corner, kOutlineColor);
  } else if (modifiers & kShiftHeld) {
    if (const auto cell = GridCellAt(x, y)) {
      BeginEditStep();
      BeginBrushStroke();
      const std::array<TileId, kMapCells> before = TerrainMap;
      FillGridArea(*cell, tile);
      RebuildTransitionsAfterPaint(before, tile);
      EndEditStep();
    }
  } else {
    drag.gesture = Gesture::Stroke;
    BeginEditStep();
    BeginBrushStroke();
    const std::array<TileId, kMapCells> before = TerrainMap;
    PaintGridLine(x, y, x, y, tile);
    RebuildTransitionsAfterPaint(before, tile);
  }
}

void FollowPointer(int16_t x, int16_t y) {
  if (drag.gesture == Gesture::Stroke) {
    const std::array<TileId, kMapCells> before = TerrainMap;
    PaintGridLine(drag.lastX, drag.lastY, x, y, static_cast<TileId>(CurrentTile));
    RebuildTransitionsAfterPaint(before, static_cast<TileId>(CurrentTile));
    drag.lastX = x;
    drag.lastY = y;
  } else if (drag.gesture == Gesture::Rectangle) {
    const GridCell corner = NearestGridCell(x, y);
    if (corner == drag.corner) return;
    DrawRectangleOutline(drag.anchor, drag.corner, Black);
    drag.corner = corner;
    DrawRectangleOutline(drag.anchor, drag.corner, kOutlineColor);
  }
}

void FinishGesture() {
  if (drag.gesture == Gesture::Stroke) {
    EndEditStep();
  } else if (drag.gesture == Gesture::Rectangle) {
    DrawRectangleOutline(drag.anchor, drag.corner, Black);
    BeginEditStep();
    BeginBrushStroke();
    const std::array<TileId, kMapCells> before = TerrainMap;
    FillGridRectangle(drag.anchor, drag.corner, static_cast<TileId>(CurrentTile));
    RebuildTransitionsAfterPaint(before, static_cast<TileId>(CurrentTile));
    EndEditStep();
  }
  drag.gesture = Gesture::None;
}

void CancelRectangle() {
  if (drag.gesture != Gesture::Rectangle) return;
  DrawRectangleOutline(drag.anchor, drag.corner, Black);
  drag.gesture = Gesture::Spent;
}

// Before a command, an undo or a redo, the gesture under way ends where it is: a stroke is one step up
// to here, a rectangle is dropped, and the button paints nothing more until it is let go.
void SettleGesture() {
  if (drag.gesture == Gesture::Stroke) {
    EndEditStep();
    drag.gesture = Gesture::Spent;
  }
  CancelRectangle();
}

// Space: the left button pressed and let go where the pointer is.
void PressAtPointer() {
  if (drag.gesture != Gesture::None) return;
  int16_t x = 0, y = 0;
  MouseGetPos(x, y);
  StartGesture(LeftButton, x, y);
  FinishGesture();
}

// The map as it was before a command, so that what the command changed becomes one undo step.
// The questions and the name prompts take their keys as the original's do: no control characters in a
// typed name.
void RunRecordedCommand(uint8_t scanCode) {
  SettleGesture();
  const std::array<TileId, kMapCells> before = TerrainMap;
  TakeControlLetterKeys(false);
  RunCommandKey(scanCode);
  TakeControlLetterKeys(true);
  RecordMapChange(before);
}

std::optional<machine::KeyStroke> PollEditingKey() {
  if (!KeyWaiting()) return std::nullopt;
  const uint8_t character = ReadKeyChar();
  if (character != 0) return machine::KeyStroke{character, 0};
  return machine::KeyStroke{0, ReadKeyChar()};
}

}  // namespace

void HandleEditingKey(machine::KeyStroke key) {
  if (key.character == 0) {
    if (!MovePointerByKey(key.scanCode)) RunRecordedCommand(key.scanCode);
    return;
  }
  switch (key.character) {
    case kCtrlZ:
      SettleGesture();
      if (KeyboardShiftFlags() & kShiftHeld) {
        RedoEditStep();
      } else {
        UndoEditStep();
      }
      break;
    case kCtrlY:
      SettleGesture();
      RedoEditStep();
      break;
    case kEscape:
      CancelRectangle();
      break;
    case kSpace:
      PressAtPointer();
      break;
    case 'b':
    case 'B':
      SettleGesture();
      ToggleTerrainBrush();
      break;
    default:
      break;  // every other key does nothing, as in the original
  }
}

void HandleEditingMouse() {
  if (drag.gesture == Gesture::None) {
    // One press a pass, the left before the right, as the original; where it was pressed counts.
    int16_t x = 0, y = 0;
    bool pressed = false;
    for (const int16_t button : {LeftButton, RightButton, MiddleButton}) {
      if (MouseButtonPressedAt(button, x, y)) {
        StartGesture(button, x, y);
        pressed = true;
        break;
      }
    }
    if (!pressed) return;
  }
  int16_t x = 0, y = 0;
  if (MouseGetState(x, y) & HeldBit(drag.button)) {
    FollowPointer(x, y);
    // A stroke under way is work to lose already, should the window be closed now.
    if (drag.gesture == Gesture::Stroke) NoteTerrainPainted();
    return;
  }
  // Let go since the last look: the gesture goes on to where the button came up.
  MouseButtonReleasedAt(drag.button, x, y);
  FollowPointer(x, y);
  FinishGesture();
}

void RunExtendedEditing() {
  drag = Drag{};
  ClearEditHistory();
  TakeControlLetterKeys(true);
  DrawExtendedPanel();
  TerrainBrushOn = false;
  DrawTerrainBrushState();
  for (;;) {
    if (const auto key = PollEditingKey()) HandleEditingKey(*key);
    HandleEditingMouse();
  }
}
