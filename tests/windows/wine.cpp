/*
 * Runs programs under wine and hands back what they wrote as text. Run sends both output streams
 * to temporary files, waits, reads them and deletes them, on the one display that Screen shares
 * between calls. Missing is the check to make before any of this.
 */
#include "tests/windows/wine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace wine {
namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

}  // namespace

std::string BuildDir() {
  const char* dir = std::getenv("BRKO_WINDOWS_BUILD");
  return dir ? dir : "";
}

std::string Program(const std::string& name) {
  return BuildDir() + "/" + name;
}

std::string Missing() {
  // Checked first: with an empty folder name, Program would give paths at the root, such as
  // "/make-font.exe".
  if (BuildDir().empty()) return "BRKO_WINDOWS_BUILD names no Windows build (tests/windows/run sets it)";
  for (const char* file : {"brekko-terrain.exe", "brekko-script.exe", "make-driver.exe", "make-font.exe"}) {
    if (!std::filesystem::exists(Program(file))) return Program(file) + " is missing";
  }
  if (system("command -v wine >/dev/null 2>&1") != 0) return "wine is not installed";
  return e2e::MissingTool().empty() ? "" : e2e::MissingTool() + " is not installed";
}

const e2e::VirtualScreen& Screen() {
  static const e2e::VirtualScreen screen;
  return screen;
}

Result Run(const std::vector<std::string>& argv) {
  // Writable arrays, because mkstemp puts the finished name over the X's.
  char outPath[] = "/tmp/brekko-wine-out-XXXXXX", errPath[] = "/tmp/brekko-wine-err-XXXXXX";
  close(mkstemp(outPath));
  close(mkstemp(errPath));
  std::vector<std::string> command{"wine"};
  command.insert(command.end(), argv.begin(), argv.end());
  const pid_t pid = e2e::Spawn(command, Screen().Environment(), outPath, errPath);
  Result result;
  result.exitCode = e2e::WaitForExit(pid, 60000);
  // Killed before its files are read; the caller still gets the negative code, with the output so
  // far.
  if (result.exitCode < 0) e2e::KillAndReap(pid);
  result.output = WithoutCarriageReturns(ReadText(outPath));
  result.errors = ReadText(errPath);
  unlink(outPath);
  unlink(errPath);
  return result;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(WithoutCarriageReturns(text));
  // "a\r\nb\r\n" gives "a" and "b", with no empty line after the last line end.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace wine
