// The transitions model: the players' tracks measured against it (their complete rings rebuilt as
// they made them), and painting one class tile changing just what a whole rebuild would.
#include "app/terrain_transitions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/track_file.h"
#include "support/scratch_dir.h"

namespace {

constexpr unsigned kNorthWest = 1, kNorthEast = 2, kSouthEast = 4, kSouthWest = 8, kAll = 15;

// Where each picture is high, read off the pictures: light grey and light green are high, dark grey,
// green and blue low.
unsigned HighCornersOf(TileId tile) {
  switch (tile) {
    case 6:
      return kAll;
    case 7:
      return kNorthWest | kNorthEast;  // light grey upper half
    case 8:
      return kNorthWest | kSouthWest;  // left half
    case 9:
      return kSouthWest | kSouthEast;  // lower half
    case 10:
      return kNorthEast | kSouthEast;  // right half
    case 11:
      return kNorthWest;  // the light grey corner of an outer corner
    case 12:
      return kSouthWest;
    case 13:
      return kSouthEast;
    case 14:
      return kNorthEast;
    case 15:
      return kAll & ~kSouthEast;  // the dark grey corner of an inner corner
    case 16:
      return kAll & ~kNorthEast;
    case 17:
      return kAll & ~kNorthWest;
    case 18:
      return kAll & ~kSouthWest;
    default:
      return 0;
  }
}

bool IsHillTop(const Terrain& terrain, int col, int row) {
  return col >= 0 && col < kMapColumns && row >= 0 && row < kMapRows && terrain[row * kMapColumns + col] == 6;
}

// The corners of a cell that hill top touches.
unsigned CornersTouchingHillTop(const Terrain& terrain, int col, int row) {
  const auto hill = [&](int dc, int dr) { return IsHillTop(terrain, col + dc, row + dr); };
  unsigned corners = 0;
  if (hill(-1, 0) || hill(-1, -1) || hill(0, -1)) corners |= kNorthWest;
  if (hill(0, -1) || hill(1, -1) || hill(1, 0)) corners |= kNorthEast;
  if (hill(1, 0) || hill(1, 1) || hill(0, 1)) corners |= kSouthEast;
  if (hill(0, 1) || hill(-1, 1) || hill(-1, 0)) corners |= kSouthWest;
  return corners;
}

// The cells around each hill (hill-top cells joined side by side or diagonally), one list a hill.
std::vector<std::vector<int>> RingsOf(const Terrain& terrain) {
  std::vector<int> hillOf(kMapCells, -1);
  std::vector<std::vector<int>> rings;
  for (int start = 0; start < kMapCells; ++start) {
    if (terrain[start] != 6 || hillOf[start] >= 0) continue;
    const int hill = static_cast<int>(rings.size());
    std::vector<bool> inRing(kMapCells, false);
    std::vector<int> ring, frontier = {start};
    hillOf[start] = hill;
    while (!frontier.empty()) {
      const int cell = frontier.back();
      frontier.pop_back();
      for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
          const int col = cell % kMapColumns + dc, row = cell / kMapColumns + dr;
          if (col < 0 || col >= kMapColumns || row < 0 || row >= kMapRows) continue;
          const int next = row * kMapColumns + col;
          if (terrain[next] == 6 && hillOf[next] < 0) {
            hillOf[next] = hill;
            frontier.push_back(next);
          } else if (terrain[next] != 6 && !inRing[next]) {
            inRing[next] = true;
            ring.push_back(next);
          }
        }
      }
    }
    rings.push_back(ring);
  }
  return rings;
}

// A ring is complete when every cell of it is a slope or corner that is high exactly where the hill top
// touches it: closed all round, and each tile turned the right way.
bool IsComplete(const Terrain& terrain, const std::vector<int>& ring) {
  for (const int cell : ring) {
    const TileId tile = terrain[cell];
    if (tile < 7 || tile > 18) return false;
    if (HighCornersOf(tile) != CornersTouchingHillTop(terrain, cell % kMapColumns, cell / kMapColumns))
      return false;
  }
  return true;
}

Terrain TerrainOf(const std::string& track) {
  const std::vector<uint8_t> bytes = support::ReadBytes(track);
  Terrain terrain{};
  std::copy(bytes.begin() + kTerrainStart, bytes.begin() + kTerrainEnd + 1, terrain.begin());
  return terrain;
}

bool IsTransition(TileId tile) {
  return tile >= 2 && tile <= 18 && tile != 6;
}

TEST(TerrainTransitions, ThePlayersCompleteRingsAreRebuiltAsTheyMadeThem) {
  SKIP_WITHOUT_REAL_TRACKS();
  std::string table = "track        transitions  as the player made them  complete rings  their cells\n";
  int allTransitions = 0, allBack = 0, completeRings = 0;
  for (const std::string& track : support::TrackFiles()) {
    SCOPED_TRACE(track);
    const Terrain player = TerrainOf(track);
    const Terrain rebuilt = terrain_transitions::Retile(player);
    int transitions = 0, back = 0;
    for (int cell = 0; cell < kMapCells; ++cell) {
      if (!IsTransition(player[cell])) continue;
      ++transitions;
      back += rebuilt[cell] == player[cell];
    }
    int complete = 0, ringCells = 0;
    for (const std::vector<int>& ring : RingsOf(player)) {
      if (!IsComplete(player, ring)) continue;
      ++complete;
      ringCells += static_cast<int>(ring.size());
      for (const int cell : ring)
        EXPECT_EQ(rebuilt[cell], player[cell])
            << "col " << cell % kMapColumns << " row " << cell / kMapColumns;
    }
    allTransitions += transitions;
    allBack += back;
    completeRings += complete;
    char line[160];
    std::snprintf(line, sizeof line, "%-12s %11d  %13d (%3d %%)  %14d  %11d\n",
                  track.substr(track.find_last_of('/') + 1).c_str(), transitions, back,
                  transitions ? (100 * back + transitions / 2) / transitions : 100, complete, ringCells);
    table += line;
  }
  char total[160];
  std::snprintf(total, sizeof total, "%-12s %11d  %13d (%3d %%)  %14d\n", "all", allTransitions, allBack,
                (100 * allBack + allTransitions / 2) / allTransitions, completeRings);
  std::printf("%s%s", table.c_str(), total);
  EXPECT_GT(completeRings, 0) << "the players' tracks hold complete rings";
}

// Random terrains of every byte, with runs of hill top and water among them: whatever a file holds, one
// rebuild fits, a second changes nothing, and bytes above 18 stay where they were.
TEST(TerrainTransitions, OneRebuildOfAnyTerrainFitsAndKeepsItsBytesAbove18) {
  std::mt19937 random(21);
  for (int round = 0; round < 300; ++round) {
    Terrain terrain{};
    for (TileId& cell : terrain) {
      const unsigned roll = random() % 100;
      cell = static_cast<TileId>(roll < 30   ? 6
                                 : roll < 50 ? 1
                                 : roll < 55 ? 19 + random() % 237
                                             : random() % 19);
    }
    for (const bool coasts : {true, false}) {
      const Terrain once = terrain_transitions::Retile(terrain, {.coasts = coasts});
      ASSERT_EQ(terrain_transitions::Retile(once, {.coasts = coasts}), once) << "round " << round;
      for (int cell = 0; cell < kMapCells; ++cell) {
        ASSERT_EQ(terrain[cell] > 18, once[cell] > 18) << "round " << round << ", cell " << cell;
        if (terrain[cell] > 18) {
          ASSERT_EQ(once[cell], terrain[cell]);
        }
      }
    }
  }
}

Terrain Applied(Terrain terrain, const std::vector<terrain_transitions::CellChange>& changes) {
  for (const auto& change : changes) terrain[change.cell] = change.tile;
  return terrain;
}

// Hills, lakes and a hill beside one, every transition in place.
Terrain FittingSample() {
  Terrain classes{};
  const auto fill = [&](int col0, int row0, int cols, int rows, TileId tile) {
    for (int row = row0; row < row0 + rows; ++row)
      for (int col = col0; col < col0 + cols; ++col) classes[row * kMapColumns + col] = tile;
  };
  fill(2, 2, 5, 3, 6);
  fill(3, 5, 2, 4, 6);
  fill(12, 3, 9, 7, 1);
  fill(10, 5, 3, 2, 6);
  fill(20, 15, 6, 8, 1);
  fill(0, 24, 4, 4, 6);
  fill(26, 0, 4, 2, 6);
  // A diamond of water, with a coast on every step of its edge.
  for (int row = 11; row <= 21; ++row) {
    const int half = 5 - std::abs(row - 16);
    fill(8 - half, row, 2 * half + 1, 1, 1);
  }
  return terrain_transitions::Retile(classes);
}

TEST(TerrainTransitions, PaintingAClassTileChangesWhatAWholeRebuildWouldOnATerrainThatFits) {
  const Terrain sample = FittingSample();
  ASSERT_EQ(terrain_transitions::Retile(sample), sample);
  for (const bool coasts : {true, false}) {
    const Terrain base = terrain_transitions::Retile(sample, {.coasts = coasts});
    for (const TileId tile : {TileId{0}, TileId{1}, TileId{6}}) {
      for (int cell = 0; cell < kMapCells; ++cell) {
        Terrain painted = base;
        painted[cell] = tile;
        const Terrain whole = terrain_transitions::Retile(painted, {.coasts = coasts});
        const auto changes = terrain_transitions::PaintClass(base, cell, tile, {.coasts = coasts});
        ASSERT_EQ(Applied(base, changes), whole) << "tile " << int{tile} << " at cell " << cell;
        for (const auto& change : changes) ASSERT_NE(base[change.cell], change.tile);
      }
      // Blocks of 3 x 3 cells at once, as a fill or a rectangle paints them.
      for (int top = 0; top + 3 <= kMapRows; top += 2) {
        for (int left = 0; left + 3 <= kMapColumns; left += 2) {
          std::vector<int> block;
          Terrain painted = base;
          for (int row = top; row < top + 3; ++row) {
            for (int col = left; col < left + 3; ++col) {
              block.push_back(row * kMapColumns + col);
              painted[row * kMapColumns + col] = tile;
            }
          }
          const auto changes = terrain_transitions::PaintClass(base, block, tile, {.coasts = coasts});
          ASSERT_EQ(Applied(base, changes), terrain_transitions::Retile(painted, {.coasts = coasts}))
              << "tile " << int{tile} << " over the block at " << left << " " << top;
        }
      }
    }
  }
}

TEST(TerrainTransitions, PaintingLeavesAHandMadeTileAwayFromTheChangeAsItIs) {
  Terrain terrain{};
  terrain[0] = 13;                       // a lone outer corner the player put in the top-left corner
  terrain[29 * kMapColumns + 29] = 200;  // and a byte no tile has
  const auto changes = terrain_transitions::PaintClass(terrain, 15 * kMapColumns + 15, 6);
  const Terrain painted = Applied(terrain, changes);
  EXPECT_EQ(painted[0], 13);
  EXPECT_EQ(painted[29 * kMapColumns + 29], 200);
  EXPECT_EQ(changes.size(), 9u);  // the hill top and its ring
  EXPECT_EQ(painted[14 * kMapColumns + 14], 13);
  EXPECT_EQ(painted[16 * kMapColumns + 16], 11);
  // A whole rebuild would take the lone corner away; a byte above 18 stays even then.
  EXPECT_EQ(terrain_transitions::Retile(painted)[0], 0);
  EXPECT_EQ(terrain_transitions::Retile(painted)[29 * kMapColumns + 29], 200);
}

}  // namespace
