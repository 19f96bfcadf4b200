// The Windows build as it is shipped and made: the zip holds what a bare Windows needs, and the
// programs built for Windows read and write their files as bytes, as the Linux build does.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "tests/program/track_files_fixture.h"
#include "tests/windows/wine.h"

namespace {

using support::ReadBytes;
using support::WriteBytes;
using track_files_test::Bytes;

// The output of a command of this machine.
std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::array<char, 4096> buffer;
    for (std::size_t got; (got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
      text.append(buffer.data(), got);
    pclose(pipe);
  }
  return text;
}

std::vector<std::string> LinesOf(const std::string& text) {
  return wine::Lines(text);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The DLLs a Windows program or DLL loads, by name in lower case.
std::set<std::string> ImportedDlls(const std::string& path) {
  std::set<std::string> dlls;
  for (const std::string& line : LinesOf(Output("x86_64-w64-mingw32-objdump -p '" + path + "'"))) {
    const std::size_t at = line.find("DLL Name: ");
    if (at != std::string::npos) dlls.insert(Lower(line.substr(at + 10)));
  }
  return dlls;
}

// What every Windows has: no C++ run time, no winpthreads, no libpng or zlib DLL.
const std::set<std::string> kWindowsOwn{"kernel32.dll", "user32.dll",  "gdi32.dll",    "advapi32.dll",
                                        "shell32.dll",  "ole32.dll",   "oleaut32.dll", "imm32.dll",
                                        "setupapi.dll", "version.dll", "winmm.dll",    "msvcrt.dll"};

TEST(WindowsPackage, HoldsTheFiveFilesAndRunsOnABareWindows) {
  SKIP_WITHOUT_WINE();
  const support::ScratchDir dir(false);
  const std::string zip = wine::Program("brekko-terrain-windows.zip");
  ASSERT_TRUE(std::filesystem::exists(zip));
  const auto listed = LinesOf(Output("cmake -E tar tf '" + zip + "'"));
  EXPECT_EQ(
      std::set<std::string>(listed.begin(), listed.end()),
      (std::set<std::string>{"brekko-terrain.exe", "SDL2.dll", "EGAVGA.BGI", "LITT.CHR", "README.txt"}));
  Output("cmake -E tar xf '" + zip + "'");

  for (const char* program : {"brekko-terrain.exe", "SDL2.dll"}) {
    SCOPED_TRACE(program);
    const std::set<std::string> dlls = ImportedDlls(dir.File(program));
    ASSERT_FALSE(dlls.empty()) << "objdump read no imports";
    for (const std::string& dll : dlls) {
      EXPECT_TRUE(kWindowsOwn.contains(dll) || (dll == "sdl2.dll" && program != std::string("SDL2.dll")))
          << program << " needs " << dll;
    }
  }
  // A window program: double-clicked, it brings up no console.
  EXPECT_NE(
      Output("x86_64-w64-mingw32-objdump -p '" + dir.File("brekko-terrain.exe") + "'").find("(Windows GUI)"),
      std::string::npos);
  // The support files as the Linux build makes them, byte for byte.
  for (const char* file : {"EGAVGA.BGI", "LITT.CHR"}) {
    EXPECT_TRUE(ReadBytes(dir.File(file)) == ReadBytes(support::BuildDir() + "/" + file)) << file;
  }
  const std::string readme = Output("cat '" + dir.File("README.txt") + "'");
  EXPECT_NE(readme.find("brekko-terrain.exe"), std::string::npos);
  EXPECT_NE(readme.find("\r\n"), std::string::npos) << "Notepad's line ends";
}

// The tools read their sources as bytes: a checkout with Windows line ends (git's autocrlf) makes the
// same driver and font files as the Linux tools make from the sources as they are.
TEST(WindowsTools, MakeTheSupportFilesFromSourcesWithWindowsLineEnds) {
  SKIP_WITHOUT_WINE();
  const support::ScratchDir dir(false);
  struct Case {
    const char* tool;
    const char* source;
    const char* made;
  };
  for (const Case& c : {Case{"make-driver.exe", "egavga_driver.txt", "EGAVGA.BGI"},
                        Case{"make-font.exe", "litt_font.txt", "LITT.CHR"}}) {
    SCOPED_TRACE(c.tool);
    Bytes crlf;
    for (const uint8_t byte : ReadBytes(std::string(BRKO_SOURCE_DIR) + "/data/" + c.source)) {
      if (byte == '\n') crlf.push_back('\r');
      crlf.push_back(byte);
    }
    WriteBytes(dir.File(c.source), crlf);
    const wine::Result made = wine::Run({wine::Program(c.tool), c.source, c.made});
    ASSERT_EQ(made.exitCode, 0) << made.errors;
    EXPECT_TRUE(ReadBytes(dir.File(c.made)) == ReadBytes(support::BuildDir() + "/" + c.made));
  }
}

// The whole editor built for Windows, on the script host under wine: a track holding the bytes that a
// text-mode file changes is loaded, saved as a new track and saved over itself, and comes back exactly.
TEST(WindowsScriptHost, TrackWithLineEndBytesRoundTripsAndF3YEnds0) {
  SKIP_WITHOUT_WINE();
  const support::ScratchDir dir;
  const Bytes original = track_files_test::LineEndBytesTrack();
  WriteBytes(dir.File("bytes.trk"), original);
  const std::string script =
      "wait 100\nkey F1\nwait 50\ntext bytes\nkey Enter\nwait 50\n"
      "key F2\nwait 50\ntext copy\nkey Enter\nwait 50\n"
      "key F2\nwait 50\ntext bytes\nkey Enter\nwait 50\ntext y\nwait 50\n"
      "key F3\nwait 50\ntext y\n";
  WriteBytes(dir.File("session.txt"), Bytes(script.begin(), script.end()));

  const wine::Result run = wine::Run({wine::Program("brekko-script.exe"), "session.txt"});

  EXPECT_EQ(run.exitCode, 0) << run.errors;
  Bytes expectedCopy(kNewTrackFileBytes, 0);
  expectedCopy[kNewTrackFileMarker] = 1;
  std::copy_n(original.begin() + kTerrainStart, kMapCells, expectedCopy.begin() + kTerrainStart);
  EXPECT_TRUE(ReadBytes(dir.File("copy.trk")) == expectedCopy);
  EXPECT_TRUE(ReadBytes(dir.File("bytes.trk")) == original) << "every byte as it was";
  // The closing lines, word for word as the same script prints them here.
  const auto parsed = script::Script::Parse(script);
  ASSERT_TRUE(parsed);
  const script::Outcome here = script::Run(EditorMain, *parsed);
  EXPECT_EQ(here.exitCode, 0);
  EXPECT_EQ(wine::Lines(run.output), here.console);
}

}  // namespace
