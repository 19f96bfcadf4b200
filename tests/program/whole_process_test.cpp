// The whole editor as a process, through the script runner: what it prints, and its exit code.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

extern char** environ;

namespace {

struct Finished {
  int exitCode = -1;
  std::string out, err;
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs brekko-script in the current directory on the given script, with extra arguments before it.
Finished RunScript(const std::string& script, std::vector<std::string> arguments = {}) {
  std::ofstream("session.txt") << script;
  std::vector<std::string> argv = {support::BuildDir() + "/brekko-script"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back("session.txt");
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, "err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  Finished finished;
  if (posix_spawn(&pid, args[0], &files, nullptr, args.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) finished.exitCode = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&files);
  finished.out = ReadText("out.txt");
  finished.err = ReadText("err.txt");
  return finished;
}

TEST(WholeProcess, ConfirmedQuitPrintsTheClosingLinesAndEndsWithZero) {
  support::ScratchDir dir;
  const Finished run = RunScript("wait 10\nkey F3\nwait 10\ntext y\n");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out.rfind("Thank you for using Brekko Terrain Editor.\n", 0), 0u) << run.out;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 6);
  EXPECT_EQ(run.err, "");
}

TEST(WholeProcess, AFailedStartPrintsOneLineAndEndsWithOne) {
  support::ScratchDir dir(false);
  const Finished run = RunScript("wait 10\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "Graphics error!  Unable to enter EGA 640x350: Device driver file not found (EGAVGA.BGI)\n");
}

TEST(WholeProcess, MemoryRunningOutForTheTilePicturesIsRunTimeError203) {
  support::ScratchDir dir;
  // Room for the driver and the fill buffer, and for a few of the 19 tile pictures only.
  const auto driverBytes = std::filesystem::file_size(dir.File("EGAVGA.BGI"));
  const auto budget = (driverBytes + 15) / 16 * 16 + 4096 + 5 * 80;
  const Finished run = RunScript("wait 10\n", {"--memory", std::to_string(budget)});
  EXPECT_EQ(run.exitCode, 203);
  ASSERT_EQ(run.out.size(), std::string("Runtime error 203 at 0000:0000.\n").size()) << run.out;
  EXPECT_EQ(run.out.rfind("Runtime error 203 at ", 0), 0u) << run.out;
  for (std::size_t i : {21u, 22u, 23u, 24u, 26u, 27u, 28u, 29u}) {
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(run.out[i])) || (run.out[i] >= 'A' && run.out[i] <= 'F'))
        << run.out;
  }
  EXPECT_EQ(run.out.substr(25, 1), ":");
  EXPECT_EQ(run.out.substr(30), ".\n");
}

TEST(WholeProcess, TheRunnerSaysWhenTheScriptEndedWhileTheEditorWaited) {
  support::ScratchDir dir;
  const Finished waiting = RunScript("wait 10\nmove 300 200\n");
  EXPECT_EQ(waiting.exitCode, 124);
  EXPECT_NE(waiting.err.find("waiting for input"), std::string::npos) << waiting.err;
  EXPECT_EQ(waiting.out, "");

  const Finished bad = RunScript("wait 10\njump 3\n");
  EXPECT_EQ(bad.exitCode, 125);
  EXPECT_NE(bad.err.find("line 2"), std::string::npos) << bad.err;
}

}  // namespace
