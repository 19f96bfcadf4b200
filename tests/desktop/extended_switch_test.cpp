// The command line's switch for extended editing: the last of --extended and --no-extended wins, and
// the help lists both.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "desktop/command_line.h"

namespace {

// The expected value is an optional because three outcomes must be told apart: on, off, and not
// given, where the settings decide.
TEST(ExtendedSwitch, TheLastOfExtendedAndNoExtendedWinsAndNeitherLeavesItToTheSettings) {
  struct Case {
    std::vector<std::string_view> args;
    std::optional<bool> extended;
    std::string path;
  };
  // The fourth row puts a path between the two switches, and the later one still wins. In the last
  // row "--" ends the switches, so "--extended" becomes the path and the option stays unset.
  const Case cases[] = {
      {{}, std::nullopt, ""},
      {{"--extended"}, true, ""},
      {{"--no-extended"}, false, ""},
      {{"--extended", "tracks", "--no-extended"}, false, "tracks"},
      {{"--no-extended", "--extended"}, true, ""},
      {{"--", "--extended"}, std::nullopt, "--extended"},
  };
  for (const Case& c : cases) {
    const desktop::CommandLine line = desktop::ParseCommandLine(c.args);
    EXPECT_EQ(line.action, desktop::CommandLine::Action::Run);
    EXPECT_EQ(line.extendedEditing, c.extended);
    EXPECT_EQ(line.path, c.path);
  }
  // A shortened switch is not taken for the full one: "--extend" must end in the usage action.
  const std::vector<std::string_view> wrong = {"--extend"};
  EXPECT_EQ(desktop::ParseCommandLine(wrong).action, desktop::CommandLine::Action::Usage);
  const std::string help = desktop::HelpText("brekko-terrain");
  for (const char* text :
       {"--extended", "--no-extended", "editing=extended", "Ctrl+Z", "Ctrl+Y", "middle button"})
    EXPECT_NE(help.find(text), std::string::npos) << text;
}

}  // namespace
