#pragma once
// The terrain as text: 30 lines of 30 numbers (0 to 255) separated by spaces, the top row first, each
// row from the left column. The form `export` writes and `import` reads.
#include <cstdio>
#include <optional>
#include <string>

#include "tools/brekko-track/terrain_picture.h"

namespace track_tool {

std::string TerrainText(const Terrain& terrain);

struct TextError {
  int line = 0, column = 0;  // from 1; the column counts bytes
  std::string reason;
};

// Reads the text to its end, or to the first fault. Between numbers any run of spaces or tabs; a line
// may end in CR LF; the last line's end of line may be missing.
std::optional<Terrain> ParseTerrainText(std::FILE* in, TextError& error);

}  // namespace track_tool
