#pragma once
// The 19 terrain tile pictures, drawn from a fixed recipe on the hidden page at start-up.
#include <array>
#include <cstdint>

#include "app/terrain_map.h"

inline constexpr int kTileCount = 19;
inline constexpr int16_t kTileWidth = 12, kTileHeight = 9;

struct TileImageEntry {
  void* image = nullptr;
  uint16_t size = 0;
};

extern std::array<TileImageEntry, kTileCount> TileImageTable;

void CaptureTile(int16_t k);
void BuildTileImages();

// The picture a cell shows for its tile; a byte above 18 shows a picture of its own.
const void* TilePicture(TileId tile);
