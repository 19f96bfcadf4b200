// The editor executable: the machine switched on, then the program on the host it was linked with,
// started as the command line says.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/editor.h"
#include "app/extended_editing.h"
#include "app/track_file.h"
#include "desktop/command_line.h"
#include "desktop/program_folders.h"
#include "desktop/start_place.h"
#include "hosts/window/remembered_window.h"
#include "hosts/window/windows_console.h"
#include "machine/machine.h"
#include "platform/graph.h"
#include "platform/runtime.h"

namespace {

constexpr std::string_view kProgram = "brekko-terrain";

void Print(std::FILE* stream, const std::string& text) {
  std::fputs(text.c_str(), stream);
  std::fflush(stream);
}

// The start-up error has gone to standard output as it always did; where the files were looked for goes
// to standard error, for whoever installs or moves the program.
void SayWhereTheDriverWasLookedFor() {
  const std::vector<std::string> folders = DriverFileFoldersSearched();
  if (folders.empty()) return;
  std::string text = std::string(kProgram) + ": " + std::string(kDriverFileName) + " was looked for in:\n";
  for (const std::string& folder : folders) text += "  " + folder + "\n";
  Print(stderr, text);
}

// The editor's run, from its command line to its exit code.
int Run(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  desktop::CommandLine line = desktop::ParseCommandLine(args);
  // A name on the command line is found as F1 finds a typed one: TRACK05.TRK reaches track05.trk.
  if (!line.path.empty()) line.path = track_file::Resolve(line.path);
  using Action = desktop::CommandLine::Action;
  switch (line.action) {
    case Action::Help:
      Print(stdout, desktop::HelpText(kProgram));
      return 0;
    case Action::Version:
      Print(stdout, desktop::VersionText(kProgram));
      return 0;
    case Action::Usage:
      Print(stderr, desktop::UsageText(kProgram, line.problem));
      return desktop::kUsageExitCode;
    case Action::Run:
      break;
  }
  const desktop::StartPlace place = desktop::EnterStartPlace(line, kProgram);
  if (!place.ok) {
    Print(stderr, desktop::UsageText(kProgram, place.problem));
    return desktop::kUsageExitCode;
  }
  StartTrackFile = place.trackFile;
  ExtendedEditing = line.extendedEditing.value_or(window_host::RememberedWindow().extendedEditing);
  SetSupportFileFolders(desktop::ProgramDataFolders());
  machine::PowerOn();
  const int code = RunProgram(EditorMain);
  // However the program ended (a quit, the window's close button, Ctrl+Break), its window closes now,
  // which keeps the window's settings.
  CloseGraph();
  SayWhereTheDriverWasLookedFor();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  const int code = Run(argc, argv);
  window_host::SayHowItEnded(code);
  return code;
}
