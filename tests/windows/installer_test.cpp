// The Windows installer under wine, each case in a fresh wine prefix of its own: a silent install puts
// the files, the Start-menu shortcut and the .trk association in place; the association's open command
// opens a real track in the editor, shown pixel for pixel; the editor finds the player's tracks folder
// and remembers its window; the silent uninstall takes all of it away and leaves the player's tracks.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch_dir.h"
#include "tests/e2e/editor_window.h"
#include "tests/e2e/expected_screen.h"
#include "tests/windows/wine.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;

const std::string kName = "Brekko Terrain Editor";
const std::string kProgId = "BrekkoTerrain.Track";

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text as Windows keeps it in UTF-16 (a shortcut's arguments, say).
std::string Utf16(const std::string& ascii) {
  std::string wide;
  for (const char c : ascii) wide += {c, '\0'};
  return wide;
}

// A copy of a wine prefix that nothing has run in yet, with the user's folders (which wine links to the
// home folder of whoever made it) made folders of the copy's own.
class FreshPrefix {
 public:
  FreshPrefix() {
    const char* pristine = std::getenv("BRKO_WINE_PRISTINE");
    if (!pristine || !fs::exists(std::string(pristine) + "/system.reg")) return;
    path_ = dir_.File("prefix");
    fs::copy(pristine, path_, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    for (const auto& user : fs::directory_iterator(path_ + "/drive_c/users")) {
      for (const auto& entry : fs::directory_iterator(user.path())) {
        if (!entry.is_symlink()) continue;
        fs::remove(entry.path());
        fs::create_directory(entry.path());
      }
    }
  }
  ~FreshPrefix() {
    if (!path_.empty()) Run({"wineserver", "-k"});
  }
  FreshPrefix(const FreshPrefix&) = delete;
  FreshPrefix& operator=(const FreshPrefix&) = delete;

  bool Made() const { return !path_.empty(); }
  std::string Drive(const std::string& rest) const { return path_ + "/drive_c/" + rest; }
  std::string User(const std::string& rest) const { return Drive("users/" + UserName() + "/" + rest); }
  std::string UserName() const {
    for (const auto& user : fs::directory_iterator(path_ + "/drive_c/users")) {
      if (user.path().filename() != "Public") return user.path().filename().string();
    }
    return "";
  }

  std::vector<std::string> Environment() const {
    std::vector<std::string> env;
    for (const std::string& variable : wine::Screen().Environment()) {
      if (!variable.starts_with("WINEPREFIX=")) env.push_back(variable);
    }
    env.push_back("WINEPREFIX=" + path_);
    env.push_back("WINEDEBUG=-all");
    return env;
  }

  // Runs a program (wine ..., wineserver ...) with this prefix and waits for it, at most a minute.
  wine::Result Run(const std::vector<std::string>& argv) const {
    const support::ScratchDir logs(false);
    const pid_t pid = Spawn(argv, Environment(), logs.File("out"), logs.File("err"));
    wine::Result result;
    result.exitCode = WaitForExit(pid, 60000);
    if (result.exitCode < 0) KillAndReap(pid);
    result.output = ReadText(logs.File("out"));
    std::erase(result.output, '\r');
    result.errors = ReadText(logs.File("err"));
    return result;
  }
  // Runs a Windows program, then waits until every program of the prefix has ended (an uninstaller
  // runs on from a copy of itself).
  int RunToTheEnd(const std::vector<std::string>& argv) const {
    std::vector<std::string> command{"wine"};
    command.insert(command.end(), argv.begin(), argv.end());
    const int code = Run(command).exitCode;
    Run({"wineserver", "-w"});
    return code;
  }
  // A registry value as `reg query` shows it ("" for the key's default), or nothing when it is not there.
  std::optional<std::string> Registry(const std::string& key, const std::string& value = "") const {
    std::vector<std::string> command{"wine", "reg", "query", key};
    if (value.empty()) {
      command.push_back("/ve");
    } else {
      command.insert(command.end(), {"/v", value});
    }
    const wine::Result result = Run(command);
    if (result.exitCode != 0) return std::nullopt;
    for (const std::string& line : wine::Lines(result.output)) {
      const std::size_t at = line.find("REG_");
      if (at == std::string::npos) continue;
      const std::size_t data = line.find_first_not_of(' ', line.find(' ', at));
      return data == std::string::npos ? std::string() : line.substr(data);
    }
    return std::nullopt;
  }
  bool HasKey(const std::string& key) const { return Run({"wine", "reg", "query", key}).exitCode == 0; }

 private:
  support::ScratchDir dir_{false};
  std::string path_;
};

#define SKIP_WITHOUT_FRESH_PREFIX(prefix)                                                                \
  do {                                                                                                   \
    SKIP_WITHOUT_WINE();                                                                                 \
    if (!std::filesystem::exists(wine::Program("brekko-terrain-setup.exe")))                             \
      GTEST_SKIP() << wine::Program("brekko-terrain-setup.exe") << " is missing";                        \
    if (!(prefix).Made()) GTEST_SKIP() << "BRKO_WINE_PRISTINE names no wine prefix (tests/windows/run)"; \
  } while (false)

// The Windows name of a file here: wine's drive Z: is the root folder.
std::string WindowsPath(const std::string& path) {
  std::string windows = "Z:" + path;
  for (char& c : windows) c = c == '/' ? '\\' : c;
  return windows;
}

// The folder of the installed files, in the prefix, from a path such as C:\Program Files\...
std::string InPrefix(const FreshPrefix& prefix, std::string windows) {
  EXPECT_TRUE(windows.starts_with("C:\\")) << windows;
  windows = windows.substr(3);
  for (char& c : windows) c = c == '\\' ? '/' : c;
  return prefix.Drive(windows);
}

const std::vector<std::string> kInstalledFiles = {"brekko-terrain.exe", "brekko-track.exe", "SDL2.dll",
                                                  "EGAVGA.BGI",         "LITT.CHR",         "README.txt",
                                                  "uninstall.exe"};

TEST(WindowsInstaller, InstallsSilentlyOpensATrackAndUninstallsLeavingTheTracks) {
  SKIP_WITHOUT_REAL_TRACKS();
  FreshPrefix prefix;
  SKIP_WITHOUT_FRESH_PREFIX(prefix);
  ASSERT_EQ(prefix.RunToTheEnd({wine::Program("brekko-terrain-setup.exe"), "/S"}), 0);

  // Run as wine's user, an administrator: for all users, into Program Files, registered in HKLM.
  const std::string uninstallKey =
      "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\BrekkoTerrainEditor";
  ASSERT_EQ(prefix.Registry(uninstallKey, "DisplayName"), kName);
  const std::optional<std::string> location = prefix.Registry(uninstallKey, "InstallLocation");
  ASSERT_EQ(location, "C:\\Program Files\\" + kName);
  const std::string folder = InPrefix(prefix, *location);
  for (const std::string& file : kInstalledFiles)
    EXPECT_TRUE(fs::is_regular_file(folder + "/" + file)) << file;
  EXPECT_EQ(support::ReadBytes(folder + "/brekko-terrain.exe"),
            support::ReadBytes(wine::Program("package/brekko-terrain-1.1.0/brekko-terrain.exe")));
  const std::string shortcut =
      prefix.Drive("ProgramData/Microsoft/Windows/Start Menu/Programs/" + kName + ".lnk");
  ASSERT_TRUE(fs::is_regular_file(shortcut));
  EXPECT_NE(ReadText(shortcut).find(Utf16("--tracks")), std::string::npos) << "starts in the tracks folder";

  // The association: .trk names the ProgID, whose icon is the editor's and whose open command runs it.
  EXPECT_EQ(prefix.Registry("HKCR\\.trk"), kProgId);
  EXPECT_EQ(prefix.Registry("HKCR\\" + kProgId + "\\DefaultIcon"), *location + "\\brekko-terrain.exe,0");
  const std::optional<std::string> open = prefix.Registry("HKCR\\" + kProgId + "\\shell\\open\\command");
  const std::string program = *location + "\\brekko-terrain.exe";
  ASSERT_EQ(open, "\"" + program + "\" \"%1\"");

  // The open command with a real track's path: the editor shows it from the start, in the track's folder.
  const support::ScratchDir tracks(false);
  const std::vector<uint8_t> track = support::ReadBytes(support::TrackFiles().back());
  support::WriteBytes(tracks.File("Race Day.trk"), track);
  {
    EditorProcess editor({"wine", program, WindowsPath(tracks.File("Race Day.trk"))}, prefix.Environment());
    EditorWindow window(wine::Screen(), editor, 60000);
    ASSERT_TRUE(window.Found()) << editor.Output() << editor.Errors();
    const machine::RgbImage expected =
        ScriptedScreen({KeyStep("F1"), TextStep("Race Day"), KeyStep("Enter")}, {{"RaceDay.trk", track}});
    EXPECT_NE(expected.pixels, ScriptedScreen({}).pixels);
    EXPECT_TRUE(SameScreen(
        window.ShotWhen([&](const machine::RgbImage& i) { return bool(SameScreen(i, expected)); }, 30000),
        expected));
    window.Key("F3");
    window.Key("y");
    EXPECT_EQ(editor.WaitForExit(20000), 0);
  }

  // Started as the shortcut starts it: in Documents\Brekko Terrain\Tracks, made at need; a track saved
  // there is the player's. The window's size is kept in the roaming application data for the next start.
  const std::string playersTracks = prefix.User("Documents/Brekko Terrain/Tracks");
  {
    EditorProcess editor({"wine", program, "--tracks"}, prefix.Environment());
    EditorWindow window(wine::Screen(), editor, 60000);
    ASSERT_TRUE(window.Found()) << editor.Output() << editor.Errors();
    // Its shots would land in the tracks folder, not here: the save is waited for instead.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    window.Click(147, 65);
    window.Click(300, 100);
    window.Key("F2");
    window.Type("mine");
    window.Key("Return");
    for (int tries = 0; tries < 200 && !fs::exists(playersTracks + "/mine.trk"); ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    window.Resize(1000, 700);
    window.Key("F3");
    window.Key("y");
    EXPECT_EQ(editor.WaitForExit(20000), 0);
    EXPECT_NE(editor.Errors().find("made the tracks folder C:\\users\\" + prefix.UserName() +
                                   "\\Documents\\Brekko Terrain\\Tracks"),
              std::string::npos)
        << editor.Errors();
  }
  ASSERT_TRUE(fs::is_regular_file(playersTracks + "/mine.trk"));
  const std::vector<uint8_t> mine = support::ReadBytes(playersTracks + "/mine.trk");
  EXPECT_NE(
      ReadText(prefix.User("AppData/Roaming/Brekko Terrain/window.conf")).find("width=1000\nheight=700\n"),
      std::string::npos);
  {
    EditorProcess editor({"wine", program, "--tracks"}, prefix.Environment());
    EditorWindow window(wine::Screen(), editor, 60000);
    ASSERT_TRUE(window.Found()) << editor.Output() << editor.Errors();
    EXPECT_EQ(window.Width(), 1000);
    EXPECT_EQ(window.Height(), 700);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    window.Key("F3");
    window.Key("y");
    EXPECT_EQ(editor.WaitForExit(20000), 0);
  }

  // The uninstaller, as the list of programs runs it quietly: everything of the install goes, the
  // player's track stays.
  const std::optional<std::string> quiet = prefix.Registry(uninstallKey, "QuietUninstallString");
  ASSERT_EQ(quiet, "\"" + *location + "\\uninstall.exe\" /AllUsers /S");
  EXPECT_EQ(prefix.RunToTheEnd({*location + "\\uninstall.exe", "/AllUsers", "/S"}), 0);
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_FALSE(fs::exists(shortcut));
  EXPECT_FALSE(prefix.HasKey("HKCR\\" + kProgId));
  EXPECT_FALSE(prefix.Registry("HKCR\\.trk").has_value());
  EXPECT_FALSE(prefix.HasKey(uninstallKey));
  EXPECT_EQ(support::ReadBytes(playersTracks + "/mine.trk"), mine);
}

// For the current user alone (as without administrator rights): into the user's own programs folder and
// registry. A .trk type that another program holds is not taken over by a silent install, and is the
// other program's after the uninstall too.
TEST(WindowsInstaller, ForTheCurrentUserLeavesAnotherProgramsTrkAlone) {
  FreshPrefix prefix;
  SKIP_WITHOUT_FRESH_PREFIX(prefix);
  ASSERT_EQ(
      prefix.Run({"wine", "reg", "add", "HKCU\\Software\\Classes\\.trk", "/ve", "/d", "Other.Track", "/f"})
          .exitCode,
      0);
  ASSERT_EQ(prefix.RunToTheEnd({wine::Program("brekko-terrain-setup.exe"), "/S", "/CurrentUser"}), 0);
  const std::string uninstallKey =
      "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\BrekkoTerrainEditor";
  const std::optional<std::string> location = prefix.Registry(uninstallKey, "InstallLocation");
  ASSERT_EQ(location, "C:\\users\\" + prefix.UserName() + "\\AppData\\Local\\Programs\\" + kName);
  const std::string folder = InPrefix(prefix, *location);
  for (const std::string& file : kInstalledFiles)
    EXPECT_TRUE(fs::is_regular_file(folder + "/" + file)) << file;
  EXPECT_FALSE(prefix.HasKey("HKLM\\Software\\Classes\\" + kProgId));
  EXPECT_EQ(prefix.Registry("HKCU\\Software\\Classes\\" + kProgId + "\\shell\\open\\command"),
            "\"" + *location + "\\brekko-terrain.exe\" \"%1\"");
  EXPECT_EQ(prefix.Registry("HKCU\\Software\\Classes\\.trk"), "Other.Track");
  EXPECT_TRUE(prefix.Registry("HKCU\\Software\\Classes\\.trk\\OpenWithProgids", kProgId).has_value())
      << "offered among the programs a track opens with";
  EXPECT_TRUE(fs::is_regular_file(
      prefix.User("AppData/Roaming/Microsoft/Windows/Start Menu/Programs/" + kName + ".lnk")));

  EXPECT_EQ(prefix.RunToTheEnd({*location + "\\uninstall.exe", "/CurrentUser", "/S"}), 0);
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_FALSE(prefix.HasKey("HKCU\\Software\\Classes\\" + kProgId));
  EXPECT_FALSE(prefix.HasKey(uninstallKey));
  EXPECT_EQ(prefix.Registry("HKCU\\Software\\Classes\\.trk"), "Other.Track");
}

}  // namespace
