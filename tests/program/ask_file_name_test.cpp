// The name F1 and F2 ask for: how it is shown and typed, what a typed name becomes, and the names that
// cancel a command or are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/program/file_commands_fixture.h"

namespace {

using namespace file_commands_test;
namespace fs = std::filesystem;

TEST(AskFileName, PromptAndTypedNameAreYellow) {
  support::ScratchDir dir;
  for (const char* key : {"F1", "F2"}) {
    SCOPED_TRACE(key);
    const EditorRun run = RunEditor(Session().Key(key).Text("ab"));  // Enter never comes
    ASSERT_TRUE(run.StillRunning());
    EXPECT_TRUE(SamePromptArea(run.screen, PromptAreaWith({{kMessageY, "Enter file name : ", kPromptColor},
                                                           {kInputY, "ab", kPromptColor, true}},
                                                          true)));
  }
}

// Keys typed behind the Enter of a name go: they neither begin the name asked for next nor reach the
// command loop as a command.
TEST(AskFileName, KeysTypedAheadOfTheEndOfTheNameAreDiscarded) {
  support::ScratchDir dir;
  const Terrain loop = SampleTerrain(6);
  WriteBytes(dir.File("loop.trk"), TrackFile(loop));

  const EditorRun reload = RunEditor(Session().Key("F1").Text("missing\rab").AfterMessage().Name("loop"));
  EXPECT_TRUE(reload.StillRunning());
  EXPECT_EQ(reload.fileName, "loop.trk");
  EXPECT_EQ(reload.map, loop);
  EXPECT_EQ(CountBeeps(reload.outcome.tones), 1);

  const EditorRun saved = RunEditor(Session().Key("F2").Text("new\r").Key("F1").Text("loop\r"));
  EXPECT_TRUE(saved.StillRunning());
  EXPECT_EQ(saved.fileName, "new.trk");
  EXPECT_EQ(saved.map, Terrain{});
  EXPECT_EQ(ReadBytes(dir.File("new.trk")).size(), static_cast<std::size_t>(kNewTrackFileBytes));
  EXPECT_TRUE(SamePromptArea(saved.screen, PromptAreaWith({}))) << "no command runs after the save";
}

TEST(AskFileName, TurnsWhatIsTypedIntoATrackFileName) {
  struct Case {
    const char* typed;
    const char* fileName;
  };
  const Case cases[] = {
      {"my track.dat", "mytrack.trk"},
      {"LOOP.TRK", "LOOP.trk"},
      {" a b ", "ab.trk"},
      {"Track_1", "Track_1.trk"},
      {"x.y.z", "x.trk"},
      {"dir.v2/x", "dir.trk"},  // the first full stop cuts, wherever it stands
      {"sub/inner", "sub/inner.trk"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    support::ScratchDir dir;
    fs::create_directory(dir.File("dir.v2"));
    fs::create_directory(dir.File("sub"));
    const EditorRun run = RunEditor(Session().Save(c.typed));
    EXPECT_TRUE(run.StillRunning());
    EXPECT_EQ(run.fileName, c.fileName);
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"dir.v2", "sub", c.fileName}));
    EXPECT_EQ(support::ReadBytes(dir.File(c.fileName)).size(), static_cast<std::size_t>(kNewTrackFileBytes));
  }
}

// Nothing before the extension: the command ends, nothing is read or written, the screen is as before.
TEST(AskFileName, NoNameCancelsEitherCommand) {
  const char* const noNames[] = {"", "   ", ".hidden", ".", "../x", " .trk"};
  support::ScratchDir dir;
  const Terrain terrain = SampleTerrain(2);
  support::WriteBytes(dir.File(".trk"), TrackFile(terrain));  // a file that a cancelled name must not reach
  const EditorRun baseline = RunEditor(Session());
  for (const char* key : {"F1", "F2"}) {
    for (const char* typed : noNames) {
      SCOPED_TRACE(std::string(key) + " with \"" + typed + "\"");
      const EditorRun run = RunEditor(Session().Command(key, typed));
      EXPECT_TRUE(run.StillRunning());
      EXPECT_EQ(run.fileName, ".trk");
      EXPECT_EQ(run.map, Terrain{});
      EXPECT_TRUE(run.outcome.tones.empty());
      EXPECT_EQ(FilesIn(dir), (std::set<std::string>{".trk"}));
      EXPECT_TRUE(run.screen == baseline.screen) << "the prompt area is clear again";
    }
  }
  EXPECT_EQ(TerrainOf(support::ReadBytes(dir.File(".trk"))), terrain);
}

// The run time takes no more than 79 characters of a name; a longer one is refused rather than cut, so
// that no file of another name is written. A full input line of 76 characters is one too many.
TEST(AskFileName, NameTooLongForTheFileSystemIsRefused) {
  support::ScratchDir dir;
  const std::string longest(75, 'n');
  const EditorRun accepted = RunEditor(Session().Save(longest));
  EXPECT_EQ(FilesIn(dir), std::set<std::string>{longest + ".trk"});
  EXPECT_EQ(CountBeeps(accepted.outcome.tones), 0);

  fs::remove(dir.File(longest + ".trk"));
  const EditorRun refused = RunEditor(Session().Save(longest + "n").AfterMessage().Name(""));
  EXPECT_TRUE(refused.StillRunning());
  EXPECT_EQ(CountBeeps(refused.outcome.tones), 1);
  EXPECT_EQ(FilesIn(dir), std::set<std::string>{});
}

}  // namespace
