// The editor as a whole on the script host: start-up and its failures, the command loop, the quit and
// clear questions, and the closing message.
#include "app/editor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/command_keys.h"
#include "app/editing_screen.h"
#include "app/prompt_area.h"
#include "app/terrain_map.h"
#include "app/tile_images.h"
#include "machine/memory.h"
#include "machine/video.h"
#include "platform/graph.h"
#include "platform/runtime.h"
#include "support/scratch_dir.h"
#include "tests/program/editor_fixture.h"
#include "tests/program/screen_expectations.h"

namespace {

using editor_test::CountColor;
using editor_test::OnlyColors;
using editor_test::RunEditor;
using script::Button;
using script::Script;

// Compared as the whole console line, so a change in the wording or spacing here must match the
// program exactly.
const std::string kMouseLine = "Unable to load mouse.  Load your mouse driver then reload this program.";
// Only the beginning of the line: each test that uses it appends the reason it expects, so the
// trailing space belongs to the text.
const std::string kGraphicsLine = "Graphics error!  Unable to enter EGA 640x350: ";

// The screen that start-up leaves, for comparing what a run left.
machine::PagePixels StartScreen() {
  // With an empty script the run stops at the editor's first wait for input past start-up, which
  // leaves the finished screen on page 0. The caller needs a live ScratchDir, since graphics mode
  // loads its driver file from the current directory.
  RunEditor(Script());
  return machine::video.pages[0];
}

// Counts cells that are not tile 0 in the global map that the last run left, so it must be called
// before another run replaces that map.
int PaintedCells() {
  int painted = 0;
  for (TileId cell : TerrainMap) painted += cell != 0;
  return painted;
}

// Selects tile 1 and paints one cell with it, then waits a little.
Script PaintOneCell() {
  // The first click falls in the palette box at (100,60), which selects tile 1. The second is at
  // column (250 - 201) / 13 = 3 and row (100 - 26) / 10 = 7, so byte 7 * 30 + 3 = 213 is painted.
  // The closing wait keeps keys that a caller appends apart from the click.
  Script events;
  events.Wait(100).Move(107, 65).Click(Button::Left);
  events.Wait(100).Move(250, 100).Click(Button::Left).Wait(100);
  return events;
}

// Draws the question as the prompt area should show it, over a cleared line, on page 0 as it is now,
// and tells whether that changed anything.
bool ShowsQuestion(const machine::PagePixels& screen, const std::string& question) {
  // Page 0 is overwritten here and the fill style and color change too, so a caller that still
  // needs the page must check it or copy it beforehand. The text comes out in the style that the
  // last run left set.
  machine::video.pages[0] = screen;
  SetFillStyle(SolidFill, 0);
  Bar(20, 265, 195, 349);
  SetColor(12);
  OutTextXY(20, 280, question);
  return machine::video.pages[0] == screen;
}

TEST(Editor, ConfirmedQuitWritesTheSixClosingLinesAndEndsWithZero) {
  for (const char* answer : {"y", "Y"}) {
    SCOPED_TRACE(answer);
    support::ScratchDir dir;
    // The wait between F3 and the answer matters: a key that arrives before the question is shown
    // does not answer it.
    const script::Outcome outcome = RunEditor(Script().Wait(100).Key("F3").Wait(100).Text(answer));
    EXPECT_EQ(outcome.exitCode, 0);
    // An assertion rather than an expectation, because the lines below index the console up to 5.
    ASSERT_EQ(outcome.console.size(), 6u);
    EXPECT_EQ(outcome.console[0], "Thank you for using Brekko Terrain Editor.");
    EXPECT_EQ(outcome.console[1], "If you find this program useful, a donation of $5 would be appreciated.");
    EXPECT_EQ(outcome.console[2], "Please send donations to:");
    // The last three lines are only required to hold something; their wording is not fixed by this
    // test.
    for (int line = 3; line < 6; ++line)
      EXPECT_FALSE(outcome.console[line].empty()) << "address line " << line;
    EXPECT_FALSE(script::DisplayOpen()) << "graphics mode is closed first";
    EXPECT_EQ(script::ConsoleText().back(), '\n') << "every line is ended";
  }
}

TEST(Editor, TheQuitQuestionShowsInLightRedAndNoLeavesItBlank) {
  support::ScratchDir dir;
  const machine::PagePixels start = StartScreen();
  script::Options options;
  // F3 comes at 100 ms and the answer at 200 ms, so a picture at 150 ms catches the question while
  // it waits.
  options.screenshotsAtMs = {150};
  const script::Outcome outcome = RunEditor(Script().Wait(100).Key("F3").Wait(100).Text("n"), options);
  ASSERT_TRUE(outcome.scriptExhausted) << "editing goes on";
  EXPECT_TRUE(outcome.console.empty());
  // This comparison has to come before ShowsQuestion, which draws on page 0.
  EXPECT_TRUE(machine::video.pages[0] == start) << "the prompt area is blank again and nothing else changed";
  ASSERT_EQ(outcome.screenshots.size(), 1u);
  const machine::PagePixels& asking = outcome.screenshots[0];
  EXPECT_GT(CountColor(asking, 20, 280, 195, 290, 12), 20);
  EXPECT_TRUE(ShowsQuestion(asking, "Exit? (Y/N) "));
}

TEST(Editor, TheClearQuestionClearsTheMapOnYesAndKeepsTheSelection) {
  support::ScratchDir dir;
  script::Options options;
  // The waits add up to F4 at 400 ms and Y at 500 ms, so 450 ms lies between question and answer.
  options.screenshotsAtMs = {450};
  Script events;
  events.Wait(100).Move(107, 95).Click(Button::Left);  // tile 4
  events.Wait(100).Move(250, 100).Click(Button::Left);
  // The right button paints as well, so two cells hold tile 4 when the question is asked.
  events.Wait(100).Move(400, 250).Click(Button::Right);
  events.Wait(100).Key("F4").Wait(100).Text("Y");
  const script::Outcome outcome = RunEditor(events, options);
  ASSERT_TRUE(outcome.scriptExhausted);
  ASSERT_EQ(outcome.screenshots.size(), 1u);
  // ShowsQuestion replaces page 0 with the screenshot. The final screen is kept here and put back
  // afterwards, as the pixel checks below read page 0.
  const machine::PagePixels after = machine::video.pages[0];
  EXPECT_TRUE(ShowsQuestion(outcome.screenshots[0], "Clear Screen? (Y/N) "));
  machine::video.pages[0] = after;

  EXPECT_EQ(PaintedCells(), 0);
  // The map in memory and its picture are separate, so an empty map alone would not show that the
  // grid was redrawn.
  for (int row = 0; row < 30; ++row) {
    for (int col = 0; col < 30; ++col) {
      ASSERT_EQ(screen_expectations::PictureMismatch(0, screen_expectations::CellX(col),
                                                     screen_expectations::CellY(row),
                                                     screen_expectations::kTilePictures[0]),
                "");
    }
  }
  // Selection index and tile number differ: box 5, with its corner at (100,90), holds tile 4. Its
  // top border runs from x 100 to 124, hence the 25 red pixels below.
  EXPECT_EQ(SelectedCell, 5);
  EXPECT_EQ(CurrentTile, 4);
  EXPECT_EQ(CountColor(100, 90, 124, 90, 4), 25) << "the highlight stays on the selected box";
  EXPECT_TRUE(OnlyColors(20, 265, 195, 349, 0, 0));
}

TEST(Editor, AnyOtherAnswerToTheClearQuestionKeepsTheMap) {
  support::ScratchDir dir;
  // Enter stands for a key that is neither yes nor no.
  const script::Outcome outcome = RunEditor(PaintOneCell().Key("F4").Wait(100).Key("Enter"));
  ASSERT_TRUE(outcome.scriptExhausted);
  EXPECT_EQ(PaintedCells(), 1);
  EXPECT_TRUE(OnlyColors(20, 265, 195, 349, 0, 0));
}

TEST(Editor, KeysThatAreNoCommandAreConsumedAndChangeNothing) {
  support::ScratchDir dir;
  // Taken before the run under test, because both runs draw on the same page 0.
  const machine::PagePixels start = StartScreen();
  // ";<=>" are the characters of the scan codes of F1 to F4: typed as ordinary keys they start nothing.
  Script keys;
  keys.Wait(100).Text("a;<=>Z").Key("Enter").Key("Esc").Key("Space");
  for (const char* name :
       {"F5", "F6", "F7", "F8", "F9", "F10", "Up", "Down", "Left", "Right", "Home", "Del"}) {
    keys.Wait(5).Key(name);
  }
  const script::Outcome outcome = RunEditor(keys);
  ASSERT_TRUE(outcome.scriptExhausted);
  EXPECT_EQ(script::EventsLeft(), 0u) << "every key was taken";
  EXPECT_TRUE(outcome.console.empty());
  EXPECT_TRUE(outcome.tones.empty());
  EXPECT_TRUE(machine::video.pages[0] == start) << "no question, no prompt, nothing drawn";
  // Still editing: a quit afterwards works at once.
  keys.Wait(100).Key("F3").Wait(100).Text("y");
  // This is a fresh run of the whole script with F3 and y added at its end, not a continuation of
  // the run above. Exit code 0 shows that the earlier keys left the command loop able to quit.
  EXPECT_EQ(RunEditor(keys).exitCode, 0);
}

TEST(Editor, AFunctionKeyAnsweringTheQuitQuestionMeansNoAndStartsNothing) {
  support::ScratchDir dir;
  // F4 as the answer is no; its scan code is then dropped as an ordinary key. Had it started the clear
  // question, the y after it would clear the painted cell.
  const script::Outcome outcome = RunEditor(PaintOneCell().Key("F3").Wait(100).Key("F4").Wait(100).Text("y"));
  ASSERT_TRUE(outcome.scriptExhausted) << "the editor did not quit";
  EXPECT_TRUE(outcome.console.empty());
  // The cell survives because the final y reaches the command loop as an ordinary key, not as the
  // answer to a clear question.
  EXPECT_EQ(PaintedCells(), 1);
  EXPECT_TRUE(OnlyColors(20, 265, 195, 349, 0, 0)) << "no question left on the screen";
}

TEST(Editor, AKeyTypedBeforeTheQuestionIsShownDoesNotAnswerIt) {
  support::ScratchDir dir;
  // Without a wait between them both keys arrive at 100 ms, so y is already typed when the
  // question comes up. Compare the quit test, where the same keys 100 ms apart end the program.
  const script::Outcome outcome = RunEditor(Script().Wait(100).Key("F3").Text("y"));
  ASSERT_TRUE(outcome.scriptExhausted) << "still waiting for the answer";
  EXPECT_TRUE(outcome.console.empty());
  EXPECT_TRUE(ShowsQuestion(machine::video.pages[0], "Exit? (Y/N) "));
}

TEST(Editor, KeysTypedDuringStartUpAreDiscarded) {
  support::ScratchDir dir;
  // At time 0 the keys arrive while the editor starts; F3 and y would otherwise quit.
  const script::Outcome outcome = RunEditor(Script().Key("F3").Text("y"));
  ASSERT_TRUE(outcome.scriptExhausted);
  EXPECT_TRUE(outcome.console.empty());
  EXPECT_TRUE(OnlyColors(20, 265, 195, 349, 0, 0)) << "no question was asked";
}

TEST(Editor, APressMadeWhileAQuestionWaitsActsOnceAfterItAtTheCursorThen) {
  struct Case {
    const char* key;
    const char* answer;
    int paintedBefore;  // cells painted before the question that are still there after it
  };
  // Answering n to F3 keeps the cell painted earlier, which makes 1 + 1 = 2 cells at the end.
  // Answering y to F4 clears it first, which makes 0 + 1 = 1.
  const Case cases[] = {{"F3", "n", 1}, {"F4", "y", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " answered " + c.answer);
    support::ScratchDir dir;
    Script events;
    events.Wait(100).Move(107, 65).Click(Button::Left);  // tile 1
    events.Wait(100).Move(500, 300).Click(Button::Left);
    events.Wait(100).Key(c.key);
    // Both clicks come while the question holds up the command loop, so no mouse pass runs between
    // them and they count as one press.
    events.Wait(100).Move(250, 100).Click(Button::Left).Click(Button::Left);
    // The cursor moves on before the answer, so the place of the press and the place where it acts
    // are different cells: byte 213 and byte 17 * 30 + 7 = 517.
    events.Wait(100).Move(300, 200);
    // The wait after the answer leaves time for a mouse pass to act on the stored press before the
    // script runs out.
    events.Wait(100).Text(c.answer).Wait(100);
    const script::Outcome outcome = RunEditor(events);
    ASSERT_TRUE(outcome.scriptExhausted);
    EXPECT_EQ(TerrainMap[(100 - 26) / 10 * 30 + (250 - 201) / 13], 0) << "not where the press was made";
    EXPECT_EQ(TerrainMap[(200 - 26) / 10 * 30 + (300 - 201) / 13], 1) << "where the cursor was when answered";
    EXPECT_EQ(PaintedCells(), c.paintedBefore + 1);
  }
}

TEST(Editor, WithoutTheDriverFileOneLineAndExitCodeOne) {
  // The argument false gives a directory without the driver file.
  support::ScratchDir dir(false);
  const script::Outcome outcome = RunEditor(Script());
  EXPECT_EQ(outcome.exitCode, 1);
  ASSERT_EQ(outcome.console.size(), 1u);
  EXPECT_EQ(outcome.console[0], kGraphicsLine + "Device driver file not found (EGAVGA.BGI)");
  // Checks the raw text as well, so that nothing is printed besides the one line and its line end.
  EXPECT_EQ(script::ConsoleText(), outcome.console[0] + "\n");
}

TEST(Editor, WithoutTheFontFileTheEditorRunsWithTheBuiltInFontAndSaysNothing) {
  support::ScratchDir dir;
  std::filesystem::remove(dir.File("LITT.CHR"));
  const script::Outcome outcome = RunEditor(Script().Wait(100).Key("F3").Wait(100).Text("y"));
  EXPECT_EQ(outcome.exitCode, 0);
  EXPECT_EQ(outcome.console.size(), 6u) << "the closing lines and nothing else";
  // Copied before EnterGraphics below, which switches the machine on anew and would lose the
  // editor's screen.
  const machine::PagePixels screen = machine::video.pages[0];

  // The help line as the built-in 8 x 8 font draws it.
  ASSERT_TRUE(editor_test::EnterGraphics());
  // Asks for the missing font on purpose: the request fails, and the text that follows is drawn in
  // the built-in font.
  SetTextStyle(SmallFont, HorizDir, 4);
  EXPECT_EQ(GraphResult(), grFontNotFound);
  SetColor(15);
  OutTextXY(20, 210, "F1-Load Terrain");
  const int right = 20 + TextWidth("F1-Load Terrain");
  // 15 characters of 8 pixels each end at x 140. The loop below also takes in column 140 itself,
  // one past the text, so a wider line in the editor would show up.
  EXPECT_EQ(right, 20 + 15 * 8);
  for (int y = 210; y < 218; ++y) {
    for (int x = 20; x <= right; ++x) {
      ASSERT_EQ(screen[y * machine::kScreenWidth + x], machine::PixelAt(0, x, y)) << x << "," << y;
    }
  }
}

TEST(Editor, WithoutADisplayOneLineAndExitCodeOne) {
  support::ScratchDir dir;
  script::Options options;
  // The driver file is present here, so the failure comes from the hardware and the reason in the
  // message differs from that of the missing file.
  options.display = false;
  const script::Outcome outcome = RunEditor(Script(), options);
  EXPECT_EQ(outcome.exitCode, 1);
  ASSERT_EQ(outcome.console.size(), 1u);
  EXPECT_EQ(outcome.console[0], kGraphicsLine + "Graphics hardware not detected");
}

TEST(Editor, WithoutAMouseDriverTheScreenIsDrawnThenOneLineAndExitCodeOne) {
  support::ScratchDir dir;
  script::Options options;
  options.machine.mouseDriverInstalled = false;
  // The script would quit with code 0 and six closing lines if the command loop were reached; code
  // 1 and a single line show that it was not.
  const script::Outcome outcome = RunEditor(Script().Wait(100).Key("F3").Wait(100).Text("y"), options);
  EXPECT_EQ(outcome.exitCode, 1);
  ASSERT_EQ(outcome.console.size(), 1u);
  EXPECT_EQ(outcome.console[0], kMouseLine);
  EXPECT_FALSE(script::DisplayOpen());
  // Video memory keeps what the editor drew before graphics mode was closed: the grid and palette, the
  // software cursor at the top-left corner, and not yet the map.
  EXPECT_EQ(CountColor(199, 24, 591, 24, 15), 393);
  // Box 0 is selected at start-up and would have a red border once the highlight is drawn; all 25
  // pixels of its top edge are still white.
  EXPECT_EQ(CountColor(60, 60, 84, 60, 15), 25) << "no highlight yet";
  EXPECT_EQ(screen_expectations::PictureMismatch(0, 0, 0, screen_expectations::kArrow), "");
  EXPECT_EQ(CountColor(201, 26, 590, 325, 2), 0) << "the map is drawn only once the mouse is there";
}

// The memory that start-up takes before the software cursor asks for its two blocks.
std::size_t MemoryBeforeTheCursor() {
  // The same setting as in the cases of the test below, so that the figure measured here fits
  // their runs.
  script::Options options;
  options.machine.mouseDriverInstalled = false;
  // Zero marks a failed start; the caller asserts a figure above zero before it relies on it.
  if (!editor_test::EnterGraphics(options)) return 0;
  DrawEditingScreen();
  // The machine was given its default amount of memory, so what is no longer available is what
  // graphics mode and the drawn screen took. If start-up takes more memory before the cursor, that
  // step has to be repeated here.
  return machine::kDefaultMemoryBytes - machine::MemoryAvailable();
}

TEST(Editor, TheSoftwareCursorsMemoryFailureIsReportedWithExitCodeOne) {
  support::ScratchDir dir;
  const std::size_t used = MemoryBeforeTheCursor();
  ASSERT_GT(used, 0u);
  // Each block is 78 bytes, handed out as 80: one fits, the second does not.
  struct Case {
    std::size_t spare;
    std::vector<std::string> lines;
  };
  // With 0 bytes spare the first block fails. With 80 the first fits and nothing is left for the
  // second; with 159 only 79 are left, one too few. With 160 both fit, and start-up gets as far as
  // reporting the missing mouse driver.
  const Case cases[] = {
      {0, {"Not enough memory for program."}},
      {80, {"Not enough memory for program."}},
      {159, {"Not enough memory for program."}},
      {160, {kMouseLine}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.spare) + " bytes spare");
    script::Options options;
    options.machine.mouseDriverInstalled = false;
    // Leaves exactly the spare bytes at the moment the cursor asks for its first block.
    options.machine.memoryBytes = used + c.spare;
    const script::Outcome outcome = RunEditor(Script(), options);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.console, c.lines);
    EXPECT_FALSE(script::DisplayOpen());
  }
}

TEST(Editor, PollFunctionKeyGivesScanCodesOfExtendedKeysOnly) {
  script::Script keys;
  // Extended and ordinary keys alternate, so a call that took too much or too little of a key
  // would shift the results after it.
  keys.Key("F2").Text("x").Key("F12").Key("Enter");
  script::Begin(keys);
  // Static, because the lambda captures nothing and can still reach it. It is cleared below, since
  // it would keep its contents if the test ran again in the same process.
  static std::vector<int> polled;
  polled.clear();
  RunProgram([] {
    for (int i = 0; i < 4; ++i) polled.push_back(PollFunctionKey());
  });
  // One result per key: F2 gives 60 and F12 gives 134, while x and Enter are taken from the
  // keyboard and give 0.
  EXPECT_EQ(polled, (std::vector<int>{60, 0, 134, 0}));
}

TEST(Editor, ClearPromptAreaBlanksItAndLeavesTheFillBlack) {
  support::ScratchDir dir;
  ASSERT_TRUE(editor_test::EnterGraphics());
  // The whole screen is filled with color 14 first, so that a pixel cleared outside the area can
  // be told from one left alone.
  SetFillStyle(SolidFill, 14);
  Bar(0, 0, 639, 349);
  ClearPromptArea();
  EXPECT_TRUE(OnlyColors(20, 265, 195, 349, 0, 0));
  // The columns and the row just outside the area must keep all their pixels: 349 - 265 + 1 = 85
  // down each side and 195 - 20 + 1 = 176 along the top. Row 349 is the last of the screen, so
  // there is nothing below to check.
  EXPECT_EQ(CountColor(19, 265, 19, 349, 14), 85);
  EXPECT_EQ(CountColor(196, 265, 196, 349, 14), 85);
  EXPECT_EQ(CountColor(20, 264, 195, 264, 14), 176);
  FillSettingsType fill;
  // The fill was color 14 before the call, so black here is the setting that ClearPromptArea left
  // behind.
  GetFillSettings(fill);
  EXPECT_EQ(fill.pattern, SolidFill);
  EXPECT_EQ(fill.color, 0);
}

}  // namespace
