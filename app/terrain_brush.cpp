// The terrain brush: its switch, its line on the panel, and the transitions rebuilt after a paint.
#include "app/terrain_brush.h"

#include <algorithm>
#include <vector>

#include "app/grid_stroke.h"
#include "app/terrain_transitions.h"
#include "platform/graph.h"

bool TerrainBrushOn = false;

namespace {

// The map when the stroke began, and the cells it has painted since.
Terrain strokeStart{};
std::vector<int> strokeCells;

// In the 48 pixels right of the grid's frame: short enough for the built-in 8 x 8 font too.
constexpr int16_t kStateX = 596, kKeyY = 30, kNameY = 40, kStateY = 50;
constexpr int16_t kStateRight = 639;

}  // namespace

void DrawTerrainBrushState() {
  const int16_t callersColor = GetColor();
  FillSettingsType fill;
  GetFillSettings(fill);
  SetFillStyle(SolidFill, Black);
  Bar(kStateX, kKeyY, kStateRight, kStateY + TextHeight("off"));
  SetColor(White);
  OutTextXY(kStateX, kKeyY, "B:");
  OutTextXY(kStateX, kNameY, "brush");
  SetColor(TerrainBrushOn ? Yellow : White);
  OutTextXY(kStateX, kStateY, TerrainBrushOn ? "on" : "off");
  SetFillStyle(fill.pattern, fill.color);
  SetColor(callersColor);
}

void ToggleTerrainBrush() {
  TerrainBrushOn = !TerrainBrushOn;
  DrawTerrainBrushState();
}

void BeginBrushStroke() {
  std::copy(TerrainMap.begin(), TerrainMap.end(), strokeStart.begin());
  strokeCells.clear();
}

void RebuildTransitionsAfterPaint(const std::array<TileId, kMapCells>& before, TileId tile) {
  if (!TerrainBrushOn || !terrain_transitions::IsClassTile(tile)) return;
  const std::size_t known = strokeCells.size();
  for (int cell = 0; cell < kMapCells; ++cell) {
    if (TerrainMap[cell] != before[cell]) strokeCells.push_back(cell);
  }
  if (strokeCells.size() == known) return;
  Terrain target = strokeStart;
  for (const auto& change : terrain_transitions::PaintClass(strokeStart, strokeCells, tile))
    target[change.cell] = change.tile;
  // Only the cells this stroke changed, or its rebuild does, can differ from the target.
  for (int cell = 0; cell < kMapCells; ++cell) {
    if (TerrainMap[cell] != target[cell])
      PaintMapCell({static_cast<int16_t>(cell % kMapColumns), static_cast<int16_t>(cell / kMapColumns)},
                   target[cell]);
  }
}
