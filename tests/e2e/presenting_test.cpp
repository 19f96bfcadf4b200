// What the window shows, read back from the X server: after every kind of change (the arrow moved over
// the picture and off it, a box highlighted, cells painted, text typed and wiped) only what changed is
// sent, so a part left out or sent stale would show here as pixels that differ from the page.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_dir.h"
#include "tests/e2e/editor_window.h"
#include "tests/e2e/expected_screen.h"
#include "tests/e2e/window_pixels.h"

namespace {

using namespace e2e;

// Waits up to a second for the window to show the screen picture with the arrow at its place: a present
// may wait out a display refresh.
testing::AssertionResult WindowShows(const VirtualScreen& screen, const EditorWindow& window,
                                     const machine::RgbImage& page, const Arrow& arrow) {
  const machine::RgbImage expected = ExpectedWindowPixels(page, arrow, window.Width(), window.Height());
  testing::AssertionResult result = testing::AssertionFailure() << "the window could not be read";
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  do {
    if (const auto shown = ReadWindowPixels(screen.Name(), window.Id())) {
      result = SameWindowPixels(*shown, expected);
      if (result) return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < end);
  return result;
}

TEST(Presenting, TheWindowShowsThePageWithTheArrowAfterEveryKindOfChange) {
  SKIP_WITHOUT_X_TOOLS();
  struct Size {
    int width = 0, height = 0;  // 0: as the editor opens it
  };
  for (const Size size : {Size{}, Size{901, 517}}) {
    SCOPED_TRACE("window resized to " + std::to_string(size.width) + " x " + std::to_string(size.height));
    support::ScratchDir dir;
    VirtualScreen screen;
    EditorProcess editor(screen.Environment());
    EditorWindow window(screen, editor);
    ASSERT_TRUE(window.Found()) << editor.Errors();
    if (size.width > 0) window.Resize(size.width, size.height);
    SideBySide user(window);
    ASSERT_TRUE(user.Started());

    struct Change {
      std::string what;
      std::vector<Step> steps;
      Arrow arrow;  // where the steps leave it
    };
    const std::vector<Change> changes = {
        {"the arrow over the grid", {MoveStep(300, 200)}, {300, 200}},
        {"the arrow moved a little, over its old place", {MoveStep(304, 205)}, {304, 205}},
        {"the arrow at the bottom-right corner, cut by the edges", {MoveStep(635, 345)}, {635, 345}},
        {"a box highlighted", {ClickStep(100, 120)}, {100, 120}},
        {"cells painted, the arrow over them",
         {ClickStep(205, 30), ClickStep(218, 40), ClickStep(590, 325)},
         {590, 325}},
        {"a name typed into the prompt", {MoveStep(30, 300), KeyStep("F1"), TextStep("abc")}, {30, 300}},
        {"the name wiped and the prompt cleared",
         {KeyStep("Backspace"), KeyStep("Backspace"), KeyStep("Backspace"), KeyStep("Enter")},
         {30, 300}},
        {"the arrow at the top-left corner", {MoveStep(0, 0)}, {0, 0}},
    };
    for (const Change& change : changes) {
      SCOPED_TRACE(change.what);
      ASSERT_TRUE(user.Do(change.steps));
      EXPECT_TRUE(WindowShows(screen, window, user.LastShot(), change.arrow));
    }
  }
}

}  // namespace
