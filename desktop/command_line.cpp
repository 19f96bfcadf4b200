/*
 * Reads the arguments in one pass into a CommandLine whose action tells the caller whether to run,
 * show the help or version text, or report a problem. The first help, version or error ends the
 * pass, so later arguments go unread. The text builders return strings that end in a newline and
 * print nothing themselves.
 */
#include "desktop/command_line.h"

namespace desktop {

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
  CommandLine line;
  bool optionsEnded = false;
  // Gives back a copy of the line as read so far, so options and a path taken before the problem
  // stay set beside the Usage action.
  auto fail = [&line](std::string problem) {
    line.action = CommandLine::Action::Usage;
    line.problem = std::move(problem);
    return line;
  };
  for (const std::string_view arg : args) {
    // The size test lets a lone "-" through as a path and keeps front() off an empty string. Once
    // "--" has been seen nothing is an option, so "-- --help" names a path called "--help".
    if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
      if (arg == "--") {
        optionsEnded = true;
      } else if (arg == "--help" || arg == "-h") {
        line.action = CommandLine::Action::Help;
        return line;
      } else if (arg == "--version") {
        line.action = CommandLine::Action::Version;
        return line;
      } else if (arg == "--tracks") {
        line.tracks = true;
      } else if (arg == "--extended" || arg == "--no-extended") {
        line.extendedEditing = arg == "--extended";
      } else {
        return fail("unknown option '" + std::string(arg) + "'");
      }
    } else if (line.path.empty() && !arg.empty()) {
      // An empty path in the result means none was named, which is why an empty argument is
      // refused below and not stored here.
      line.path = arg;
    } else {
      return fail(arg.empty() ? std::string("an empty path")
                              : "more than one path: '" + std::string(arg) + "'");
    }
  }
  return line;
}

std::string HelpText(std::string_view program) {
  const std::string name(program);
  return "Usage: " + name +
         " [OPTIONS] [FOLDER | FILE.trk]\n"
         "Paints the terrain of a racing game's track files (.trk) in a window.\n"
         "\n"
         "  FOLDER      work in FOLDER: a track name typed without a folder is a file there\n"
         "  FILE.trk    work in the file's folder and load the file at start, as F1 would\n"
         "  --tracks    with neither, work in your own tracks folder,\n"
         "              $XDG_DATA_HOME/brekko-terrain/tracks (~/.local/share/brekko-terrain/tracks),\n"
         "              made when first used\n"
         "  --extended  extended editing: a held button paints every cell it passes, Shift+press\n"
         "              fills an area, Ctrl+drag a rectangle, the middle button picks a cell's tile,\n"
         "              Ctrl+Z undoes, Ctrl+Y or Ctrl+Shift+Z redoes, the arrow keys move the\n"
         "              pointer cell by cell and Space presses, B switches the terrain brush,\n"
         "              with which hill top, water and ground bring their slopes, corners and\n"
         "              coasts (editing=extended in the settings file turns it on for every run)\n"
         "  --no-extended  the original editing for this run, whatever the settings file says\n"
         "  --help      show this help and exit\n"
         "  --version   show the version and exit\n"
         "\n"
         "With no argument the editor works in the current directory.\n"
         "Keys: F1 load, F2 save, F3 quit, F4 clear, PrintScreen or Ctrl+F5 a picture of the screen,\n"
         "Alt+Enter full screen. The manual page " +
         name + "(6) tells the rest.\n";
}

std::string VersionText(std::string_view program) {
  // BRKO_VERSION has to be a string literal, as it is joined to its neighbours at compile time.
  return std::string(program) + " " BRKO_VERSION "\n";
}

std::string UsageText(std::string_view program, std::string_view problem) {
  const std::string name(program);
  return name + ": " + std::string(problem) + "\nTry '" + name + " --help' for more information.\n";
}

}  // namespace desktop
