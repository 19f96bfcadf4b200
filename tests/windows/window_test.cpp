// The Windows build's window under wine, driven as a user would: its start screen is the script host's,
// a track holding the bytes that a text-mode file changes goes through F1 and F2 unchanged, F3 with Y
// ends it with exit code 0 and the closing lines, a failed start says why, and extended editing is the
// desktop's.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/editor.h"
#include "hosts/headless/script_host.h"
#include "support/scratch_dir.h"
#include "tests/e2e/editor_window.h"
#include "tests/e2e/expected_screen.h"
#include "tests/program/file_commands_fixture.h"
#include "tests/windows/wine.h"

namespace {

using namespace e2e;
using file_commands_test::Bytes;
using support::ReadBytes;

// The editor built for Windows in its own scratch folder, holding the given files, with its window found.
struct Session {
  explicit Session(const Files& files = {}, std::vector<std::string> options = {})
      : seeded(SeedFolder(dir, files)),
        editor(WineCommand(options), wine::Screen().Environment()),
        window(wine::Screen(), editor, 60000),
        user(window, files, !options.empty() && options.front() == "--extended") {}
  static std::vector<std::string> WineCommand(const std::vector<std::string>& options) {
    std::vector<std::string> command = {"wine", wine::Program("brekko-terrain.exe")};
    command.insert(command.end(), options.begin(), options.end());
    return command;
  }
  support::ScratchDir dir;
  bool seeded;
  EditorProcess editor;
  EditorWindow window;
  SideBySide user;
};

TEST(WineWindow, PrintScreenSavesTheScriptHostsStartScreenAsShot0001) {
  SKIP_WITHOUT_WINE();
  Session s;
  ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
  EXPECT_TRUE(s.user.Started());
  EXPECT_TRUE(std::filesystem::exists(s.dir.File("shot0001.png")));
}

TEST(WineWindow, TrackWithLineEndBytesRoundTripsThroughF1AndF2AndF3YEnds0) {
  SKIP_WITHOUT_WINE();
  const Bytes original = file_commands_test::LineEndBytesTrack();
  Session s({{"bytes.trk", original}});
  ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
  ASSERT_TRUE(s.user.Started());
  ASSERT_TRUE(s.user.Do({KeyStep("F1"), TextStep("bytes"), KeyStep("Enter")}));
  ASSERT_TRUE(s.user.Do({KeyStep("F2"), TextStep("copy"), KeyStep("Enter")}));
  ASSERT_TRUE(s.user.Do({KeyStep("F2"), TextStep("bytes"), KeyStep("Enter"), KeyStep("y")}));

  Bytes expectedCopy(kNewTrackFileBytes, 0);
  expectedCopy[kNewTrackFileMarker] = 1;
  std::copy_n(original.begin() + kTerrainStart, kMapCells, expectedCopy.begin() + kTerrainStart);
  EXPECT_TRUE(ReadBytes(s.dir.File("copy.trk")) == expectedCopy);
  EXPECT_TRUE(ReadBytes(s.dir.File("bytes.trk")) == original) << "every byte as it was";

  s.user.Play(KeyStep("F3"));
  s.user.Play(KeyStep("y"));
  ASSERT_EQ(s.editor.WaitForExit(20000), 0) << s.editor.Errors();
  script::Script quit;
  quit.Wait(200).Key("F3").Wait(100).Key("y");
  EXPECT_EQ(wine::Lines(s.editor.Output()), script::Run(EditorMain, quit).console);
}

// Extended editing as on the desktop: a drag paints every cell on its way, Shift+press fills, the middle
// button picks, Ctrl+Z and Ctrl+Y undo and redo, all as the script host shows them.
TEST(WineWindow, ExtendedEditingIsTheScriptHostsPixelForPixel) {
  SKIP_WITHOUT_WINE();
  Session s({}, {"--extended"});
  ASSERT_TRUE(s.window.Found()) << s.editor.Errors();
  ASSERT_TRUE(s.user.Started());
  ASSERT_TRUE(s.user.Do({ClickStep(112, 69), MoveStep(212, 40), PressStep(), MoveStep(312, 140),
                         MoveStep(412, 240), ReleaseStep()}));
  ASSERT_TRUE(s.user.Do({KeyStep("Ctrl+Z"), KeyStep("Ctrl+Y")}));
  ASSERT_TRUE(s.user.Do({ClickStep(152, 69), HoldStep("shift"), ClickStep(584, 30), HoldStep("")}));
  ASSERT_TRUE(s.user.Do({ClickStep(312, 140, kMiddleButton), MoveStep(240, 300), PressStep(),
                         MoveStep(300, 300), ReleaseStep()}));
}

// The error line of a failed start reaches standard output too, as a line of Windows text: the editor
// and SDL2.dll alone in a folder, with no driver file there or beside them.
TEST(WineWindow, WithoutTheDriverFileOneLineAndExitCode1) {
  SKIP_WITHOUT_WINE();
  const support::ScratchDir dir(false);
  for (const char* file : {"brekko-terrain.exe", "SDL2.dll"})
    support::CopyFile(wine::Program(file), dir.File(file));
  EditorProcess editor({"wine", dir.File("brekko-terrain.exe")}, wine::Screen().Environment());
  EXPECT_EQ(editor.WaitForExit(60000), 1);
  EXPECT_EQ(editor.Output(),
            "Graphics error!  Unable to enter EGA 640x350: Device driver file not found (EGAVGA.BGI)\r\n");
}

// Started in a folder of tracks, as from a command prompt, it finds its files beside the executable.
TEST(WineWindow, FindsTheDriverAndFontBesideTheExecutable) {
  SKIP_WITHOUT_WINE();
  const support::ScratchDir dir(false);
  EditorProcess editor({"wine", wine::Program("brekko-terrain.exe")}, wine::Screen().Environment());
  EditorWindow window(wine::Screen(), editor, 60000);
  ASSERT_TRUE(window.Found()) << editor.Output() << editor.Errors();
  SideBySide user(window);
  EXPECT_TRUE(user.Started()) << "the start screen, in the small font";
}

// A track in a folder whose name is outside ASCII (and outside the Western code page) is found from the
// command line and shown: the editor asks Windows for UTF-8 as its code page.
TEST(WineWindow, ATrackInAFolderNamedInAnyScriptIsShown) {
  SKIP_WITHOUT_WINE();
  const support::ScratchDir dir(false);
  const std::string folder = dir.File(
      "\xc5\x81\xc3\xb3"
      "d"
      "\xc5\xba");  // Łódź
  std::filesystem::create_directory(folder);
  const Bytes track = file_commands_test::LineEndBytesTrack();
  support::WriteBytes(folder + "/Trasa.trk", track);
  std::filesystem::current_path(folder);  // where the editor's shots land
  std::string windowsPath = "Z:" + folder + "/Trasa.trk";
  std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
  EditorProcess editor({"wine", wine::Program("brekko-terrain.exe"), windowsPath},
                       wine::Screen().Environment());
  EditorWindow window(wine::Screen(), editor, 60000);
  ASSERT_TRUE(window.Found()) << editor.Output() << editor.Errors();
  const machine::RgbImage expected =
      ScriptedScreen({KeyStep("F1"), TextStep("Trasa"), KeyStep("Enter")}, {{"Trasa.trk", track}});
  EXPECT_TRUE(SameScreen(
      window.ShotWhen([&](const machine::RgbImage& i) { return bool(SameScreen(i, expected)); }, 30000),
      expected));
  window.Key("F3");
  window.Key("y");
  EXPECT_EQ(editor.WaitForExit(20000), 0);
}

// Started without a console (as "start /wait" starts a window program, or the Start menu does), the
// editor ends with the same exit codes: 0 after F3 and Y, where the closing lines once could not be
// written (101); a failed start says why in a message box, and ends with 1 once it is closed.
TEST(WineWindow, WithoutAConsoleTheExitCodesStayAndAFailedStartIsAMessageBox) {
  SKIP_WITHOUT_WINE();
  {
    EditorProcess editor({"wine", "start", "/wait", "/unix", wine::Program("brekko-terrain.exe")},
                         wine::Screen().Environment());
    EditorWindow window(wine::Screen(), editor, 60000);
    ASSERT_TRUE(window.Found()) << editor.Output() << editor.Errors();
    // start /unix runs it in its own folder, where no shot of it is to be taken: a moment for the start
    // screen, then the keys.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    window.Key("F3");
    window.Key("y");
    EXPECT_EQ(editor.WaitForExit(20000), 0) << editor.Errors();
  }
  const support::ScratchDir dir(false);
  for (const char* file : {"brekko-terrain.exe", "SDL2.dll"})
    support::CopyFile(wine::Program(file), dir.File(file));
  EditorProcess editor({"wine", "start", "/wait", "/unix", dir.File("brekko-terrain.exe")},
                       wine::Screen().Environment());
  std::string box;
  for (int tries = 0; tries < 300 && box.empty() && editor.Running(); ++tries) {
    box = wine::Screen()
              .Run({"xdotool", "search", "--onlyvisible", "--name", "^Brekko Terrain Editor$"})
              .output;
    if (box.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(box.empty()) << "no message box; " << editor.Output() << editor.Errors();
  box = box.substr(0, box.find('\n'));
  wine::Screen().Run({"xdotool", "mousemove", "--window", box, "20", "20", "click", "1"});
  wine::Screen().Run({"xdotool", "key", "Return"});
  EXPECT_EQ(editor.WaitForExit(20000), 1);
}

}  // namespace
