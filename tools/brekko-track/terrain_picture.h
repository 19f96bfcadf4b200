#pragma once
// Pictures of a terrain drawn by the editor's own code and graphics library into video memory, on the
// script host with no window: the grid as the editor shows it after F1, or its whole editing screen.
#include <cstdint>
#include <span>
#include <string>

#include "app/terrain_map.h"
#include "png/png.h"

namespace track_tool {

struct PictureOptions {
  int scale = 1;             // each pixel drawn as scale x scale
  bool wholeScreen = false;  // the 640 x 350 editing screen, not only the grid
};

inline constexpr int kMaxScale = 16;

// Switches the machine on and draws the editing screen as the editor's start-up does, with the driver
// and font files of the folder given. False, with the reason, when the graphics cannot start.
bool StartDrawing(const std::string& supportFolder, std::string& reason);

// The terrain in the grid, each listed cell (row * 30 + col) framed in light red on its grid lines.
// The screen is left as it was before, ready for the next terrain.
machine::EgaImage DrawTerrain(const Terrain& terrain, const PictureOptions& options,
                              std::span<const int> framedCells = {});

}  // namespace track_tool
