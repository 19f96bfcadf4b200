// The Windows build as it is shipped and made: the zip holds what a bare Windows needs, and the
// programs built for Windows read and write their files as bytes, as the Linux build does.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "png/png.h"
#include "support/scratch_dir.h"
#include "tests/e2e/expected_screen.h"
#include "tests/program/file_commands_fixture.h"
#include "tests/windows/wine.h"

namespace {

using file_commands_test::Bytes;
using support::ReadBytes;
using support::WriteBytes;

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

TEST(WindowsPackage, HoldsItsFilesInOneFolderAndRunsOnABareWindows) {
  SKIP_WITHOUT_WINE();
  const support::ScratchDir unpacked(false);
  const std::string zip = wine::Program("brekko-terrain-windows.zip");
  ASSERT_TRUE(std::filesystem::exists(zip));
  const auto listed = LinesOf(Output("cmake -E tar tf '" + zip + "'"));
  const std::string top = "brekko-terrain-1.1.0/";
  std::set<std::string> expected{top};
  for (const char* file :
       {"brekko-terrain.exe", "brekko-track.exe", "SDL2.dll", "EGAVGA.BGI", "LITT.CHR", "README.txt"}) {
    expected.insert(top + file);
  }
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), expected);
  Output("cmake -E tar xf '" + zip + "'");
  const support::ScratchDir dir(false);  // the folder unpacked, as the current one
  for (const auto& entry : std::filesystem::directory_iterator(unpacked.File(top))) {
    std::filesystem::rename(entry.path(), dir.File(entry.path().filename().string()));
  }

  for (const char* program : {"brekko-terrain.exe", "brekko-track.exe", "SDL2.dll"}) {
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
  // The libraries it holds, by version, as the build found them.
  EXPECT_NE(readme.find("SDL2 2."), std::string::npos);
  EXPECT_NE(readme.find("libpng 1.6."), std::string::npos);
  EXPECT_NE(readme.find("zlib 1."), std::string::npos);
  // The editor's icon, version and manifest: DPI aware, with UTF-8 as its code page.
  const std::vector<uint8_t> exe = ReadBytes(dir.File("brekko-terrain.exe"));
  const std::string bytes(exe.begin(), exe.end());
  for (const char* text : {"<dpiAwareness", "PerMonitorV2", ">UTF-8</activeCodePage>"}) {
    EXPECT_NE(bytes.find(text), std::string::npos) << text;
  }
  std::string version;
  for (const char c : std::string("1.1.0")) version += {c, '\0'};
  EXPECT_NE(bytes.find(version), std::string::npos) << "the version resource, in UTF-16";
  EXPECT_NE(Output("x86_64-w64-mingw32-objdump -h '" + dir.File("brekko-terrain.exe") + "'").find(".rsrc"),
            std::string::npos);
}

// What the command line prints comes out of the Windows build as out of the Linux one.
TEST(WindowsCommandLine, VersionHelpAndUsageAsOnLinux) {
  SKIP_WITHOUT_WINE();
  const support::ScratchDir dir(false);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--version"}, {"--help"}, {"--no-such-option"}}) {
    SCOPED_TRACE(args.front());
    std::vector<std::string> windows{wine::Program("brekko-terrain.exe")},
        linux{support::BuildDir() + "/brekko-terrain"};
    windows.insert(windows.end(), args.begin(), args.end());
    linux.insert(linux.end(), args.begin(), args.end());
    const wine::Result there = wine::Run(windows);
    const std::string out = dir.File("out.txt"), err = dir.File("err.txt");
    const int code = e2e::WaitForExit(e2e::Spawn(linux, e2e::EnvironmentWithout({}), out, err), 10000);
    const Bytes printed = ReadBytes(out), complained = ReadBytes(err);
    EXPECT_EQ(there.exitCode, code);
    EXPECT_EQ(there.output, std::string(printed.begin(), printed.end()));
    EXPECT_EQ(wine::Lines(there.errors), wine::Lines(std::string(complained.begin(), complained.end())));
  }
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
  const Bytes original = file_commands_test::LineEndBytesTrack();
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

// What a run of a script left: its exit code, its closing lines, the screen, and every file of its folder
// but the support files.
struct RunResult {
  int exitCode = -1;
  std::vector<std::string> console;
  machine::RgbImage screen;
  std::map<std::string, Bytes> files;  // a folder as the empty content
  std::string errors;                  // wine's standard error, for a failure's message
};

struct FileCase {
  const char* what;
  std::vector<std::pair<std::string, Bytes>> files;
  std::function<void(const support::ScratchDir&)> prepare;
  std::string script;
};

RunResult RunCase(const FileCase& c, bool underWine) {
  const support::ScratchDir dir;
  e2e::SeedFolder(dir, c.files);
  if (c.prepare) c.prepare(dir);
  WriteBytes(dir.File("session.txt"), Bytes(c.script.begin(), c.script.end()));
  RunResult result;
  if (underWine) {
    const wine::Result run =
        wine::Run({wine::Program("brekko-script.exe"), "--screenshot", "screen.png", "session.txt"});
    result.exitCode = run.exitCode;
    result.console = wine::Lines(run.output);
    result.errors = run.errors;
  } else {
    const std::string out = dir.File("out.txt");
    const pid_t pid =
        e2e::Spawn({support::BuildDir() + "/brekko-script", "--screenshot", "screen.png", "session.txt"},
                   e2e::EnvironmentWithout({}), out);
    result.exitCode = e2e::WaitForExit(pid, 60000);
    const Bytes printed = ReadBytes(out);
    result.console = wine::Lines(std::string(printed.begin(), printed.end()));
    std::filesystem::remove(out);
  }
  machine::ReadPng(dir.File("screen.png"), result.screen);
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
    const std::string name = entry.path().filename().string();
    if (name == "EGAVGA.BGI" || name == "LITT.CHR" || name == "screen.png" || name == "session.txt") continue;
    result.files[name] = entry.is_directory() ? Bytes{} : ReadBytes(entry.path().string());
  }
  return result;
}

// The file commands' ends, each one played by the whole editor built for Linux and built for Windows:
// the same messages on the screen, the same exit code and closing lines, the same files afterwards (and
// no file of a save left behind). A rewrite goes through MoveFileEx, a new track through a move that
// replaces nothing, a hard-linked track is written in place.
TEST(WindowsScriptHost, FileCommandsEndAsOnLinux) {
  SKIP_WITHOUT_WINE();
  const Bytes track = file_commands_test::LineEndBytesTrack();
  const std::string quit = "wait 4000\nkey F3\nwait 50\ntext y\n";
  const auto save = [](const std::string& name) {
    return "wait 100\nkey F2\nwait 50\ntext " + name + "\nkey Enter\nwait 50\n";
  };
  const auto load = [](const std::string& name) {
    return "wait 100\nkey F1\nwait 50\ntext " + name + "\nkey Enter\nwait 50\n";
  };
  const std::vector<FileCase> cases{
      {"a new track beside a track", {{"old.trk", track}}, nullptr, load("old") + save("new") + quit},
      {"a rewrite",
       {{"old.trk", track}, {"other.trk", Bytes(1801, 0x1A)}},
       nullptr,
       load("other") + save("old") + "text y\n" + quit},
      {"a rewrite answered no", {{"old.trk", track}}, nullptr, save("old") + "text n\n" + quit},
      {"a rewrite of a read-only track",
       {{"locked.trk", track}},
       [](const support::ScratchDir& dir) {
         std::filesystem::permissions(dir.File("locked.trk"), std::filesystem::perms::owner_read);
       },
       save("locked") + "text y\n" + quit},
      {"a rewrite of a hard-linked track",
       {{"a.trk", track}},
       [](const support::ScratchDir& dir) {
         std::filesystem::create_hard_link(dir.File("a.trk"), dir.File("b.trk"));
       },
       save("a") + "text y\n" + quit},
      {"a new track in a missing folder", {}, nullptr, save("nowhere/new") + quit},
      {"a rewrite beside the hidden files of saves that died a minute ago",
       {{"old.trk", track}, {".old.trk.saving-abc123", track}, {".old.trk.saving-new-abc123", track}},
       [](const support::ScratchDir& dir) {
         for (const char* name : {".old.trk.saving-abc123", ".old.trk.saving-new-abc123"})
           std::filesystem::last_write_time(
               dir.File(name), std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1));
       },
       save("old") + "text y\n" + quit},
      {"a rewrite of a track of 100000 bytes",
       {{"big.trk", Bytes(100000, 0x0D)}},
       nullptr,
       save("big") + "text y\n" + quit},
      {"a name with a Tab typed",
       {},
       nullptr,
       "wait 100\nkey F2\nwait 50\ntext ab\nkey Tab\nkey Enter\nwait 50\n" + quit},
      {"a load of a folder and of a short file",
       {{"short.trk", Bytes(1000, 0x0A)}},
       [](const support::ScratchDir& dir) { std::filesystem::create_directory(dir.File("box.trk")); },
       load("box") + "wait 4000\n" + "text short\nkey Enter\n" + quit},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult linux = RunCase(c, false), windows = RunCase(c, true);
    EXPECT_EQ(windows.exitCode, linux.exitCode) << "wine's standard error:\n" << windows.errors;
    EXPECT_EQ(windows.console, linux.console);
    ASSERT_GT(linux.screen.width, 0);
    EXPECT_TRUE(e2e::SameScreen(windows.screen, linux.screen));
    EXPECT_TRUE(windows.files == linux.files)
        << windows.files.size() << " files against " << linux.files.size();
  }
}

}  // namespace
