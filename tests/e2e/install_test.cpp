// The editor as installed with `cmake --install`: where every file goes, the command line, the start from
// any folder with the installed driver and font (also once the install is moved), a track given on the
// command line, and a start with no driver anywhere.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "machine/video.h"
#include "png/png.h"
#include "support/scratch_dir.h"
#include "tests/e2e/editor_window.h"
#include "tests/e2e/expected_screen.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;

constexpr int kIconSizes[] = {BRKO_ICON_SIZES};

// Runs a program to its end (at most a minute): its exit code, standard output and standard error.
struct Ran {
  int exitCode = -1;
  std::string out, err;
};
Ran RunToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& workingDir = "") {
  const support::ScratchDir logs(false);
  const pid_t pid = Spawn(argv, env, logs.File("out"), logs.File("err"), workingDir);
  Ran ran;
  ran.exitCode = WaitForExit(pid, 60000);
  if (ran.exitCode < 0) KillAndReap(pid);
  const auto text = [](const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); };
  ran.out = text(support::ReadBytes(logs.File("out")));
  ran.err = text(support::ReadBytes(logs.File("err")));
  return ran;
}

bool OnPath(const std::string& tool) {
  return RunToEnd({"sh", "-c", "command -v " + tool}, EnvironmentWithout({})).exitCode == 0;
}

// A fresh install in a folder of its own, gone at the end.
class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    prefix = root.File("prefix");
    const Ran install =
        RunToEnd({BRKO_CMAKE, "--install", support::BuildDir(), "--prefix", prefix}, EnvironmentWithout({}));
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
  }
  std::string Program() const { return prefix + "/bin/brekko-terrain"; }

  support::ScratchDir root{false};  // also the current directory: it holds no driver or font
  std::string prefix;
};

TEST_F(Installed, EveryFileIsInItsPlace) {
  struct stat info {};
  ASSERT_EQ(stat(Program().c_str(), &info), 0);
  EXPECT_TRUE(info.st_mode & S_IXUSR);
  for (const char* name : {"EGAVGA.BGI", "LITT.CHR"}) {
    EXPECT_EQ(support::ReadBytes(prefix + "/share/brekko-terrain/" + name),
              support::ReadBytes(support::BuildDir() + "/" + name));
  }
  for (const char* file : {"share/applications/brekko-terrain.desktop", "share/man/man6/brekko-terrain.6",
                           "share/metainfo/org.brekko.TerrainEditor.metainfo.xml"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix + "/" + file)) << file;
  }
  for (const int size : kIconSizes) {
    SCOPED_TRACE(std::to_string(size) + " px");
    const std::string path = prefix + "/share/icons/hicolor/" + std::to_string(size) + "x" +
                             std::to_string(size) + "/apps/brekko-terrain.png";
    machine::RgbImage icon;
    ASSERT_TRUE(machine::ReadPng(path, icon));
    EXPECT_EQ(icon.width, size);
    EXPECT_EQ(icon.height, size);
    // Made of the tile pictures: the grass green, the water blue and the road greys are all in it.
    int green = 0, blue = 0, grey = 0;
    for (const uint32_t rgb : icon.pixels) {
      green += rgb == machine::kEgaPalette[2];
      blue += rgb == machine::kEgaPalette[1];
      grey += rgb == machine::kEgaPalette[7] || rgb == machine::kEgaPalette[8];
    }
    EXPECT_GT(green, 0);
    EXPECT_GT(blue, 0);
    EXPECT_GT(grey, 0);
  }
}

TEST_F(Installed, DesktopEntryAndMetadataValidate) {
  for (const char* tool : {"desktop-file-validate", "appstreamcli"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed: the desktop files are not validated";
  }
  const Ran entry = RunToEnd({"desktop-file-validate", prefix + "/share/applications/brekko-terrain.desktop"},
                             EnvironmentWithout({}));
  EXPECT_EQ(entry.exitCode, 0) << entry.out << entry.err;
  EXPECT_EQ(entry.out + entry.err, "");
  const Ran metadata = RunToEnd({"appstreamcli", "validate", "--no-net",
                                 prefix + "/share/metainfo/org.brekko.TerrainEditor.metainfo.xml"},
                                EnvironmentWithout({}));
  EXPECT_EQ(metadata.exitCode, 0) << metadata.out << metadata.err;
  // The menu starts it in the user's tracks folder, with the file it was asked to open, if any.
  const auto lines = support::ReadBytes(prefix + "/share/applications/brekko-terrain.desktop");
  EXPECT_NE(std::string(lines.begin(), lines.end()).find("\nExec=brekko-terrain --tracks %f\n"),
            std::string::npos);
}

// Installed into a user's own data folder, a .trk file is a MIME type of its own, and the editor's desktop
// entry is what opens it: the install told the desktop's MIME and menu databases.
TEST_F(Installed, ATrackFileOpensWithTheEditorAfterAUserInstall) {
  for (const char* tool : {"xdg-mime", "update-mime-database", "update-desktop-database"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed: the MIME type is not checked";
  }
  const std::vector<uint8_t> globs = support::ReadBytes(prefix + "/share/mime/globs2");
  EXPECT_NE(std::string(globs.begin(), globs.end()).find(":application/x-brekko-track:*.trk\n"),
            std::string::npos);
  const Ran query =
      RunToEnd({"xdg-mime", "query", "default", "application/x-brekko-track"},
               EnvironmentWithout(
                   {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"},
                   {"HOME=" + root.Path(), "XDG_DATA_HOME=" + prefix + "/share",
                    "XDG_DATA_DIRS=" + root.File("none"), "XDG_CONFIG_HOME=" + root.File("config")}));
  EXPECT_EQ(query.exitCode, 0) << query.err;
  EXPECT_EQ(query.out, "brekko-terrain.desktop\n") << query.err;
}

// Answers that need no window: no display is given at all.
TEST_F(Installed, CommandLineAnswersAndRefusals) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string outStart, err;
  };
  const Case cases[] = {
      {{"--version"}, 0, "brekko-terrain 1.1.0\n", ""},
      {{"--help"}, 0, "Usage: brekko-terrain [OPTIONS] [FOLDER | FILE.trk]\n", ""},
      {{"--bogus"},
       2,
       "",
       "brekko-terrain: unknown option '--bogus'\nTry 'brekko-terrain --help' for more information.\n"},
      {{"no-such-folder"},
       2,
       "",
       "brekko-terrain: cannot use 'no-such-folder': No such file or directory\n"
       "Try 'brekko-terrain --help' for more information.\n"},
      {{"one", "two"},
       2,
       "",
       "brekko-terrain: more than one path: 'two'\nTry 'brekko-terrain --help' for more information.\n"},
  };
  const auto env = EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    std::vector<std::string> argv{Program()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const Ran ran = RunToEnd(argv, env);
    EXPECT_EQ(ran.exitCode, c.exitCode);
    EXPECT_EQ(ran.out.substr(0, c.outStart.size()), c.outStart);
    if (c.outStart.empty()) {
      EXPECT_EQ(ran.out, "");
    }
    EXPECT_EQ(ran.err, c.err);
  }
}

// Started from a folder with no driver or font, after the whole install was moved elsewhere.
TEST_F(Installed, AMovedInstallStartsAnywhereWithItsOwnDriverAndFont) {
  SKIP_WITHOUT_X_TOOLS();
  const std::string moved = root.File("moved");
  fs::rename(prefix, moved);
  const support::ScratchDir elsewhere(false);
  VirtualScreen screen;
  EditorProcess editor(screen.Environment(), Launch{moved + "/bin/brekko-terrain", {}, ""});
  EditorWindow window(screen, editor);
  ASSERT_TRUE(window.Found()) << editor.Output() << editor.Errors();
  const machine::RgbImage expected = ScriptedScreen({});
  EXPECT_TRUE(SameScreen(
      window.ShotWhen([&](const machine::RgbImage& i) { return bool(SameScreen(i, expected)); }), expected));
  EXPECT_FALSE(fs::exists(elsewhere.File("EGAVGA.BGI")));  // nothing was copied in
}

// A track with game data around every tile in turn, so that the tests that start the installed editor
// with a track need no players' tracks.
std::vector<uint8_t> TrackOfItsOwn() {
  std::vector<uint8_t> track(1802, 0);
  for (int i = 0; i < 901; ++i) track[i] = static_cast<uint8_t>(i * 7);
  for (int i = 901; i <= 1800; ++i) track[i] = static_cast<uint8_t>((i * 5) % 19);
  return track;
}

// A track named on the command line: the editor works in its folder and shows it from the start.
TEST_F(Installed, ATrackArgumentIsShownFromTheStart) {
  SKIP_WITHOUT_X_TOOLS();
  const std::vector<uint8_t> track = TrackOfItsOwn();
  support::WriteBytes(root.File("race.trk"), track);
  VirtualScreen screen;
  EditorProcess editor(screen.Environment(), Launch{Program(), {root.File("race.trk")}, "/"});
  EditorWindow window(screen, editor);  // its shots land in the track's folder, this test's own
  ASSERT_TRUE(window.Found()) << editor.Output() << editor.Errors();
  const machine::RgbImage expected =
      ScriptedScreen({KeyStep("F1"), TextStep("race"), KeyStep("Enter")}, {{"race.trk", track}});
  EXPECT_NE(expected.pixels, ScriptedScreen({}).pixels);
  EXPECT_TRUE(SameScreen(
      window.ShotWhen([&](const machine::RgbImage& i) { return bool(SameScreen(i, expected)); }), expected));
  EXPECT_EQ(support::ReadBytes(root.File("race.trk")), track);
}

// A track named in other letters than the file's is found as F1 finds it; the folder it is in holds
// another program's driver and font, which the installed editor passes over for its own.
TEST_F(Installed, ATrackNamedInCapitalsIsFoundBesideAnotherProgramsDriver) {
  SKIP_WITHOUT_X_TOOLS();
  const std::vector<uint8_t> track = TrackOfItsOwn();
  const std::vector<uint8_t> foreign = {'p', 'k', 0x08, 0x08, 'B', 'G', 'I', ' ', 'E', 'G', 'A'};
  const support::ScratchDir folder(false);
  support::WriteBytes(folder.File("lower.trk"), track);
  support::WriteBytes(folder.File("EGAVGA.BGI"), foreign);
  support::WriteBytes(folder.File("LITT.CHR"), foreign);
  VirtualScreen screen;
  EditorProcess editor(screen.Environment(), Launch{Program(), {folder.File("LOWER.TRK")}, "/"});
  EditorWindow window(screen, editor);
  ASSERT_TRUE(window.Found()) << editor.Output() << editor.Errors();
  const machine::RgbImage expected =
      ScriptedScreen({KeyStep("F1"), TextStep("lower"), KeyStep("Enter")}, {{"lower.trk", track}});
  EXPECT_TRUE(SameScreen(
      window.ShotWhen([&](const machine::RgbImage& i) { return bool(SameScreen(i, expected)); }), expected));
  const std::string errors = editor.Errors();
  EXPECT_NE(errors.find(folder.File("EGAVGA.BGI") + " is another program's file: using " + prefix +
                        "/share/brekko-terrain/EGAVGA.BGI\n"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find(folder.File("LITT.CHR") + " is another program's file"), std::string::npos) << errors;
  EXPECT_EQ(support::ReadBytes(folder.File("EGAVGA.BGI")), foreign);
}

// brekko-track, installed beside the editor with its manual page, draws with the installed driver and
// font from any folder, also once the install is moved.
TEST_F(Installed, BrekkoTrackDrawsWithTheInstalledFilesFromAnyFolder) {
  EXPECT_TRUE(fs::is_regular_file(prefix + "/share/man/man1/brekko-track.1"));
  std::vector<uint8_t> track(1802, 0);
  for (int i = 901; i <= 1800; ++i) track[i] = static_cast<uint8_t>(i % 19);
  support::WriteBytes(root.File("race.trk"), track);
  const std::string moved = root.File("moved");
  fs::rename(prefix, moved);
  const Ran ran =
      RunToEnd({moved + "/bin/brekko-track", "png", "--screen", root.File("race.trk"), root.File("race.png")},
               EnvironmentWithout({}), "/");
  ASSERT_EQ(ran.exitCode, 0) << ran.err;
  machine::RgbImage picture;
  ASSERT_TRUE(machine::ReadPng(root.File("race.png"), picture));
  EXPECT_TRUE(SameScreen(
      picture, ScriptedScreen({KeyStep("F1"), TextStep("race"), KeyStep("Enter")}, {{"race.trk", track}})));
}

}  // namespace
