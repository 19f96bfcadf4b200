// The terrain brush in the real window, started with --extended: B, a stroke of hill top whose ring
// comes at once, its undo and redo, each picture the same as the script host's, pixel for pixel.
#include <gtest/gtest.h>

#include <array>

#include "app/editing_screen.h"
#include "app/terrain_map.h"
#include "support/scratch_dir.h"
#include "tests/e2e/editor_window.h"
#include "tests/e2e/expected_screen.h"

namespace {

using namespace e2e;

// The middle of grid cell (col, row).
int CellMiddleX(int col) {
  return 13 * col + 207;
}
int CellMiddleY(int row) {
  return 10 * row + 30;
}

// The editor in extended editing on its own virtual screen, beside the script host in it too.
struct ExtendedSession {
  support::ScratchDir dir;
  VirtualScreen screen{1024, 768};
  EditorProcess editor{screen.Environment(), Launch{{}, {"--extended"}, {}}};
  EditorWindow window{screen, editor};
  SideBySide user{window, {}, true};
};

Terrain MapNow() {
  Terrain terrain;
  std::copy(TerrainMap.begin(), TerrainMap.end(), terrain.begin());
  return terrain;
}

TEST(TerrainBrushWindow, AStrokeOfHillTopItsUndoAndRedoShowAsOnTheScriptHost) {
  SKIP_WITHOUT_X_TOOLS();
  ExtendedSession s;
  ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
  ASSERT_TRUE(s.user.Started());
  constexpr int16_t kHillTopBox = 3;
  ASSERT_TRUE(
      s.user.Do({KeyStep("b"), ClickStep(PaletteBoxX(kHillTopBox) + 12, PaletteBoxY(kHillTopBox) + 9)}));
  ASSERT_TRUE(s.user.Do({MoveStep(CellMiddleX(10), CellMiddleY(10)), PressStep(),
                         MoveStep(CellMiddleX(14), CellMiddleY(10)),
                         MoveStep(CellMiddleX(14), CellMiddleY(12)), ReleaseStep()}));
  // The script host's map after the same steps, which the window's picture has just matched: the
  // stroke's hill top with its ring.
  Terrain painted{};
  const std::array<std::array<TileId, 7>, 5> ring = {{{13, 9, 9, 9, 9, 9, 12},
                                                      {10, 6, 6, 6, 6, 6, 8},
                                                      {14, 7, 7, 7, 18, 6, 8},
                                                      {0, 0, 0, 0, 10, 6, 8},
                                                      {0, 0, 0, 0, 14, 7, 11}}};
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 7; ++col) painted[(9 + row) * kMapColumns + 9 + col] = ring[row][col];
  }
  EXPECT_EQ(MapNow(), painted);
  ASSERT_TRUE(s.user.Do(KeyStep("Ctrl+z")));
  EXPECT_EQ(MapNow(), Terrain{});
  ASSERT_TRUE(s.user.Do(KeyStep("Ctrl+y")));
  EXPECT_EQ(MapNow(), painted);
}

}  // namespace
