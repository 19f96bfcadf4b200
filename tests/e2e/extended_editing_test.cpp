// Extended editing in the real window: a drag, Ctrl+Z, Ctrl+Y, Shift+press, a Ctrl+drag rectangle and
// the middle button show exactly what the script host shows for the same steps, and the track saved
// holds what was painted. The settings file's editing=extended turns it on, --no-extended off again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "tests/e2e/editor_window.h"
#include "tests/e2e/expected_screen.h"

namespace {

using namespace e2e;
using Bytes = std::vector<uint8_t>;

constexpr int kTerrainStart = 901, kNewFileBytes = 1802, kMarker = 900;

int CellX(int col) {
  return 13 * col + 207;
}
int CellY(int row) {
  return 10 * row + 30;
}

struct Session {
  explicit Session(std::vector<std::string> args, bool extended)
      : screen(1600, 1200),
        editor(screen.Environment(), Launch{"", std::move(args), ""}),
        window(screen, editor),
        user(window, {}, extended) {}
  support::ScratchDir dir;
  VirtualScreen screen;
  EditorProcess editor;
  EditorWindow window;
  SideBySide user;
};

std::vector<Step> Save(const std::string& typed) {
  return {KeyStep("F2"), TextStep(typed), KeyStep("Enter")};
}

TEST(ExtendedWindow, DragUndoRedoFillRectangleAndPickAreTheScriptHostsPixelForPixel) {
  SKIP_WITHOUT_X_TOOLS();
  Session s({"--extended"}, true);
  ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
  ASSERT_TRUE(s.user.Started());
  // A diagonal drag with the positions 100 pixels apart, with tile 1.
  ASSERT_TRUE(s.user.Do({ClickStep(112, 69), MoveStep(212, 40), PressStep(), MoveStep(312, 140),
                         MoveStep(412, 240), ReleaseStep()}));
  ASSERT_TRUE(s.user.Do({KeyStep("Ctrl+Z"), KeyStep("Ctrl+Y")}));
  // Shift+press fills the green around the line with tile 6.
  ASSERT_TRUE(
      s.user.Do({ClickStep(152, 69), HoldStep("shift"), ClickStep(CellX(29), CellY(0)), HoldStep("")}));
  // A rectangle dragged from bottom-right to top-left, with its outline on the way.
  ASSERT_TRUE(s.user.Do({ClickStep(72, 159), HoldStep("ctrl"), MoveStep(CellX(25), CellY(28)), PressStep(),
                         MoveStep(CellX(18), CellY(20))}));
  ASSERT_TRUE(s.user.Do({ReleaseStep(), HoldStep("")}));
  // The middle button picks tile 1 from the line, and a right-button drag paints with it.
  ASSERT_TRUE(s.user.Do({ClickStep(312, 140, kMiddleButton), MoveStep(CellX(2), CellY(27)),
                         PressStep(kRightButton), MoveStep(CellX(9), CellY(27)), ReleaseStep(kRightButton)}));
  ASSERT_TRUE(s.user.Do({KeyStep("Ctrl+Z"), HoldStep("ctrl shift"), KeyStep("Ctrl+Z"), HoldStep("")}));
  ASSERT_TRUE(s.user.Do(Save("extended")));
  const Bytes saved = support::ReadBytes(s.dir.File("extended.trk"));
  ASSERT_EQ(saved.size(), static_cast<std::size_t>(kNewFileBytes));
  EXPECT_EQ(saved[kMarker], 1);
  EXPECT_EQ(saved[kTerrainStart + 0 * 30 + 29], 6) << "the fill";
  EXPECT_EQ(saved[kTerrainStart + 20 * 30 + 18], 12) << "the rectangle's corner";
  EXPECT_EQ(saved[kTerrainStart + 27 * 30 + 5], 1) << "the redone right-button stroke";
}

TEST(ExtendedWindow, TheSettingsFileTurnsItOnAndNoExtendedOffForOneRun) {
  SKIP_WITHOUT_X_TOOLS();
  for (const bool off : {false, true}) {
    SCOPED_TRACE(off ? "--no-extended" : "editing=extended");
    support::ScratchDir dir;
    VirtualScreen screen(1600, 1200);
    const std::string folder = screen.Home() + "/.config/brekko-terrain";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/window.conf") << "editing=extended\n";
    EditorProcess editor(
        screen.Environment(),
        Launch{"", off ? std::vector<std::string>{"--no-extended"} : std::vector<std::string>{}, ""});
    EditorWindow window(screen, editor);
    ASSERT_TRUE(window.Found()) << editor.Errors();
    SideBySide user(window, {}, !off);
    ASSERT_TRUE(user.Started());
    // A held drag: every cell on its way, or only the first one in the original.
    ASSERT_TRUE(user.Do({ClickStep(112, 69), MoveStep(CellX(3), CellY(3)), PressStep(),
                         MoveStep(CellX(12), CellY(3)), ReleaseStep()}));
  }
}

}  // namespace
