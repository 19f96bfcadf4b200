// What the editor tells the machine about work that closing the window would lose.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "machine/machine.h"
#include "tests/program/file_commands_fixture.h"

namespace {

using namespace file_commands_test;

// The palette box of tile 1 and of tile 0, and the grid's first cell.
constexpr int kTile1X = 110, kTile1Y = 68, kTile0X = 70, kTile0Y = 68;
constexpr int kCellX = 205, kCellY = 30;

TEST(UnsavedWork, IsTrueExactlyWhileTheMapDiffersFromWhatWasLastLoadedSavedOrCleared) {
  struct Case {
    const char* what;
    std::function<void(script::Script&)> steps;
    bool unsaved;
  };
  // The first click makes the tile current, the second puts it in the cell. The cell is the same
  // at each call, so a second call paints over the first.
  const auto selectAndPaint = [](script::Script& s, int boxX, int boxY) {
    s.Move(boxX, boxY)
        .Click(script::Button::Left)
        .Wait(20)
        .Move(kCellX, kCellY)
        .Click(script::Button::Left)
        .Wait(20);
  };
  // The name goes in without its extension: "good" stands for the good.trk written below.
  const auto typed = [](script::Script& s, const char* key, const char* name) {
    s.Key(key).Wait(50).Text(name).Key("Enter").Wait(50);
  };
  const Case cases[] = {
      {"nothing done", [](script::Script&) {}, false},
      {"a cell painted", [&](script::Script& s) { selectAndPaint(s, kTile1X, kTile1Y); }, true},
      {"a cell painted back to what it held",
       [&](script::Script& s) {
         // The cell starts with tile 0, so tile 1 and then tile 0 leave the map as it began. A
         // flag that each paint merely set would stay true and fail here.
         selectAndPaint(s, kTile1X, kTile1Y);
         selectAndPaint(s, kTile0X, kTile0Y);
       },
       false},
      {"painted, then cleared with F4 and Y",
       [&](script::Script& s) {
         selectAndPaint(s, kTile1X, kTile1Y);
         s.Key("F4").Wait(50).Key("y").Wait(50);
       },
       false},
      {"painted, then F4 answered with N",
       [&](script::Script& s) {
         selectAndPaint(s, kTile1X, kTile1Y);
         s.Key("F4").Wait(50).Key("n").Wait(50);
       },
       true},
      {"painted, then saved with F2",
       [&](script::Script& s) {
         selectAndPaint(s, kTile1X, kTile1Y);
         typed(s, "F2", "saved");
         // The answer is read once the script runs out, so the save must be over by then.
         s.Wait(100);
       },
       false},
      {"painted, then a track loaded with F1",
       [&](script::Script& s) {
         selectAndPaint(s, kTile1X, kTile1Y);
         typed(s, "F1", "good");
       },
       false},
      {"painted, then F1 of a file it refuses, then cancelled",
       [&](script::Script& s) {
         selectAndPaint(s, kTile1X, kTile1Y);
         // short.trk has 1000 bytes and ends before the terrain does, so the painted map stays.
         // After the message the name is asked again, and Enter on an empty one cancels.
         typed(s, "F1", "short");
         s.Wait(kMessageMs).Key("Enter").Wait(50);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::ScratchDir dir;
    WriteBytes(dir.File("good.trk"), TrackFile(SampleTerrain(3)));
    WriteBytes(dir.File("short.trk"), PatternFile(1000, 1));
    script::Script events;
    events.Wait(kStartMs);
    c.steps(events);
    const script::Outcome outcome = script::Run(EditorMain, events);
    EXPECT_TRUE(outcome.scriptExhausted);
    // What the editor last told the machine outlives the run, so it is read here, before the next
    // case starts the editor anew.
    EXPECT_EQ(machine::UnsavedWork(), c.unsaved);
  }
}

}  // namespace
