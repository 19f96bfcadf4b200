// The editor's window from start to end, as a user meets it: the start screen and its PrintScreen
// pictures, the quit question, every way of breaking off, and the starts that fail.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/editor.h"
#include "hosts/headless/script_run.h"
#include "machine/video.h"
#include "platform/graph.h"
#include "support/scratch_dir.h"
#include "tests/e2e/editor_window.h"
#include "tests/e2e/expected_screen.h"

namespace {

using namespace e2e;

constexpr uint32_t kLightRed = machine::kEgaPalette[LightRed];
constexpr uint32_t kLightMagenta = machine::kEgaPalette[LightMagenta];
constexpr uint32_t kBlack = machine::kEgaPalette[Black];

// How many pixels of the rectangle have the color.
int CountColor(const machine::RgbImage& image, int left, int top, int right, int bottom, uint32_t color) {
  int count = 0;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) count += PixelOf(image, x, y) == color;
  }
  return count;
}

// What the script host prints for the same keys: the closing message, word for word.
std::vector<std::string> ScriptedConsole(const std::vector<std::string>& keys) {
  const support::ScratchDir dir;
  script::Script actions;
  actions.Wait(200);
  for (const auto& key : keys) actions.Key(key).Wait(100);
  return script::Run(EditorMain, actions).console;
}

// One editor in its own virtual screen and scratch folder, with its window found.
struct Session {
  explicit Session(int screenWidth = 1600, int screenHeight = 1200)
      : screen(screenWidth, screenHeight), editor(screen.Environment()), window(screen, editor) {}
  support::ScratchDir dir;
  VirtualScreen screen;
  EditorProcess editor;
  EditorWindow window;
};

TEST(StartScreen, PrintScreenSavesTheStartScreenAsShot0001) {
  SKIP_WITHOUT_X_TOOLS();
  Session s;
  ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
  const machine::RgbImage expected = ScriptedScreen({});
  const machine::RgbImage shot = s.window.ShotWhen(
      [&](const machine::RgbImage& image) { return static_cast<bool>(SameScreen(image, expected)); });
  EXPECT_TRUE(SameScreen(shot, expected));
  // Whatever the script host shows, the title is there in light magenta and nothing else is in its line.
  const int titlePixels = CountColor(shot, 20, 10, 200, 18, kLightMagenta);
  EXPECT_GT(titlePixels, 100);
  EXPECT_EQ(titlePixels + CountColor(shot, 20, 10, 200, 18, kBlack), 181 * 9);
  EXPECT_TRUE(s.editor.Running());
  // The first shot is shot0001.png, and each later one took the next name: all 640 x 350.
  machine::RgbImage saved;
  for (int n = 1; n <= s.window.ShotsTaken(); ++n) {
    char name[24];
    std::snprintf(name, sizeof name, "shot%04d.png", n);
    ASSERT_TRUE(machine::ReadPng(s.dir.File(name), saved)) << name;
    EXPECT_EQ(saved.width, 640);
    EXPECT_EQ(saved.height, 350);
  }
  EXPECT_TRUE(SameScreen(saved, expected));
}

// The largest 4:3 window that fits in four fifths of the desktop, never less than 640 x 480.
TEST(StartScreen, WindowOpensAtTheLargest4By3SizeThatFitsFourFifthsOfTheDesktop) {
  SKIP_WITHOUT_X_TOOLS();
  struct Case {
    int desktopWidth, desktopHeight, width, height;
  };
  for (const Case c : {Case{1600, 1200, 1280, 960}, Case{1024, 768, 816, 612}, Case{2560, 1440, 1536, 1152},
                       Case{800, 600, 640, 480}}) {
    SCOPED_TRACE(std::to_string(c.desktopWidth) + " x " + std::to_string(c.desktopHeight));
    Session s(c.desktopWidth, c.desktopHeight);
    ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
    EXPECT_EQ(s.window.Width(), c.width);
    EXPECT_EQ(s.window.Height(), c.height);
  }
}

TEST(StartScreen, ShotsNeverReplaceAFileAndCountOn) {
  SKIP_WITHOUT_X_TOOLS();
  support::ScratchDir dir;
  const std::vector<uint8_t> mine = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
  support::WriteBytes(dir.File("shot0001.png"), mine);
  support::WriteBytes(dir.File("shot0003.png"), mine);
  VirtualScreen screen;
  EditorProcess editor(screen.Environment());
  EditorWindow window(screen, editor);
  ASSERT_TRUE(window.Found()) << editor.Errors();
  const machine::RgbImage expected = ScriptedScreen({});
  window.ShotWhen(
      [&](const machine::RgbImage& image) { return static_cast<bool>(SameScreen(image, expected)); });
  window.Shot();
  EXPECT_EQ(support::ReadBytes(dir.File("shot0001.png")), mine);
  EXPECT_EQ(support::ReadBytes(dir.File("shot0003.png")), mine);
  machine::RgbImage second, fourth;
  EXPECT_TRUE(machine::ReadPng(dir.File("shot0002.png"), second));
  EXPECT_TRUE(machine::ReadPng(dir.File("shot0004.png"), fourth));
  EXPECT_EQ(second.width, 640);
  EXPECT_EQ(second.height, 350);
}

TEST(QuitQuestion, FunctionKeysHeldWithAModifierAskNothing) {
  SKIP_WITHOUT_X_TOOLS();
  Session s;
  ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
  SideBySide user(s.window);
  ASSERT_TRUE(user.Started());
  for (const char* key : {"Shift+F3", "Ctrl+F4", "Alt+F2", "Shift+F1"}) {
    ASSERT_TRUE(user.Do(KeyStep(key))) << key;
    EXPECT_EQ(CountColor(user.LastShot(), 20, 265, 195, 349, kBlack), 176 * 85) << key << " asked something";
  }
  ASSERT_TRUE(user.Do(KeyStep("F3")));
  EXPECT_GT(CountColor(user.LastShot(), 20, 280, 195, 295, kLightRed), 50) << "F3 alone asks";
}

TEST(QuitQuestion, NoKeepsTheEditorRunningWithThePromptAreaBlank) {
  SKIP_WITHOUT_X_TOOLS();
  Session s;
  ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
  SideBySide user(s.window);
  ASSERT_TRUE(user.Started());
  ASSERT_TRUE(user.Do(KeyStep("F3")));
  EXPECT_GT(CountColor(user.LastShot(), 20, 280, 195, 295, kLightRed), 50)
      << "the question in light red at (20,280)";
  ASSERT_TRUE(user.Do(KeyStep("N")));
  EXPECT_EQ(CountColor(user.LastShot(), 20, 265, 195, 349, kBlack), 176 * 85);
  EXPECT_TRUE(s.editor.Running());
  EXPECT_EQ(s.editor.Output(), "");
}

TEST(QuitQuestion, YesEndsWithTheClosingLinesAndExitCode0EvenAfterAPrintScreen) {
  SKIP_WITHOUT_X_TOOLS();
  for (const char* yes : {"y", "Y"}) {
    SCOPED_TRACE(yes);
    Session s;
    ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
    SideBySide user(s.window);
    ASSERT_TRUE(user.Started());
    ASSERT_TRUE(user.Do(KeyStep("F3")));
    // PrintScreen is the window's own: it does not answer the question.
    s.window.Shot();
    EXPECT_TRUE(s.editor.Running());
    s.window.Key(yes);
    EXPECT_EQ(s.editor.WaitForExit(), 0);
    const std::vector<std::string> lines = s.editor.OutputLines();
    EXPECT_EQ(lines, ScriptedConsole({"F3", yes}));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Thank you for using Brekko Terrain Editor.");
    EXPECT_EQ(s.editor.Errors(), "") << "nothing from SDL or its libraries on the terminal";
  }
}

// The close button, Ctrl+C and Ctrl+Break in the window and SIGINT from the terminal all break off the
// editor as Ctrl+Break did: exit code 255, no closing message.
TEST(BreakingOff, EveryWayEndsWith255AndNoClosingMessage) {
  SKIP_WITHOUT_X_TOOLS();
  struct Way {
    const char* name;
    std::function<void(Session&)> act;
  };
  const Way ways[] = {
      {"the close button", [](Session& s) { EXPECT_TRUE(s.window.RequestClose()); }},
      {"Ctrl+C", [](Session& s) { s.window.Key("ctrl+c"); }},
      {"Ctrl+Break", [](Session& s) { s.window.Key("ctrl+Pause"); }},
      {"SIGINT", [](Session& s) { kill(s.editor.Pid(), SIGINT); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Session s;
    ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
    ASSERT_TRUE(SideBySide(s.window).Started());
    way.act(s);
    EXPECT_EQ(s.editor.WaitForExit(), 255);
    EXPECT_EQ(s.editor.Output(), "");
  }
}

TEST(BreakingOff, TheCloseButtonDuringTheQuitQuestionEndsWith255) {
  SKIP_WITHOUT_X_TOOLS();
  Session s;
  ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
  SideBySide user(s.window);
  ASSERT_TRUE(user.Started());
  ASSERT_TRUE(user.Do(KeyStep("F3")));
  EXPECT_TRUE(s.window.RequestClose());
  EXPECT_EQ(s.editor.WaitForExit(), 255);
  EXPECT_EQ(s.editor.Output(), "");
}

// Started in a folder without them, the build's own executable takes the driver and font beside it.
TEST(StartScreen, InAnEmptyFolderTheBuildsExecutableUsesTheFilesBesideIt) {
  SKIP_WITHOUT_X_TOOLS();
  support::ScratchDir dir(false);
  VirtualScreen screen;
  EditorProcess editor(screen.Environment());
  EditorWindow window(screen, editor);
  ASSERT_TRUE(window.Found()) << editor.Output() << editor.Errors();
  const machine::RgbImage expected = ScriptedScreen({});
  EXPECT_TRUE(SameScreen(
      window.ShotWhen([&](const machine::RgbImage& i) { return bool(SameScreen(i, expected)); }), expected));
}

// The executable alone, with no driver beside it nor in the folder it starts in: the start-up error as
// ever on standard output, and on standard error every folder that was looked in.
TEST(FailedStart, WithNoDriverAnywhereOneLineAndTheFoldersSearched) {
  SKIP_WITHOUT_X_TOOLS();
  namespace fs = std::filesystem;
  const support::ScratchDir dir(false);
  fs::create_directories(dir.File("alone/bin"));
  fs::copy_file(BRKO_EDITOR, dir.File("alone/bin/brekko-terrain"));
  fs::permissions(dir.File("alone/bin/brekko-terrain"), fs::perms::owner_exec, fs::perm_options::add);
  VirtualScreen screen;
  EditorProcess editor(screen.Environment(), Launch{dir.File("alone/bin/brekko-terrain"), {}, ""});
  EXPECT_EQ(editor.WaitForExit(), 1);
  EXPECT_EQ(editor.Output(),
            "Graphics error!  Unable to enter EGA 640x350: Device driver file not found (EGAVGA.BGI)\n");
  EXPECT_EQ(editor.Errors(), "brekko-terrain: EGAVGA.BGI was looked for in:\n  " + dir.Path() + "\n  " +
                                 dir.File("alone/share/brekko-terrain") + "\n  " + dir.File("alone/bin") +
                                 "\n");
}

TEST(FailedStart, WithoutADisplayOneLineAndExitCode1) {
  support::ScratchDir dir;
  EditorProcess editor(EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}));
  EXPECT_EQ(editor.WaitForExit(), 1);
  EXPECT_EQ(editor.Output(),
            "Graphics error!  Unable to enter EGA 640x350: Graphics hardware not detected\n");
  EXPECT_EQ(editor.Errors(), "");
}

}  // namespace
