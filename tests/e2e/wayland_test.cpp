// The editor on Wayland with no X server to fall back on (SDL_VIDEODRIVER=wayland), in a nested weston:
// its window has no surface there, so it presents through an SDL renderer. What weston shows of it must
// be the same pixels as on X11, keys must reach it, and it must end as it does everywhere.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_dir.h"
#include "tests/e2e/editor_window.h"
#include "tests/e2e/expected_screen.h"
#include "tests/e2e/nested_wayland.h"
#include "tests/e2e/window_pixels.h"

namespace {

using namespace e2e;
using Clock = std::chrono::steady_clock;

TEST(Wayland, WithoutXTheEditorShowsTheSamePixelsTakesKeysAndEnds) {
  SKIP_WITHOUT_X_TOOLS();
  if (const std::string missing = MissingWeston(); !missing.empty()) {
    GTEST_SKIP() << missing << " is not installed: the editor is not tested on Wayland";
  }
  support::ScratchDir dir;
  VirtualScreen screen;
  constexpr int kWidth = 1024, kHeight = 640;  // weston's output; the kiosk shell fills it with the editor
  NestedWayland wayland(screen, kWidth, kHeight);
  // Under AddressSanitizer: Mesa's GL driver, which the renderer loads and unloads again, leaves what it
  // allocated behind at exit, where LeakSanitizer cannot even name it; the same code of ours is checked
  // for leaks on X11.
  std::vector<std::string> environment = wayland.ClientEnvironment();
  const char* asan = std::getenv("ASAN_OPTIONS");
  std::erase_if(environment, [](const std::string& entry) { return entry.starts_with("ASAN_OPTIONS="); });
  environment.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0");
  EditorProcess editor(environment);
  const std::string westonWindow = std::to_string(wayland.XWindow());
  screen.Run({"xdotool", "windowfocus", "--sync", westonWindow});

  // The pointer over the picture (weston's window lies at the screen's origin): the arrow follows it. It
  // is moved until the window shows the start screen with the arrow there, since a move made before the
  // editor's window appears reaches nobody.
  const machine::RgbImage start = ScriptedScreen({});
  constexpr int kPointerX = 512, kPointerY = 320;
  const machine::RgbImage expected =
      ExpectedWindowPixels(start, ArrowAtWindowPixel(kWidth, kHeight, kPointerX, kPointerY), kWidth, kHeight);
  testing::AssertionResult shows = testing::AssertionFailure() << "weston's window could not be read";
  for (const auto end = Clock::now() + std::chrono::seconds(20); Clock::now() < end && editor.Running();) {
    screen.Run({"xdotool", "mousemove", std::to_string(kPointerX + 3), std::to_string(kPointerY + 3),
                "mousemove", std::to_string(kPointerX), std::to_string(kPointerY)});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (const auto window = ReadWindowPixels(screen.Name(), wayland.XWindow())) {
      shows = SameWindowPixels(*window, expected);
      if (shows) break;
    }
  }
  ASSERT_TRUE(shows) << editor.Errors();

  // PrintScreen, sent to weston's window, reaches the editor.
  screen.Run({"xdotool", "key", "Print"});
  machine::RgbImage shot;
  const std::string name = dir.File("shot0001.png");
  for (const auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end;) {
    if (std::filesystem::exists(name) && machine::ReadPng(name, shot)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(SameScreen(shot, start));

  screen.Run({"xdotool", "key", "F3"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  screen.Run({"xdotool", "key", "y"});
  EXPECT_EQ(editor.WaitForExit(), 0) << editor.Errors();
  EXPECT_NE(editor.Output().find("Thank you for using Brekko Terrain Editor."), std::string::npos);
}

}  // namespace
