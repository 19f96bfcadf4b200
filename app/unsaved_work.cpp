// Whether the terrain holds work that ending now would lose. Painting a cell back to what it held
// leaves nothing to lose, so the map is compared with what was last kept rather than counted as touched.
#include "app/unsaved_work.h"

#include "app/terrain_map.h"
#include "platform/runtime.h"

namespace {

Terrain keptTerrain{};

}  // namespace

void NoteTerrainKept() {
  keptTerrain = TerrainMap;
  SetUnsavedWork(false);
}

void NoteTerrainPainted() {
  SetUnsavedWork(TerrainMap != keptTerrain);
}
