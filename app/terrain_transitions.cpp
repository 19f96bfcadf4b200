// The transition tiles worked out from hill tops, water and ground: the hill top grown until every cell
// around it has a picture, then each cell's tile from the corners the hill top makes high.
#include "app/terrain_transitions.h"

#include <cstdint>

namespace terrain_transitions {
namespace {

enum class Kind : uint8_t { Ground, Water, HillTop, NoTile };

Kind KindOf(TileId tile) {
  if (tile == kHillTop) return Kind::HillTop;
  if (tile == kWater) return Kind::Water;
  return tile < 19 ? Kind::Ground : Kind::NoTile;
}

using Kinds = std::array<Kind, kMapCells>;

// Corner bits of a cell, and its sides, for the tables below.
constexpr unsigned kNorthWest = 1, kNorthEast = 2, kSouthEast = 4, kSouthWest = 8;
constexpr unsigned kNorth = 1, kEast = 2, kSouth = 4, kWest = 8;

// The tile for each set of high corners; 0 where no picture shows it (opposite corners, all four).
constexpr std::array<TileId, 16> kTileOfCorners = {
    0,   // none: flat
    11,  // north-west
    14,  // north-east
    7,   // north-west and north-east: the hill top lies north
    13,  // south-east
    0,   // north-west and south-east
    10,  // north-east and south-east: east
    18,  // all but south-west: north and east
    12,  // south-west
    8,   // north-west and south-west: west
    0,   // north-east and south-west
    15,  // all but south-east: north and west
    9,   // south-east and south-west: south
    16,  // all but north-east: south and west
    17,  // all but north-west: south and east
    0,   // all four
};

// The coast for the sides that are water, 0 for every other set of sides.
constexpr TileId CoastOfSides(unsigned sides) {
  switch (sides) {
    case kSouth | kWest:
      return 2;
    case kSouth | kEast:
      return 3;
    case kNorth | kEast:
      return 4;
    case kNorth | kWest:
      return 5;
    default:
      return 0;
  }
}

bool Is(const Kinds& kinds, int col, int row, Kind kind) {
  return col >= 0 && col < kMapColumns && row >= 0 && row < kMapRows &&
         kinds[row * kMapColumns + col] == kind;
}

struct Around {
  unsigned corners = 0;  // high corners, made by hill top on a side or diagonally
  int sides = 0;         // how many of its four sides hill top lies on
};

Around HillAround(const Kinds& kinds, int col, int row) {
  const auto hill = [&](int dc, int dr) { return Is(kinds, col + dc, row + dr, Kind::HillTop); };
  const bool n = hill(0, -1), e = hill(1, 0), s = hill(0, 1), w = hill(-1, 0);
  Around around;
  around.sides = int{n} + int{e} + int{s} + int{w};
  if (n || w || hill(-1, -1)) around.corners |= kNorthWest;
  if (n || e || hill(1, -1)) around.corners |= kNorthEast;
  if (s || e || hill(1, 1)) around.corners |= kSouthEast;
  if (s || w || hill(-1, 1)) around.corners |= kSouthWest;
  return around;
}

bool HasPicture(const Around& around) {
  if (around.corners == 0) return true;
  if (kTileOfCorners[around.corners] == 0) return false;
  // Two diagonal hill tops and none beside: no light grey faces a hill top there.
  const bool oneCorner = (around.corners & (around.corners - 1)) == 0;
  return around.sides > 0 || oneCorner;
}

// Grows the hill top into the cells that no picture could show, until none is left. Each round grows
// those with the most hill top beside them, all at once: a gap closed from its end may leave the cells
// before it a picture again, so they are not grown too. Each round only adds hill top, so it ends.
void GrowHillTop(Kinds& kinds) {
  for (;;) {
    std::vector<int> growing;
    int mostSides = -1;
    for (int cell = 0; cell < kMapCells; ++cell) {
      if (kinds[cell] != Kind::Ground && kinds[cell] != Kind::Water) continue;
      const Around around = HillAround(kinds, cell % kMapColumns, cell / kMapColumns);
      if (HasPicture(around)) continue;
      if (around.sides > mostSides) {
        mostSides = around.sides;
        growing.clear();
      }
      if (around.sides == mostSides) growing.push_back(cell);
    }
    if (growing.empty()) return;
    for (const int cell : growing) kinds[cell] = Kind::HillTop;
  }
}

Kinds KindsOf(const Terrain& terrain) {
  Kinds kinds;
  for (int cell = 0; cell < kMapCells; ++cell) kinds[cell] = KindOf(terrain[cell]);
  return kinds;
}

}  // namespace

bool IsClassTile(TileId tile) {
  return tile == kGround || tile == kWater || tile == kHillTop;
}

Terrain Retile(const Terrain& terrain, Options options) {
  Kinds kinds = KindsOf(terrain);
  GrowHillTop(kinds);
  Terrain out = terrain;
  // The rings first: water under a ring is a slope, and no longer water for the coasts.
  for (int cell = 0; cell < kMapCells; ++cell) {
    const int col = cell % kMapColumns, row = cell / kMapColumns;
    switch (kinds[cell]) {
      case Kind::NoTile:
        break;
      case Kind::HillTop:
        out[cell] = kHillTop;
        break;
      case Kind::Ground:
      case Kind::Water: {
        const unsigned corners = HillAround(kinds, col, row).corners;
        if (corners != 0) {
          out[cell] = kTileOfCorners[corners];
          kinds[cell] = Kind::Ground;
        } else {
          out[cell] = kinds[cell] == Kind::Water ? kWater : kGround;
        }
        break;
      }
    }
  }
  if (!options.coasts) return out;
  for (int cell = 0; cell < kMapCells; ++cell) {
    if (kinds[cell] != Kind::Ground || out[cell] != kGround) continue;
    const int col = cell % kMapColumns, row = cell / kMapColumns;
    unsigned sides = 0;
    if (Is(kinds, col, row - 1, Kind::Water)) sides |= kNorth;
    if (Is(kinds, col + 1, row, Kind::Water)) sides |= kEast;
    if (Is(kinds, col, row + 1, Kind::Water)) sides |= kSouth;
    if (Is(kinds, col - 1, row, Kind::Water)) sides |= kWest;
    out[cell] = CoastOfSides(sides);
  }
  return out;
}

std::vector<CellChange> PaintClass(const Terrain& terrain, const std::vector<int>& cells, TileId tile,
                                   Options options) {
  Terrain painted = terrain;
  for (const int cell : cells) painted[cell] = tile;
  const Terrain rebuilt = Retile(painted, options);
  // The cells the change reaches: the painted ones and the hill top grown on from them.
  std::array<bool, kMapCells> reached{};
  std::vector<int> frontier = cells;
  for (const int cell : cells) reached[cell] = true;
  const auto grown = [&](int at) { return rebuilt[at] == kHillTop && painted[at] != kHillTop; };
  while (!frontier.empty()) {
    const int at = frontier.back();
    frontier.pop_back();
    const int col = at % kMapColumns, row = at / kMapColumns;
    for (int dr = -1; dr <= 1; ++dr) {
      for (int dc = -1; dc <= 1; ++dc) {
        const int c = col + dc, r = row + dr;
        if (c < 0 || c >= kMapColumns || r < 0 || r >= kMapRows) continue;
        const int next = r * kMapColumns + c;
        if (!reached[next] && grown(next)) {
          reached[next] = true;
          frontier.push_back(next);
        }
      }
    }
  }
  // Their tiles, those of the cells around them, whose slopes and corners depend on them, and those of
  // the next cells out, whose coasts depend on whether a ring now covers the water beside them.
  std::array<bool, kMapCells> touched{};
  for (int at = 0; at < kMapCells; ++at) {
    if (!reached[at]) continue;
    const int col = at % kMapColumns, row = at / kMapColumns;
    for (int dr = -2; dr <= 2; ++dr) {
      for (int dc = -2; dc <= 2; ++dc) {
        const int c = col + dc, r = row + dr;
        if (c >= 0 && c < kMapColumns && r >= 0 && r < kMapRows) touched[r * kMapColumns + c] = true;
      }
    }
  }
  std::vector<CellChange> changes;
  for (int at = 0; at < kMapCells; ++at) {
    if (touched[at] && rebuilt[at] != terrain[at]) changes.push_back({at, rebuilt[at]});
  }
  return changes;
}

}  // namespace terrain_transitions
