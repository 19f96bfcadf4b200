// brekko-track.exe reads and writes tracks in a folder named outside the Western code page, making the
// same files there as the Linux build makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/scratch_dir.h"
#include "tests/e2e/virtual_screen.h"
#include "tests/program/file_commands_fixture.h"
#include "tests/windows/wine.h"

namespace {

using file_commands_test::Bytes;

const std::string kFolder =
    "\xc5\x81\xc3\xb3"
    "d"
    "\xc5\xba";  // Łódź

// Every file under a folder by its name there, with its bytes.
std::map<std::string, Bytes> FilesIn(const std::string& folder) {
  std::map<std::string, Bytes> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file())
      files[std::filesystem::relative(entry.path(), folder).string()] =
          support::ReadBytes(entry.path().string());
  }
  return files;
}

TEST(WindowsTrackTool, ReadsAndWritesTracksInAFolderNamedInAnyScript) {
  SKIP_WITHOUT_WINE();
  const support::ScratchDir dir(false);
  // Each command's words, names within the folder written with '/'.
  const std::vector<std::vector<std::string>> commands{
      {"png", "/Trasa.trk", "/Trasa.png"},
      {"png", "-d", "/Obrazy", "/Trasa.trk"},
      {"export", "/Trasa.trk", "-o", "/Trasa.txt"},
      {"import", "/Nowa", "/Trasa.txt"},
      {"import", "/Trasa", "/Trasa.txt"},  // over the track that is there
      {"textconv", "/Trasa.trk"},
  };
  const std::string linuxFolder = dir.File("linux/" + kFolder),
                    windowsFolder = dir.File("windows/" + kFolder);
  for (const std::string& folder : {linuxFolder, windowsFolder}) {
    std::filesystem::create_directories(folder);
    support::WriteBytes(folder + "/Trasa.trk", file_commands_test::LineEndBytesTrack());
  }
  const std::string out = dir.File("out.txt"), err = dir.File("err.txt");
  for (const std::vector<std::string>& words : commands) {
    SCOPED_TRACE(words.front());
    std::vector<std::string> linux{support::BuildDir() + "/brekko-track"},
        windows{wine::Program("brekko-track.exe")};
    for (const std::string& word : words) {
      const bool name = word.front() == '/';
      linux.push_back(name ? linuxFolder + word : word);
      std::string windowsName = "Z:" + windowsFolder + word;
      std::replace(windowsName.begin(), windowsName.end(), '/', '\\');
      windows.push_back(name ? windowsName : word);
    }
    const int code = e2e::WaitForExit(e2e::Spawn(linux, e2e::EnvironmentWithout({}), out, err), 10000);
    ASSERT_EQ(code, 0) << support::ReadText(err);
    const wine::Result there = wine::Run(windows);
    EXPECT_EQ(there.exitCode, 0) << there.errors;
    EXPECT_EQ(there.output, support::ReadText(out));
  }
  const std::map<std::string, Bytes> made = FilesIn(linuxFolder);
  EXPECT_EQ(made.size(), 5u);  // the track, its text, its two pictures and the imported track
  EXPECT_TRUE(FilesIn(windowsFolder) == made);
}

}  // namespace
