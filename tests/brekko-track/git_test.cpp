// brekko-track as git's view of track files, set up as the README says: every change shows, a track's
// terrain or the rest of its bytes, and a file that is no track never stops git.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/brekko-track/tool_fixture.h"

namespace track_tool_test {
namespace {

namespace fs = std::filesystem;

// git run in the current folder, with no one's settings but the repository's own.
Finished Git(std::vector<std::string> arguments) {
  std::vector<std::string> argv = {"GIT_CONFIG_GLOBAL=/dev/null",
                                   "GIT_CONFIG_NOSYSTEM=1",
                                   "GIT_PAGER=cat",
                                   "git",
                                   "-c",
                                   "user.name=Player",
                                   "-c",
                                   "user.email=player@localhost"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunProgramAt("/usr/bin/env", argv, "/dev/null", "../git-out.txt");
}

bool GitMissing() {
  support::ScratchDir dir;
  return Git({"--version"}).exitCode != 0;
}

// A repository of three commits: a track and a 100-byte file named as one, then a byte outside the
// track's terrain changed and the short file grown, then a cell of the terrain changed.
void MakeHistory() {
  ASSERT_EQ(Git({"init", "-q", "."}).exitCode, 0);
  support::WriteBytes(".gitattributes",
                      Bytes{'*', '.', 't', 'r', 'k', ' ', 'd', 'i', 'f', 'f', '=', 't', 'r', 'k', '\n'});
  Bytes track = TrackFile(SampleTerrain(1));
  support::WriteBytes("loop.trk", track);
  support::WriteBytes("short.trk", Bytes(100, 7));
  ASSERT_EQ(Git({"add", ".gitattributes", "loop.trk", "short.trk"}).exitCode, 0);
  ASSERT_EQ(Git({"commit", "-q", "-m", "first"}).exitCode, 0);
  track[10] ^= 0xFF;
  support::WriteBytes("loop.trk", track);
  support::WriteBytes("short.trk", Bytes(120, 7));
  ASSERT_EQ(Git({"commit", "-q", "-a", "-m", "outside"}).exitCode, 0);
  track[kTerrainStart + 31] = 9;
  support::WriteBytes("loop.trk", track);
}

TEST(TrackGit, WithTheTextConversionEveryChangeShowsAndGitEndsWell) {
  if (GitMissing()) GTEST_SKIP() << "git is not installed";
  support::ScratchDir dir;
  fs::create_directory("repo");
  fs::current_path("repo");
  MakeHistory();
  ASSERT_EQ(Git({"config", "diff.trk.textconv", ToolPath() + " textconv"}).exitCode, 0);

  const Finished log = Git({"log", "-p"});
  EXPECT_EQ(log.exitCode, 0) << log.err;
  EXPECT_NE(log.out.find("+not a track: 100 bytes, too short to hold a terrain"), std::string::npos)
      << log.out;
  EXPECT_NE(log.out.find("+not a track: 120 bytes, too short to hold a terrain"), std::string::npos)
      << log.out;
  EXPECT_NE(log.out.find("-rest of the file: 902 bytes, digest "), std::string::npos) << log.out;
  EXPECT_NE(log.out.find("+rest of the file: 902 bytes, digest "), std::string::npos) << log.out;

  const Finished diff = Git({"diff"});
  EXPECT_EQ(diff.exitCode, 0) << diff.err;
  Terrain changed = SampleTerrain(1);
  changed[31] = 9;
  const auto rowOne = [](const Terrain& terrain) {
    const std::string text = TextOf(terrain);
    const std::size_t begin = text.find('\n') + 1;
    return text.substr(begin, text.find('\n', begin) + 1 - begin);
  };
  EXPECT_NE(diff.out.find("\n-" + rowOne(SampleTerrain(1))), std::string::npos) << diff.out;
  EXPECT_NE(diff.out.find("\n+" + rowOne(changed)), std::string::npos) << diff.out;
}

TEST(TrackGit, WithTheDiffDriverEveryChangeShowsAndGitEndsWell) {
  if (GitMissing()) GTEST_SKIP() << "git is not installed";
  support::ScratchDir dir;
  fs::create_directory("repo");
  fs::current_path("repo");
  MakeHistory();
  ASSERT_EQ(Git({"config", "diff.trk.command", ToolPath() + " diff"}).exitCode, 0);

  const Finished outside = Git({"diff", "HEAD~1", "HEAD"});
  EXPECT_EQ(outside.exitCode, 0) << outside.err;
  EXPECT_NE(outside.out.find("loop.trk: 0 cells differ\noutside the terrain: 1 byte differs, at 10\n"),
            std::string::npos)
      << outside.out;
  EXPECT_NE(
      outside.out.find("short.trk: the old file is not a track: 100 bytes, too short to hold a terrain\n"
                       "short.trk: the new file is not a track: 120 bytes, too short to hold a terrain\n"),
      std::string::npos)
      << outside.out;

  const Finished log = Git({"log", "-p", "--ext-diff"});
  EXPECT_EQ(log.exitCode, 0) << log.err;
  EXPECT_NE(log.out.find("outside the terrain: 1 byte differs, at 10"), std::string::npos) << log.out;
  EXPECT_NE(log.out.find("short.trk: a new track"), std::string::npos) << log.out;

  const Finished cell = Git({"diff"});
  EXPECT_EQ(cell.exitCode, 0) << cell.err;
  EXPECT_NE(cell.out.find("loop.trk: 1 cell differs\n1 1: "), std::string::npos) << cell.out;
}

}  // namespace
}  // namespace track_tool_test
