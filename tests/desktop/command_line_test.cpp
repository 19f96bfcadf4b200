// The desktop program's command line, parsed; and the folder it starts in.
#include "desktop/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/program_folders.h"
#include "desktop/start_place.h"
#include "support/scratch_dir.h"

namespace {

using desktop::CommandLine;
using Action = CommandLine::Action;

// Lets a test write its arguments as a braced list. The program's own name is not among them.
CommandLine Parse(std::vector<std::string_view> args) {
  return desktop::ParseCommandLine(args);
}

TEST(CommandLine, EachFormGivesItsAction) {
  struct Case {
    std::vector<std::string_view> args;
    Action action;
    // Checked for failed lines too: "a b" is refused, but the path keeps "a", the first one.
    std::string path;
    bool tracks;
  };
  // Arguments are read from left to right, and the first help or bad option settles the action:
  // "-x --help" is a usage error, while "--help --bogus" is help. What was read before stays set,
  // as --tracks does. After "--" even "--help" is a path, and an empty argument is an error, not
  // the same as no path.
  const Case cases[] = {
      {{}, Action::Run, "", false},
      {{"tracks"}, Action::Run, "tracks", false},
      {{"loop.trk"}, Action::Run, "loop.trk", false},
      {{"--tracks"}, Action::Run, "", true},
      {{"--tracks", "loop.trk"}, Action::Run, "loop.trk", true},
      {{"loop.trk", "--tracks"}, Action::Run, "loop.trk", true},
      {{"--", "-odd-name"}, Action::Run, "-odd-name", false},
      {{"-"}, Action::Run, "-", false},  // a lone dash is a name, as in most tools
      {{"--help"}, Action::Help, "", false},
      {{"-h"}, Action::Help, "", false},
      {{"--version"}, Action::Version, "", false},
      {{"--tracks", "--help", "--bogus"}, Action::Help, "", true},  // help first, the rest unread
      {{"--bogus"}, Action::Usage, "", false},
      {{"-x", "--help"}, Action::Usage, "", false},
      {{"a", "b"}, Action::Usage, "a", false},
      {{""}, Action::Usage, "", false},
      {{"--", "--help"}, Action::Run, "--help", false},
  };
  for (const Case& c : cases) {
    std::string shown;
    // The quotes make an empty argument visible in a failure message, as ''.
    for (auto a : c.args) shown += "'" + std::string(a) + "' ";
    SCOPED_TRACE(shown);
    const CommandLine line = Parse(c.args);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.path, c.path);
    EXPECT_EQ(line.tracks, c.tracks);
    // A problem text is there exactly when the action is Usage.
    EXPECT_EQ(line.problem.empty(), c.action != Action::Usage);
  }
}

TEST(CommandLine, ProblemsNameWhatWasWrongAndPointAtHelp) {
  EXPECT_EQ(Parse({"--bogus"}).problem, "unknown option '--bogus'");
  // It is the second path that is named, the one too many.
  EXPECT_EQ(Parse({"a", "b"}).problem, "more than one path: 'b'");
  EXPECT_EQ(desktop::UsageText("brekko-terrain", "unknown option '--bogus'"),
            "brekko-terrain: unknown option '--bogus'\nTry 'brekko-terrain --help' for more information.\n");
  const std::string help = desktop::HelpText("brekko-terrain");
  // A search backwards from position 0 can match only at the very start, so this checks that the
  // help begins with the usage line.
  EXPECT_EQ(help.rfind("Usage: brekko-terrain [OPTIONS] [FOLDER | FILE.trk]\n", 0), 0u);
  for (const char* option : {"--tracks", "--help", "--version"})
    EXPECT_NE(help.find(option), std::string::npos);
  EXPECT_EQ(desktop::VersionText("brekko-terrain"), "brekko-terrain " BRKO_VERSION "\n");
}

// Two folders come back in this order: the relative data folder resolved against the executable's
// folder, then that folder itself. For /opt/brekko/bin the "../share" part goes up to /opt/brekko,
// and the result holds no "..".
TEST(ProgramFolders, DataFolderIsFoundFromTheExecutablesFolder) {
  EXPECT_EQ(desktop::ProgramDataFoldersOf("/opt/brekko/bin/brekko-terrain", "../share/brekko-terrain"),
            (std::vector<std::string>{"/opt/brekko/share/brekko-terrain", "/opt/brekko/bin"}));
  EXPECT_EQ(desktop::ProgramDataFoldersOf("/home/me/src/build/brekko-terrain", "../share/brekko-terrain"),
            (std::vector<std::string>{"/home/me/src/share/brekko-terrain", "/home/me/src/build"}));
  // This test's own executable is in the build tree: its folder is the second one.
  const std::vector<std::string> mine = desktop::ProgramDataFolders();
  // Stops the test here on a wrong count, as the next line reads the second element.
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(std::filesystem::path(mine[1]), std::filesystem::canonical("/proc/self/exe").parent_path());
}

// Sets environment variables for one test and puts them back.
class Environment {
 public:
  // Notes the present value before changing it. A null value removes the variable, which differs
  // from setting it to an empty string.
  void Set(const char* name, const char* value) {
    if (const char* old = std::getenv(name))
      saved_.push_back({name, old, true});
    else
      saved_.push_back({name, "", false});
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~Environment() {
    // Undone from last to first, so that a name set twice ends with its first value: after "/a"
    // and then "/b", the "/a" is put back first and the original last.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had)
        setenv(it->name.c_str(), it->value.c_str(), 1);
      else
        unsetenv(it->name.c_str());
    }
  }

 private:
  struct Saved {
    std::string name, value;
    // Tells a variable that was not set from one that was set but empty.
    bool had;
  };
  std::vector<Saved> saved_;
};

TEST(ProgramFolders, TracksFolderFollowsXdgDataHomeElseHome) {
  struct Case {
    // Null stands for a variable that is not set, here and for home.
    const char* xdg;
    const char* home;
    std::optional<std::string> folder;
  };
  // XDG_DATA_HOME counts only when it is an absolute path; empty, relative or unset, it gives way
  // to HOME with .local/share added. With neither variable there is no folder at all.
  const Case cases[] = {
      {"/data", "/home/me", "/data/brekko-terrain/tracks"},
      {nullptr, "/home/me", "/home/me/.local/share/brekko-terrain/tracks"},
      {"", "/home/me", "/home/me/.local/share/brekko-terrain/tracks"},
      {"relative/dir", "/home/me", "/home/me/.local/share/brekko-terrain/tracks"},  // not absolute: ignored
      {nullptr, nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + ", " + (c.home ? c.home : "(unset)"));
    // Made anew for each case, so the real values are back before the next one begins.
    Environment env;
    env.Set("XDG_DATA_HOME", c.xdg);
    env.Set("HOME", c.home);
    EXPECT_EQ(desktop::TracksFolder(), c.folder);
  }
}

TEST(StartPlace, AFolderAFileOrTheTracksFolderBecomesTheCurrentDirectory) {
  const support::ScratchDir dir(false);
  std::filesystem::create_directories(dir.File("a folder"));
  support::WriteBytes(dir.File("a folder/loop.trk"), {1, 2, 3});
  // The folder that the relative names below start from.
  const std::string here = std::filesystem::current_path().string();
  // Entering a place changes the current directory of the whole process, so each try first goes
  // back; otherwise "a folder" would be looked for inside the folder entered before.
  const auto enter = [&](CommandLine line) {
    std::filesystem::current_path(here);
    return desktop::EnterStartPlace(line, "brekko-terrain");
  };

  desktop::StartPlace place = enter(Parse({"a folder"}));
  EXPECT_TRUE(place.ok);
  EXPECT_EQ(place.trackFile, "");
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.File("a folder")));

  place = enter(Parse({dir.File("a folder/loop.trk")}));
  EXPECT_TRUE(place.ok);
  // Only the bare file name is left, as the file's folder is now the current directory.
  EXPECT_EQ(place.trackFile, "loop.trk");
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(dir.File("a folder")));

  place = enter(Parse({"--tracks", "a folder/loop.trk"}));  // the named file wins over --tracks
  EXPECT_EQ(place.trackFile, "loop.trk");
  EXPECT_FALSE(std::filesystem::exists(dir.File("data")));

  // A missing folder, a file in a missing folder, and a path that goes through a file as if it
  // were a folder. Each must fail with the name as it was given and leave the current directory
  // alone.
  for (const std::string missing : {"nowhere", "nowhere/loop.trk", "a folder/loop.trk/x"}) {
    SCOPED_TRACE(missing);
    place = enter(Parse({missing}));
    EXPECT_FALSE(place.ok);
    EXPECT_EQ(place.problem.rfind("cannot use '" + missing + "': ", 0), 0u) << place.problem;
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(here));
  }

  {
    Environment env;
    env.Set("XDG_DATA_HOME", dir.File("data").c_str());
    // The capture is ended before the next one starts, as GoogleTest allows only one at a time.
    testing::internal::CaptureStderr();
    place = enter(Parse({"--tracks"}));
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string tracks = dir.File("data/brekko-terrain/tracks");
    EXPECT_TRUE(place.ok);
    // Neither data nor the folders below it existed, so the whole chain had to be made before it
    // could be entered.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(tracks));
    EXPECT_EQ(said, "brekko-terrain: made the tracks folder " + tracks + "\n");
    // Made once: the second start says nothing.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(enter(Parse({"--tracks"})).ok);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
  // The current directory would otherwise stay in the tracks folder for whatever test runs next in
  // this process.
  std::filesystem::current_path(here);
}

}  // namespace
