// The fixed parts of the editing screen (the grid's frame and lines, the tile palette, the title and the
// help text) and the mouse handling of each pass of the command loop.
#include "app/editing_screen.h"

#include <array>
#include <optional>
#include <string_view>

#include "app/map_grid.h"
#include "app/terrain_map.h"
#include "app/tile_images.h"
#include "base/program_title.h"
#include "mouse/mouse_services.h"
#include "platform/graph.h"

int16_t SelectedCell = 0;
int16_t CurrentTile = 0;

namespace {

// The palette: 4 columns by 5 rows of 25 x 19 boxes, 40 pixels apart across and 30 down.
constexpr int16_t kPanelColumns = kPaletteColumns, kPanelRows = kPaletteRows;
constexpr int16_t kBoxLeft = 20, kBoxTop = 60, kBoxPitchX = 40, kBoxPitchY = 30;
constexpr int16_t kBoxWidth = kPaletteBoxWidth, kBoxHeight = kPaletteBoxHeight;
constexpr int16_t kPictureOffsetX = 7, kPictureOffsetY = 5;  // a tile picture inside its box
constexpr int16_t kPaletteRight = 164, kPaletteBottom = 198;

constexpr int16_t BoxX(int16_t col) {
  return static_cast<int16_t>(col * kBoxPitchX + kBoxLeft);
}
constexpr int16_t BoxY(int16_t row) {
  return static_cast<int16_t>(row * kBoxPitchY + kBoxTop);
}

// The tile each panel cell shows, by cell number row * 4 + col; the cell's selection index is that
// number less one. Cell 0 has no box. The top row ends with tile 6, so tiles 2 to 5 fill the second row.
// clang-format off
constexpr std::array<std::optional<TileId>, kPanelColumns * kPanelRows> kPanelTiles = {
    std::nullopt, 0, 1, 6,  //
    2, 3, 4, 5,             //
    7, 8, 9, 10,            //
    11, 12, 13, 14,         //
    15, 16, 17, 18,
};
// clang-format on

constexpr int16_t CellOfSelection(int16_t selection) {
  return static_cast<int16_t>(selection + 1);
}
constexpr int16_t SelectionOfCell(int16_t cell) {
  return static_cast<int16_t>(cell - 1);
}
constexpr int16_t CellX(int16_t cell) {
  return BoxX(static_cast<int16_t>(cell % kPanelColumns));
}
constexpr int16_t CellY(int16_t cell) {
  return BoxY(static_cast<int16_t>(cell / kPanelColumns));
}

struct PanelText {
  int16_t x, y;
  std::string_view text;
};

constexpr std::array<PanelText, 4> kHelpLines = {{
    {20, 210, "F1-Load Terrain"},
    {20, 225, "F2-Save Terrain"},
    {20, 240, "F3-Quit"},
    {20, 255, "F4-Clear Screen"},
}};

// The credit lines stay short enough to end inside the panel even in the built-in 8 x 8 font, which
// is used when the font file is missing: the first of them meets the grid's frame at y 24.
constexpr std::array<PanelText, 3> kTitleLines = {{
    {20, 10, kProgramTitle},
    {20, 20, "(c) Brekko Software"},
    {20, 30, "by Tor Brekkestad"},
}};

void PutPanelPicture(int16_t cell) {
  const TileId tile = *kPanelTiles[cell];
  PutImage(static_cast<int16_t>(CellX(cell) + kPictureOffsetX),
           static_cast<int16_t>(CellY(cell) + kPictureOffsetY), TileImageTable[tile].image, CopyPut);
}

// The panel cell whose box holds the point, searched row by row; none between boxes.
std::optional<int16_t> PanelCellAt(int16_t x, int16_t y) {
  for (int16_t row = 0; row < kPanelRows; ++row) {
    for (int16_t col = 0; col < kPanelColumns; ++col) {
      const int16_t left = BoxX(col), top = BoxY(row);
      if (PointInRect(left, top, left + kBoxWidth - 1, top + kBoxHeight - 1, x, y)) {
        return static_cast<int16_t>(row * kPanelColumns + col);
      }
    }
  }
  return std::nullopt;
}

void SelectInPalette() {
  int16_t x = 0, y = 0;
  MouseGetPos(x, y);
  const std::optional<int16_t> cell = PanelCellAt(x, y);
  if (cell) SelectPaletteCell(*cell);
}

}  // namespace

int16_t PaletteBoxX(int16_t cell) {
  return CellX(cell);
}
int16_t PaletteBoxY(int16_t cell) {
  return CellY(cell);
}

bool PaletteCellHasBox(int16_t cell) {
  return cell >= 0 && cell < kPanelColumns * kPanelRows && kPanelTiles[cell].has_value();
}

int16_t PaletteCellAt(int16_t x, int16_t y) {
  const std::optional<int16_t> cell = PanelCellAt(x, y);
  return cell && PaletteCellHasBox(*cell) ? *cell : int16_t{-1};
}

bool SelectPaletteCell(int16_t cell) {
  if (!PaletteCellHasBox(cell)) return false;
  FrameCell(CellX(CellOfSelection(SelectedCell)), CellY(CellOfSelection(SelectedCell)), White);
  SelectedCell = SelectionOfCell(cell);
  FrameCell(CellX(CellOfSelection(SelectedCell)), CellY(CellOfSelection(SelectedCell)), Red);
  CurrentTile = *kPanelTiles[cell];
  return true;
}

bool SelectPaletteTile(TileId tile) {
  for (int16_t cell = 0; cell < kPanelColumns * kPanelRows; ++cell) {
    if (kPanelTiles[cell] == tile) return SelectPaletteCell(cell);
  }
  return false;  // no box shows a byte above 18
}

bool InPalette(int16_t x, int16_t y) {
  return PointInRect(kBoxLeft, kBoxTop, kPaletteRight, kPaletteBottom, x, y);
}

bool InGrid(int16_t x, int16_t y) {
  return PointInRect(kGridLeft, kGridTop, kGridRight, kGridBottom, x, y);
}

void DrawGrid() {
  SetColor(White);
  Line(kFrameLeft, kFrameTop, kFrameRight, kFrameTop);
  Line(kFrameLeft, kFrameTop, kFrameLeft, kFrameBottom);
  Line(kFrameLeft, kFrameBottom, kFrameRight, kFrameBottom);
  Line(kFrameRight, kFrameBottom, kFrameRight, kFrameTop);
  // Black on the black background: the lines show as the gaps between the pictures once cells are drawn.
  SetColor(Black);
  for (int16_t i = 0; i <= kMapColumns; ++i) {
    const int16_t x = static_cast<int16_t>(kGridLeft + kCellPitchX * i);
    Line(x, kGridTop, x, kGridBottom);
  }
  for (int16_t j = 0; j <= kMapRows; ++j) {
    const int16_t y = static_cast<int16_t>(kGridTop + kCellPitchY * j);
    Line(kGridLeft, y, kGridRight, y);
  }
}

void DrawPaletteBox(int16_t x, int16_t y) {
  SetFillStyle(SolidFill, White);
  Bar(x, y, x + kBoxWidth - 1, y + kBoxHeight - 1);
  SetFillStyle(SolidFill, Black);
  Bar(x + 1, y + 1, x + kBoxWidth - 2, y + kBoxHeight - 2);
}

void FrameCell(int16_t x, int16_t y, int16_t color) {
  const int16_t right = static_cast<int16_t>(x + kBoxWidth - 1),
                bottom = static_cast<int16_t>(y + kBoxHeight - 1);
  MouseHide();
  SetColor(color);
  Line(x, y, x, bottom);
  Line(x, y, right, y);
  Line(x, bottom, right, bottom);
  Line(right, y, right, bottom);
  MouseShow();
}

void DrawPanel() {
  for (int16_t row = 0; row < kPanelRows; ++row) {
    for (int16_t col = 0; col < kPanelColumns; ++col) DrawPaletteBox(BoxX(col), BoxY(row));
  }
  // Cell (0,0) has no box.
  SetFillStyle(SolidFill, Black);
  Bar(20, 60, 45, 79);
  // The first two rows by the table, then tiles 7 to 18 in turn.
  for (int16_t cell = 1; cell < kPanelColumns * kPanelRows; ++cell) PutPanelPicture(cell);
  SetColor(White);
  SetTextStyle(SmallFont, HorizDir, 4);
  for (const PanelText& line : kHelpLines) OutTextXY(line.x, line.y, line.text);
  SetColor(LightMagenta);
  for (const PanelText& line : kTitleLines) OutTextXY(line.x, line.y, line.text);
}

void DrawEditingScreen() {
  BuildTileImages();
  DrawGrid();
  DrawPanel();
}

void SelectFirstTile() {
  SelectedCell = 0;
  CurrentTile = *kPanelTiles[CellOfSelection(SelectedCell)];
  FrameCell(CellX(CellOfSelection(SelectedCell)), CellY(CellOfSelection(SelectedCell)), Red);
}

void HandleMouse() {
  // One press acts once: the driver clears a button's count with each query. The right button is asked
  // only when the left reports nothing, so a press of each acts in two passes.
  if (!MouseButtonPressed(LeftButton) && !MouseButtonPressed(RightButton)) return;
  int16_t x = 0, y = 0;
  MouseGetPos(x, y);  // where the cursor is now, not where the press was
  if (PointInRect(kBoxLeft, kBoxTop, kPaletteRight, kPaletteBottom, x, y)) {
    SelectInPalette();
  } else if (PointInRect(kGridLeft, kGridTop, kGridRight, kGridBottom, x, y)) {
    PaintAtMouse();
  }
  // Anywhere else the press is spent.
}
