// brekko-script: the whole editor on the script host, in the current directory, for end-to-end checks.
//   brekko-script [--extended] [--no-mouse] [--no-display] [--memory BYTES] [--screenshot FILE.png]
//                 [--page-at MS FILE] SCRIPT
// Prints what the editor wrote to the text screen and exits with its exit code. When the editor is
// still waiting for input at the end of the script, it says so on standard error and exits with 124.
// --page-at writes display page 0 as it stood at MS milliseconds of script time, one palette index a
// pixel, row by row (for tests that look at a message shown for a while).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/editor.h"
#include "app/extended_editing.h"
#include "hosts/headless/script_run.h"
#include "png/png.h"

namespace {

constexpr int kStillWaiting = 124;
constexpr int kUsage = 125;

int Usage(const std::string& why) {
  std::cerr << "brekko-script: " << why << "\n"
            << "usage: brekko-script [--extended] [--no-mouse] [--no-display] [--memory BYTES]\n"
               "                     [--screenshot FILE.png] [--page-at MS FILE] SCRIPT\n";
  return kUsage;
}

// The page at the one time asked for; nothing when the run ended before it.
bool WritePage(const std::string& path, const std::vector<machine::PagePixels>& pages) {
  if (pages.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(pages.front().data()),
            static_cast<std::streamsize>(pages.front().size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  script::Options options;
  std::string scriptPath, screenshotPath, pagePath;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--extended") {
      ExtendedEditing = true;
    } else if (arg == "--no-mouse") {
      options.machine.mouseDriverInstalled = false;
    } else if (arg == "--no-display") {
      options.display = false;
    } else if (arg == "--memory" && i + 1 < argc) {
      char* end = nullptr;
      options.machine.memoryBytes = std::strtoul(argv[++i], &end, 10);
      if (*end != '\0') return Usage("--memory takes a number of bytes");
    } else if (arg == "--screenshot" && i + 1 < argc) {
      screenshotPath = argv[++i];
    } else if (arg == "--page-at" && i + 2 < argc && pagePath.empty()) {
      char* end = nullptr;
      options.screenshotsAtMs.push_back(static_cast<uint32_t>(std::strtoul(argv[++i], &end, 10)));
      if (*end != '\0') return Usage("--page-at takes a time in milliseconds");
      pagePath = argv[++i];
    } else if (scriptPath.empty() && !arg.starts_with("--")) {
      scriptPath = arg;
    } else {
      return Usage("unknown argument " + arg);
    }
  }
  if (scriptPath.empty()) return Usage("no script given");

  std::ifstream in(scriptPath, std::ios::binary);
  if (!in) return Usage("cannot read " + scriptPath);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  const auto parsed = script::Script::Parse(text.str(), &error);
  if (!parsed) return Usage(scriptPath + ": " + error);

  const script::Outcome outcome = script::Run(EditorMain, *parsed, options);
  const std::string console = script::ConsoleText();
  std::fwrite(console.data(), 1, console.size(), stdout);
  std::fflush(stdout);
  if (!screenshotPath.empty() && !machine::WritePng(screenshotPath, machine::CaptureScreen())) {
    std::cerr << "brekko-script: cannot write " << screenshotPath << "\n";
  }
  if (!pagePath.empty() && !WritePage(pagePath, outcome.screenshots)) {
    std::cerr << "brekko-script: no page written to " << pagePath << "\n";
  }
  if (outcome.scriptExhausted) {
    std::cerr << "brekko-script: the script ended while the editor was waiting for input\n";
    return kStillWaiting;
  }
  return outcome.exitCode;
}
