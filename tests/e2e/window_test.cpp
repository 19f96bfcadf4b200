// The window as a desktop program: the question when it is closed with unsaved work, Ctrl+F5, the
// smallest size it asks for, its settings remembered from run to run, and the smooth setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "machine/video.h"
#include "png/png.h"
#include "support/scratch_dir.h"
#include "tests/e2e/editor_window.h"
#include "tests/e2e/expected_screen.h"
#include "tests/e2e/window_pixels.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;

std::string SettingsFile(const VirtualScreen& screen) {
  return screen.Home() + "/.config/brekko-terrain/window.conf";
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The window of the close question, waited for up to timeoutMs; 0 when none came. xdotool's search
// does not see the window SDL draws the question in, so the top-level windows are listed instead.
unsigned long QuestionWindow(const VirtualScreen& screen, int timeoutMs = 5000) {
  const std::string wanted = "\"Quit without saving?\"";
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    std::istringstream lines(screen.Run({"xwininfo", "-root", "-children"}).output);
    for (std::string line; std::getline(lines, line);) {
      if (line.find(wanted) != std::string::npos) return std::stoul(line, nullptr, 16);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < end);
  return 0;
}

// Presses a key in the question, as a user would with it in front.
void Answer(const VirtualScreen& screen, unsigned long question, const std::string& key) {
  screen.Run({"xdotool", "windowfocus", "--sync", std::to_string(question)});
  screen.Run({"xdotool", "key", "--delay", "40", key});
}

// One editor on its own virtual screen, in a scratch folder; settings written before it starts.
struct Session {
  explicit Session(const std::string& settings = "")
      : seeded(Seed(screen, settings)), editor(screen.Environment()), window(screen, editor) {}
  static bool Seed(const VirtualScreen& screen, const std::string& settings) {
    if (!settings.empty()) WriteText(SettingsFile(screen), settings);
    return true;
  }
  support::ScratchDir dir;
  VirtualScreen screen;
  bool seeded;
  EditorProcess editor;
  EditorWindow window;
};

const std::vector<Step> kPaintTile6InCell77 = {ClickStep(147, 65), ClickStep(300, 100)};

TEST(CloseQuestion, AskedOnlyWithUnsavedChangesAndBackToTheEditorKeepsTheGrid) {
  SKIP_WITHOUT_X_TOOLS();
  Session s;
  ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
  SideBySide user(s.window);
  ASSERT_TRUE(user.Started());
  ASSERT_TRUE(user.Do(kPaintTile6InCell77));

  ASSERT_TRUE(s.window.RequestClose());
  const unsigned long question = QuestionWindow(s.screen);
  ASSERT_NE(question, 0u) << "no question came: " << s.editor.Errors();
  EXPECT_TRUE(s.editor.Running());
  Answer(s.screen, question, "Escape");  // "Back to the editor"
  EXPECT_FALSE(s.editor.WaitForExit(1000));
  EXPECT_EQ(QuestionWindow(s.screen, 0), 0u);
  s.window.Focus();
  EXPECT_TRUE(user.Compare()) << "the painted cell is still there";

  ASSERT_TRUE(s.window.RequestClose());
  const unsigned long again = QuestionWindow(s.screen);
  ASSERT_NE(again, 0u);
  Answer(s.screen, again, "Return");  // "Quit without saving"
  EXPECT_EQ(s.editor.WaitForExit(), 255);
  EXPECT_EQ(s.editor.Output(), "");
}

// Saved, or cleared with F4: nothing is lost, so the window closes at once.
TEST(CloseQuestion, NotAskedOnceTheChangesAreSavedOrCleared) {
  SKIP_WITHOUT_X_TOOLS();
  const std::vector<std::vector<Step>> endings = {
      {KeyStep("F2"), TextStep("kept"), KeyStep("Enter")},
      {KeyStep("F4"), KeyStep("y")},
  };
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.front().what);
    Session s;
    ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
    SideBySide user(s.window);
    ASSERT_TRUE(user.Started());
    ASSERT_TRUE(user.Do(kPaintTile6InCell77));
    ASSERT_TRUE(user.Do(ending));
    ASSERT_TRUE(s.window.RequestClose());
    EXPECT_EQ(s.editor.WaitForExit(), 255);
    EXPECT_EQ(QuestionWindow(s.screen, 0), 0u);
  }
}

TEST(Window, CtrlF5SavesAPictureAsPrintScreenDoes) {
  SKIP_WITHOUT_X_TOOLS();
  Session s;
  ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
  ASSERT_TRUE(SideBySide(s.window).Started());  // shot0001.png, by PrintScreen
  s.window.Key("ctrl+F5");
  machine::RgbImage picture;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  const std::string name = s.dir.File("shot000" + std::to_string(s.window.ShotsTaken() + 1) + ".png");
  while (!machine::ReadPng(name, picture) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(picture.width, 640) << name;
  EXPECT_TRUE(SameScreen(picture, ScriptedScreen({})));
}

TEST(Window, TellsTheWindowManagerItsSmallestSizeIs640By480) {
  SKIP_WITHOUT_X_TOOLS();
  Session s;
  ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
  const auto hints = s.screen.Run({"xprop", "-id", std::to_string(s.window.Id()), "WM_NORMAL_HINTS"});
  if (hints.exitCode == 127) GTEST_SKIP() << "xprop is not installed: the size hints are not read";
  EXPECT_NE(hints.output.find("program specified minimum size: 640 by 480"), std::string::npos)
      << hints.output;
}

// The size and full screen of one run are the next run's; a file it cannot read is left out.
TEST(WindowSettings, SizeAndFullScreenAreRememberedFromRunToRun) {
  SKIP_WITHOUT_X_TOOLS();
  support::ScratchDir dir;
  VirtualScreen screen;
  const auto quit = [&](EditorProcess& editor, EditorWindow& window) {
    window.Key("F3");
    window.Key("y");
    EXPECT_EQ(editor.WaitForExit(), 0);
  };
  {
    EditorProcess editor(screen.Environment());
    EditorWindow window(screen, editor);
    ASSERT_TRUE(window.Found()) << editor.Errors();
    ASSERT_TRUE(SideBySide(window).Started());
    window.Resize(1000, 700);
    quit(editor, window);
    EXPECT_EQ(editor.Errors(), "");
  }
  const std::string saved = ReadText(SettingsFile(screen));
  EXPECT_NE(saved.find("\nwidth=1000\nheight=700\nfullscreen=no\nscaling=crisp\n"), std::string::npos)
      << saved;
  {
    EditorProcess editor(screen.Environment());
    EditorWindow window(screen, editor);
    ASSERT_TRUE(window.Found()) << editor.Errors();
    EXPECT_EQ(window.Width(), 1000);
    EXPECT_EQ(window.Height(), 700);
    ASSERT_TRUE(SideBySide(window).Started());
    window.Key("alt+Return");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    window.Focus();  // no window manager gives it back after the change
    quit(editor, window);
  }
  const std::string full = ReadText(SettingsFile(screen));
  EXPECT_NE(full.find("\nwidth=1000\nheight=700\nfullscreen=yes\n"), std::string::npos) << full;
  {
    EditorProcess editor(screen.Environment());
    EditorWindow window(screen, editor);
    ASSERT_TRUE(window.Found()) << editor.Errors();
    // The size kept is the window's own, not the screen's it filled. (Full screen itself is asked of the
    // window manager, and the virtual screen has none to carry it out.)
    EXPECT_EQ(window.Width(), 1000);
    EXPECT_EQ(window.Height(), 700);
  }
}

// The settings are written as the window closes, however the editor ends: not only after F3.
TEST(WindowSettings, AResizeIsKeptWhenTheCloseButtonOrASignalEndsTheEditor) {
  SKIP_WITHOUT_X_TOOLS();
  for (const bool bySignal : {false, true}) {
    SCOPED_TRACE(bySignal ? "SIGTERM" : "the close button");
    Session s;
    ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
    ASSERT_TRUE(SideBySide(s.window).Started());
    s.window.Resize(1000, 700);
    if (bySignal) {
      kill(s.editor.Pid(), SIGTERM);
    } else {
      EXPECT_TRUE(s.window.RequestClose());
    }
    EXPECT_EQ(s.editor.WaitForExit(), 255);
    EXPECT_EQ(s.editor.Errors(), "");
    const std::string saved = ReadText(SettingsFile(s.screen));
    EXPECT_NE(saved.find("\nwidth=1000\nheight=700\nfullscreen=no\n"), std::string::npos) << saved;
  }
}

TEST(WindowSettings, ADamagedFileIsIgnoredWithOneLine) {
  SKIP_WITHOUT_X_TOOLS();
  struct Case {
    const char* text;
    int line;
  };
  for (const Case c : {Case{"width=1000\nheight=seven hundred\n", 2}, Case{"width=1000\n", 1},
                       Case{"# mine\n\nscaling=sharp\n", 3}, Case{"\x89PNG\r\n", 1}}) {
    SCOPED_TRACE(c.text);
    Session s(c.text);
    ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
    EXPECT_EQ(s.window.Width(), 1280);
    EXPECT_EQ(s.window.Height(), 960);
    EXPECT_EQ(s.editor.Errors(), "Ignored the damaged settings file " + SettingsFile(s.screen) + " (line " +
                                     std::to_string(c.line) + ").\n");
  }
}

// With the smooth setting the picture fills the window at 4:3, and the mouse still lands on the exact
// pixel drawn under it: the first and the last pixel of cells, the border of a palette box.
TEST(WindowSettings, SmoothScalingFillsTheWindowAndKeepsThePointerExact) {
  SKIP_WITHOUT_X_TOOLS();
  Session s("width=901\nheight=517\nscaling=smooth\n");
  ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
  ASSERT_EQ(s.window.Width(), 901);
  s.window.ExpectSmoothScaling();
  SideBySide user(s.window);
  ASSERT_TRUE(user.Started());
  // The 4:3 picture 689 x 517 fills the height, with bars of 106 columns at the sides; inside it colors
  // of the palette are mixed where lines and columns fall between the window's.
  const auto shown = ReadWindowPixels(s.screen.Name(), s.window.Id());
  ASSERT_TRUE(shown.has_value());
  const auto at = [&](int x, int y) { return shown->pixels[static_cast<std::size_t>(y) * shown->width + x]; };
  int mixed = 0, barsLit = 0;
  for (int y = 0; y < shown->height; ++y) {
    for (int x = 0; x < shown->width; ++x) {
      const bool inside = x >= 106 && x < 106 + 689;
      if (!inside) barsLit += at(x, y) != 0;
      if (inside && std::find(machine::kEgaPalette.begin(), machine::kEgaPalette.end(), at(x, y)) ==
                        machine::kEgaPalette.end()) {
        ++mixed;
      }
    }
  }
  EXPECT_EQ(barsLit, 0);
  EXPECT_GT(mixed, 1000);
  EXPECT_EQ(at(106 + 300 * 689 / 640, 100 * 517 / 350), machine::kEgaPalette[2]);  // the grid's green
  ASSERT_TRUE(user.Do({ClickStep(140, 60), ClickStep(201, 26), ClickStep(590, 325), ClickStep(200, 100)}));
  ASSERT_TRUE(user.Do({KeyStep("F2"), TextStep("smooth"), KeyStep("Enter")}));
  const std::vector<uint8_t> saved = support::ReadBytes(s.dir.File("smooth.trk"));
  ASSERT_EQ(saved.size(), 1802u);
  for (int cell = 0; cell < 900; ++cell) {
    const int expected = (cell == 0 || cell == 899) ? 6 : 0;
    ASSERT_EQ(saved[901 + cell], expected) << "cell " << cell;
  }
}

// On the common desktops the window opens at 4:3 filling four fifths of the screen, the picture fills it
// crisp (nearest pixels at whole multiples, blended only where two EGA pixels meet), and a press on the
// first or last window pixel of the grid paints its corner cell while the pixel just outside paints
// nothing.
TEST(Window, FillsCommonDesktopsAt4By3AndPressesAtTheGridsEdgesHitExactly) {
  SKIP_WITHOUT_X_TOOLS();
  struct Case {
    int desktopWidth, desktopHeight, width, height;
  };
  constexpr int kGridLeft = 201, kGridTop = 26, kGridRight = 590, kGridBottom = 325;  // EGA pixels
  for (const Case c :
       {Case{1366, 768, 816, 612}, Case{1920, 1080, 1152, 864}, Case{3840, 2160, 2304, 1728}}) {
    SCOPED_TRACE(std::to_string(c.desktopWidth) + " x " + std::to_string(c.desktopHeight));
    support::ScratchDir dir;
    VirtualScreen screen(c.desktopWidth, c.desktopHeight);
    EditorProcess editor(screen.Environment());
    EditorWindow window(screen, editor);
    ASSERT_TRUE(window.Found()) << editor.Errors();
    ASSERT_EQ(window.Width(), c.width);
    ASSERT_EQ(window.Height(), c.height);
    ASSERT_EQ(c.width * 3, c.height * 4) << "the window is 4:3";
    SideBySide user(window);
    ASSERT_TRUE(user.Started());
    // The picture fills the whole window, pixel for pixel as the crisp scaling makes it.
    ASSERT_TRUE(user.Do({MoveStep(100, 300)}));
    const WindowPixel pointer = CentreOfEgaPixel(c.width, c.height, 100, 300);
    const machine::RgbImage expected = ExpectedWindowPixels(
        user.LastShot(), ArrowAtWindowPixel(c.width, c.height, pointer.x, pointer.y), c.width, c.height);
    testing::AssertionResult same = testing::AssertionFailure() << "the window could not be read";
    for (int tries = 0; tries < 50 && !same; ++tries) {  // a present may wait out a display refresh
      if (const auto shown = ReadWindowPixels(screen.Name(), window.Id()))
        same = SameWindowPixels(*shown, expected);
      if (!same) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(same);
    const WindowSpan left = CrispWindowSpan(kGridLeft, 640, c.width),
                     right = CrispWindowSpan(kGridRight, 640, c.width);
    const WindowSpan top = CrispWindowSpan(kGridTop, 350, c.height),
                     bottom = CrispWindowSpan(kGridBottom, 350, c.height);
    window.Click(147, 65);                                 // tile 6
    window.ClickWindowPixel(left.first, top.first);        // cell 0's first window pixel
    window.ClickWindowPixel(right.last, bottom.last);      // cell 899's last
    window.ClickWindowPixel(left.first - 1, top.first);    // just left of the grid
    window.ClickWindowPixel(left.first, top.first - 1);    // just above it
    window.ClickWindowPixel(right.last + 1, bottom.last);  // just right of it
    window.ClickWindowPixel(right.last, bottom.last + 1);  // just below it
    window.Key("F2");
    window.Type("edges");
    window.Key("Return");
    std::vector<uint8_t> saved;
    for (int tries = 0; tries < 100 && saved.size() != 1802; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      saved = support::ReadBytes(dir.File("edges.trk"));
    }
    ASSERT_EQ(saved.size(), 1802u);
    for (int cell = 0; cell < 900; ++cell) {
      ASSERT_EQ(saved[901 + cell], (cell == 0 || cell == 899) ? 6 : 0) << "cell " << cell;
    }
  }
}

}  // namespace
