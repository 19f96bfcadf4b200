// The whole editor as a process, through brekko-script: what it prints, and its exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/scratch_dir.h"

namespace {

struct Finished {
  int exitCode = -1;
  std::string out, err;
};

// Runs brekko-script in the current directory on the given script, with extra arguments before it.
Finished RunScript(const std::string& script, std::vector<std::string> arguments = {}) {
  // The temporary stream closes at the end of this statement, so the whole script is on disk
  // before the child opens it. The names are relative: a test makes its ScratchDir first.
  std::ofstream("session.txt") << script;
  std::vector<std::string> argv = {support::BuildDir() + "/brekko-script"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back("session.txt");
  Finished finished;
  finished.exitCode = support::RunChild(argv, "out.txt", "err.txt");
  finished.out = support::ReadText("out.txt");
  finished.err = support::ReadText("err.txt");
  return finished;
}

TEST(WholeProcess, ConfirmedQuitPrintsTheClosingLinesAndEndsWithZero) {
  support::ScratchDir dir;
  const Finished run = RunScript("wait 10\nkey F3\nwait 10\ntext y\n");
  EXPECT_EQ(run.exitCode, 0);
  // rfind from position 0 matches only at the start of the output.
  EXPECT_EQ(run.out.rfind("Thank you for using Brekko Terrain Editor.\n", 0), 0u) << run.out;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 6);
  EXPECT_EQ(run.err, "");
}

TEST(WholeProcess, AFailedStartPrintsOneLineAndEndsWithOne) {
  // With false the folder gets no EGAVGA.BGI, which is what makes the start fail.
  support::ScratchDir dir(false);
  const Finished run = RunScript("wait 10\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out,
            "Graphics error!  Unable to enter EGA 640x350: Device driver file not found (EGAVGA.BGI)\n");
}

TEST(WholeProcess, MemoryRunningOutForTheTilePicturesIsRunTimeError203) {
  support::ScratchDir dir;
  // Room for the driver and the fill buffer, and for a few of the 19 tile pictures only.
  const auto driverBytes = std::filesystem::file_size(dir.File("EGAVGA.BGI"));
  // The driver's size is rounded up to a multiple of 16, then come 4096 bytes and 400 for
  // pictures: a driver of 5000 bytes gives 5008 + 4096 + 400 = 9504.
  const auto budget = (driverBytes + 15) / 16 * 16 + 4096 + 5 * 80;
  const Finished run = RunScript("wait 10\n", {"--memory", std::to_string(budget)});
  EXPECT_EQ(run.exitCode, 203);
  // The address may vary but not its width. This assertion stops the test on a shorter text, which
  // the fixed positions below would overrun.
  ASSERT_EQ(run.out.size(), std::string("Runtime error 203 at 0000:0000.\n").size()) << run.out;
  EXPECT_EQ(run.out.rfind("Runtime error 203 at ", 0), 0u) << run.out;
  // The prefix takes 21 characters, so the two groups of four capital hex digits lie at 21 to 24
  // and 26 to 29, with the colon at 25.
  for (std::size_t i : {21u, 22u, 23u, 24u, 26u, 27u, 28u, 29u}) {
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(run.out[i])) ||
                (run.out[i] >= 'A' && run.out[i] <= 'F'))
        << run.out;
  }
  EXPECT_EQ(run.out.substr(25, 1), ":");
  EXPECT_EQ(run.out.substr(30), ".\n");
}

TEST(WholeProcess, TheRunnerSaysWhenTheScriptEndedWhileTheEditorWaited) {
  support::ScratchDir dir;
  // Moving the mouse ends nothing, so the script runs out first. The runner reports that on the
  // error stream and leaves the editor's own output empty.
  const Finished waiting = RunScript("wait 10\nmove 300 200\n");
  EXPECT_EQ(waiting.exitCode, 124);
  EXPECT_NE(waiting.err.find("waiting for input"), std::string::npos) << waiting.err;
  EXPECT_EQ(waiting.out, "");

  // An unknown command has its own exit code, 125, and the message names the line it stands on.
  const Finished bad = RunScript("wait 10\njump 3\n");
  EXPECT_EQ(bad.exitCode, 125);
  EXPECT_NE(bad.err.find("line 2"), std::string::npos) << bad.err;
}

}  // namespace
