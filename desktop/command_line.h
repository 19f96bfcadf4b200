#pragma once
// The desktop program's command line: brekko-terrain [OPTIONS] [FOLDER | FILE.trk].
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace desktop {

// Exit codes of the command line itself, apart from the editor's own.
inline constexpr int kUsageExitCode = 2;

struct CommandLine {
  enum class Action { Run, Help, Version, Usage };
  Action action = Action::Run;
  std::string path;     // the folder or track file named; empty: none
  bool tracks = false;  // --tracks: without a path, work in the user's own tracks folder
  // --extended or --no-extended, the last one given: extended editing on or off for this run, whatever
  // the settings file says; nothing when neither was given.
  std::optional<bool> extendedEditing;
  std::string problem;  // for Usage: what was wrong, in a few words
};

// The arguments after the program's name. "--" ends the options, so a path may begin with "-".
CommandLine ParseCommandLine(std::span<const std::string_view> args);

std::string HelpText(std::string_view program);
std::string VersionText(std::string_view program);
// The two lines for standard error that go with exit code 2.
std::string UsageText(std::string_view program, std::string_view problem);

}  // namespace desktop
