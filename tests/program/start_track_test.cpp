// A track named on the command line, loaded as the editor starts as F1 would load it.
#include <gtest/gtest.h>

#include <string>

#include "app/editor.h"
#include "tests/program/file_commands_fixture.h"

namespace {

using namespace file_commands_test;

class StartTrack : public ::testing::Test {
 protected:
  void TearDown() override { StartTrackFile.clear(); }
  support::ScratchDir dir;
};

TEST_F(StartTrack, ARealTrackIsLoadedBeforeTheFirstKey) {
  const Terrain terrain = SampleTerrain(4);
  const Bytes file = TrackFile(terrain);
  WriteBytes(dir.File("circuit.trk"), file);
  StartTrackFile = "circuit.trk";
  const EditorRun run = RunEditor(Session());
  EXPECT_TRUE(run.StillRunning());
  EXPECT_EQ(run.map, terrain);
  EXPECT_EQ(CountBeeps(run.outcome.tones), 0);
  EXPECT_EQ(ReadBytes(dir.File("circuit.trk")), file);
  EXPECT_FALSE(machine::UnsavedWork());
}

// A file F1 would refuse is refused the same way, once: the message, an empty map, and the editor goes on
// to take commands (here F1 of a good file).
TEST_F(StartTrack, AFileF1WouldRefuseShowsInvalidFileAndTheEditorGoesOn) {
  const Terrain terrain = SampleTerrain(2);
  WriteBytes(dir.File("good.trk"), TrackFile(terrain));
  WriteBytes(dir.File("short.trk"), PatternFile(1000, 1));
  for (const std::string name : {"short.trk", "missing.trk"}) {
    SCOPED_TRACE(name);
    StartTrackFile = name;
    const Session session = Session().Wait(kMessageMs).Load("good");
    const EditorRun run = RunEditor(session, {kStartMs + 1000});
    EXPECT_TRUE(run.StillRunning());
    EXPECT_EQ(CountBeeps(run.outcome.tones), 1);
    ASSERT_EQ(run.outcome.screenshots.size(), 1u);
    EXPECT_TRUE(PromptAreaShows(run.outcome.screenshots[0], "Invalid file!", kErrorColor));
    EXPECT_EQ(run.map, terrain);
  }
}

}  // namespace
