// What the page asks of the program between its waits: the terrain being edited (for share links), and
// any terrain drawn as the editor draws it (for the track list's thumbnails). Drawing borrows the
// screen and the map, then puts both back exactly, so the editor and its picture never see it.
#include <emscripten.h>

#include <array>
#include <cstdint>

#include "app/map_grid.h"
#include "app/terrain_map.h"
#include "machine/video.h"

namespace {

constexpr int kThumbWidth = kGridRight - kGridLeft + 1, kThumbHeight = kGridBottom - kGridTop + 1;

std::array<TileId, kMapCells> thumbTerrain{};
std::array<uint8_t, kThumbWidth * kThumbHeight * 4> thumbRgba{};
machine::Video keptVideo;  // too large for the stack

}  // namespace

extern "C" {

// The 900 cells of the grid as the editor holds them now, row by row.
EMSCRIPTEN_KEEPALIVE const TileId* brekko_grid_cells() {
  return TerrainMap.data();
}

// Where the page puts the 900 cells of the terrain to draw.
EMSCRIPTEN_KEEPALIVE TileId* brekko_thumbnail_cells() {
  return thumbTerrain.data();
}

EMSCRIPTEN_KEEPALIVE int brekko_thumbnail_width() {
  return kThumbWidth;
}

EMSCRIPTEN_KEEPALIVE int brekko_thumbnail_height() {
  return kThumbHeight;
}

// The grid region, its lines included, with the terrain put there by the editor's own map drawing, as
// RGBA; the page calls it only while the editing screen is up, and never while the program runs.
EMSCRIPTEN_KEEPALIVE const uint8_t* brekko_draw_thumbnail() {
  keptVideo = machine::video;
  const std::array<TileId, kMapCells> keptMap = TerrainMap;
  TerrainMap = thumbTerrain;
  DrawMap();
  uint8_t* out = thumbRgba.data();
  for (int y = kGridTop; y <= kGridBottom; ++y) {
    const uint8_t* row = machine::PageRow(0, y);
    for (int x = kGridLeft; x <= kGridRight; ++x) {
      const uint32_t rgb = machine::kEgaPalette[row[x] & 15];
      *out++ = static_cast<uint8_t>(rgb >> 16);
      *out++ = static_cast<uint8_t>(rgb >> 8);
      *out++ = static_cast<uint8_t>(rgb);
      *out++ = 255;
    }
  }
  TerrainMap = keptMap;
  machine::video = keptVideo;
  return thumbRgba.data();
}
}
