// What a typed name becomes, and the names that cancel a command.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/program/file_commands_fixture.h"

namespace {

using namespace track_files_test;
namespace fs = std::filesystem;

// Everything in the folder (recursively) but the driver and the font.
std::set<std::string> FilesIn(const support::ScratchDir& dir) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
    const std::string name = fs::relative(entry.path(), dir.Path()).string();
    if (name != "EGAVGA.BGI" && name != "LITT.CHR") files.insert(name);
  }
  return files;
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

// Track files from DOS are named in capitals. F1 and F2 find TRACK05.TRK whatever the case typed; F2
// asks to rewrite it and writes into it, making no second file. With two candidates and no exact
// match, the name is used as typed: F1 finds nothing, F2 makes a new file.
TEST(TrackFiles, NamesAreFoundWhateverTheCaseOfTheirLetters) {
  const Terrain old = SampleTerrain(10);
  const Terrain painted = SampleTerrain(11);
  const char* const typedNames[] = {"track05", "TRACK05", "Track05.dat", "sub/track05"};
  for (const char* typed : typedNames) {
    SCOPED_TRACE(typed);
    support::ScratchDir dir;
    fs::create_directory(dir.File("SUB"));
    support::WriteBytes(dir.File("TRACK05.TRK"), TrackFile(old));
    support::WriteBytes(dir.File("SUB/TRACK05.TRK"), TrackFile(old));
    support::WriteBytes(dir.File("source.trk"), TrackFile(painted));
    const std::string found = std::string(typed).starts_with("sub/") ? "SUB/TRACK05.TRK" : "TRACK05.TRK";

    const EditorRun loaded = RunEditor(Session().Load(typed));
    EXPECT_EQ(loaded.map, old);
    EXPECT_EQ(CountBeeps(loaded.outcome.tones), 0);

    const EditorRun asked = RunEditor(Session().Load("source").Save(typed));
    EXPECT_TRUE(PromptAreaShows(asked.screen, "Rewrite file? (Y/N)", kPromptColor));
    RunEditor(Session().Load("source").Save(typed).Key("y"));
    EXPECT_EQ(TerrainOf(support::ReadBytes(dir.File(found))), painted);
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"SUB", "SUB/TRACK05.TRK", "TRACK05.TRK", "source.trk"}));
  }

  support::ScratchDir dir;
  support::WriteBytes(dir.File("a.TRK"), TrackFile(old));
  support::WriteBytes(dir.File("A.trk"), TrackFile(old));
  const EditorRun notFound = RunEditor(Session().Load("a").AfterMessage().Name(""));
  EXPECT_EQ(CountBeeps(notFound.outcome.tones), 1) << "Invalid file!";
  EXPECT_EQ(notFound.map, Terrain{});
  RunEditor(Session().Save("a"));
  EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"A.trk", "a.TRK", "a.trk"}));
  EXPECT_EQ(support::ReadBytes(dir.File("a.TRK")), TrackFile(old));
}

}  // namespace
