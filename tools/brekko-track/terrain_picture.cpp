// The editor's screen drawn with the editor's own routines, then read straight out of video memory.
#include "tools/brekko-track/terrain_picture.h"

#include <algorithm>

#include "app/editing_screen.h"
#include "app/map_grid.h"
#include "hosts/headless/script_host.h"
#include "machine/video.h"
#include "mouse/mouse_services.h"
#include "platform/graph.h"

namespace track_tool {
namespace {

// The lines around a cell: the grid lines left of and above it, and those right of and below it.
void FrameCellInGrid(int cell) {
  const int16_t col = static_cast<int16_t>(cell % kMapColumns),
                row = static_cast<int16_t>(cell / kMapColumns);
  const int16_t left = static_cast<int16_t>(CellPictureX(col) - 1),
                top = static_cast<int16_t>(CellPictureY(row) - 1);
  const int16_t right = static_cast<int16_t>(left + kCellPitchX),
                bottom = static_cast<int16_t>(top + kCellPitchY);
  Line(left, top, right, top);
  Line(left, bottom, right, bottom);
  Line(left, top, left, bottom);
  Line(right, top, right, bottom);
}

machine::EgaImage Capture(int left, int top, int width, int height, int scale) {
  machine::EgaImage image{width * scale, height * scale, {}};
  image.indices.resize(static_cast<std::size_t>(image.width) * image.height);
  uint8_t* out = image.indices.data();
  for (int y = top; y < top + height; ++y) {
    const uint8_t* row = machine::PageRow(0, y) + left;
    uint8_t* first = out;
    for (int x = 0; x < width; ++x) {
      for (int i = 0; i < scale; ++i) *out++ = row[x];
    }
    for (int i = 1; i < scale; ++i, out += image.width) std::copy(first, first + image.width, out);
  }
  return image;
}

}  // namespace

bool StartDrawing(const std::string& supportFolder, std::string& reason) {
  script::Begin(script::Script());
  int16_t driver = EGAVGA_DRIVER, mode = EGAHi;
  InitGraph(driver, mode, supportFolder);
  if (const int16_t error = GraphResult(); error != grOk) {
    reason = GraphErrorMsg(error);
    return false;
  }
  // As the editor's start-up: the screen, then the mouse, so that the map and the highlight can hide
  // its cursor around their drawing.
  DrawEditingScreen();
  MouseInit();
  SelectFirstTile();
  return true;
}

machine::EgaImage DrawTerrain(const Terrain& terrain, const PictureOptions& options,
                              std::span<const int> framedCells) {
  TerrainMap = terrain;
  DrawMap();
  if (!framedCells.empty()) {
    SetColor(LightRed);
    for (const int cell : framedCells) FrameCellInGrid(cell);
  }
  machine::EgaImage image = options.wholeScreen
                                ? Capture(0, 0, machine::kScreenWidth, machine::kScreenHeight, options.scale)
                                : Capture(kGridLeft, kGridTop, kGridWidth, kGridHeight, options.scale);
  if (!framedCells.empty()) DrawGrid();  // the frames lie on the grid lines alone
  return image;
}

}  // namespace track_tool
