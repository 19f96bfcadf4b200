// Text over a cleared box, and the keyboard flush.
#include "text/text_output.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/keyboard.h"
#include "machine/video.h"
#include "platform/graph.h"
#include "platform/runtime.h"
#include "support/scratch_dir.h"
#include "tests/program/editor_fixture.h"

namespace {

using editor_test::CountColor;

// Checks text output by its pixels on a screen filled with one ground color, and the keyboard
// flush by a scripted run of keys. The text tests call StartTextScreen first, then set their own
// fill, color or position, so they can see both what a call drew and which settings it gave back.
// The flush tests start a script before RunProgram and read the script's clock afterwards, which
// shows whether the program waited.
constexpr int kGround = 5;  // magenta, so that a cleared pixel shows

// Leaves kGround as the current fill, so a test that checks whether the fill is restored sets a
// different one first.
void StartTextScreen() {
  ASSERT_TRUE(editor_test::EnterGraphics());
  SetTextStyle(SmallFont, HorizDir, 4);
  SetFillStyle(SolidFill, kGround);
  Bar(0, 0, 639, 349);
}

TEST(ShowText, ClearsABoxOnePixelWiderAndTallerThanTheText) {
  support::ScratchDir dir;
  StartTextScreen();
  SetFillStyle(SolidFill, 9);  // the caller's own fill, which must come back
  SetColor(14);
  MoveTo(7, 9);
  const std::string text = "Exit? (Y/N) ";
  ShowText(20, 280, text);
  // Both edges belong to the box. Text of width w fills columns 20 to 20 + w - 1, so column 20 + w
  // is the extra one, and the same holds for the rows.
  const int right = 20 + TextWidth(text), bottom = 280 + TextHeight(text);
  ASSERT_GT(TextWidth(text), 20);

  EXPECT_TRUE(editor_test::OnlyColors(20, 280, right, bottom, 0, 14)) << "the box is cleared to black";
  EXPECT_GT(CountColor(20, 280, right, bottom, 14), 20) << "the text is drawn in the caller's color";
  EXPECT_GT(CountColor(20, 280, right, bottom, 0), 0);
  // Just outside the box nothing changed.
  for (int y = 279; y <= bottom + 1; ++y) {
    EXPECT_EQ(machine::PixelAt(0, 19, y), kGround);
    EXPECT_EQ(machine::PixelAt(0, right + 1, y), kGround);
  }
  for (int x = 19; x <= right + 1; ++x) {
    EXPECT_EQ(machine::PixelAt(0, x, 279), kGround);
    EXPECT_EQ(machine::PixelAt(0, x, bottom + 1), kGround);
  }

  FillSettingsType fill;
  GetFillSettings(fill);
  EXPECT_EQ(fill.pattern, SolidFill);
  EXPECT_EQ(fill.color, 9);
  EXPECT_EQ(GetColor(), 14);
  // ShowText takes its own coordinates, so the current position must still be the (7, 9) set above
  // and not the end of the text.
  EXPECT_EQ(GetX(), 7);
  EXPECT_EQ(GetY(), 9);
}

TEST(ShowText, AShorterTextLeavesTheTailOfALongerOne) {
  support::ScratchDir dir;
  StartTextScreen();
  SetColor(12);
  const std::string longer = "Clear Screen? (Y/N) ", shorter = "Exit? (Y/N) ";
  ShowText(20, 280, longer);
  const machine::PagePixels before = machine::video.pages[0];
  ShowText(20, 280, shorter);
  // The tail starts one column past the shorter text's box, whose right edge is still cleared, and
  // ends on the right edge of the longer one's box.
  const int tailStart = 20 + TextWidth(shorter) + 1, tailEnd = 20 + TextWidth(longer);
  ASSERT_LT(tailStart, tailEnd);
  // Makes sure the tail holds pixels of the longer text; on an empty tail the comparison below
  // would prove little.
  EXPECT_GT(CountColor(before, tailStart, 280, tailEnd, 280 + TextHeight(longer), 12), 0);
  for (int y = 280; y <= 280 + TextHeight(longer); ++y) {
    for (int x = tailStart; x <= tailEnd; ++x) {
      ASSERT_EQ(machine::PixelAt(0, x, y), before[y * machine::kScreenWidth + x]) << x << "," << y;
    }
  }
}

TEST(ShowText, InTheBackgroundColorItWipesTheSameText) {
  support::ScratchDir dir;
  StartTextScreen();
  SetColor(15);
  ShowText(20, 300, "_");
  ASSERT_GT(CountColor(20, 300, 20 + TextWidth("_"), 300 + TextHeight("_"), 15), 0);
  // The box is cleared to black before the text is drawn, so text in the background color leaves
  // nothing but black.
  SetColor(GetBkColor());
  ShowText(20, 300, "_");
  EXPECT_TRUE(editor_test::OnlyColors(20, 300, 20 + TextWidth("_"), 300 + TextHeight("_"), 0, 0));
}

TEST(ShowTextHere, DrawsAtTheCurrentPositionAndMovesPastTheText) {
  support::ScratchDir dir;
  StartTextScreen();
  SetFillStyle(SolidFill, 3);
  SetColor(14);
  MoveTo(20, 300);
  ShowTextHere("ab");
  // This column is both the extra one of the first box and the first one of the next text. The box
  // of ShowChar therefore joins on without a gap of ground color between them.
  const int afterText = 20 + TextWidth("ab");
  EXPECT_EQ(GetX(), afterText);
  EXPECT_EQ(GetY(), 300);
  EXPECT_TRUE(editor_test::OnlyColors(20, 300, afterText, 300 + TextHeight("ab"), 0, 14));
  EXPECT_EQ(machine::PixelAt(0, afterText + 1, 300), kGround);

  ShowChar('W');
  EXPECT_EQ(GetX(), afterText + TextWidth("W"));
  EXPECT_GT(CountColor(afterText, 300, afterText + TextWidth("W"), 300 + TextHeight("W"), 14), 0);
  FillSettingsType fill;
  GetFillSettings(fill);
  EXPECT_EQ(fill.color, 3);
  EXPECT_EQ(GetColor(), 14);
}

// FlushKeys runs inside RunProgram, as in the editor, so that the keyboard starts as for a new program.

TEST(FlushKeys, EmptiesTheBufferExtendedKeysWholeAndNeverWaits) {
  script::Script typed;
  // An extended key is read as two characters, a zero and then a scan code, so these five keys
  // amount to eight characters. Dropping only one for each key would leave scan codes behind.
  typed.Text("a").Key("F1").Key("Up").Text("b").Key("F10");
  script::Begin(typed);
  // Static locals can be used in a lambda that captures nothing. Both start with values that fail
  // the checks, so a program body that never ran would not pass.
  static bool waitingAfter = true;
  static int keysLeft = -1;
  const int code = RunProgram([] {
    FlushKeys(1);
    keysLeft = machine::KeysInBuffer();
    waitingAfter = KeyWaiting();  // a scan code left behind would still wait here
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(keysLeft, 0);
  EXPECT_FALSE(waitingAfter);
  EXPECT_EQ(script::Now(), 0u) << "no time passed: nothing was waited for";
}

TEST(FlushKeys, WithNothingWaitingReturnsAtOnce) {
  // With an empty script any wait for input would end the run with ScriptExhausted.
  script::Begin(script::Script());
  EXPECT_NO_THROW(RunProgram([] { FlushKeys(1); }));
  EXPECT_EQ(script::Now(), 0u);
}

TEST(FlushKeys, ModeTwoAlsoWaitsForOneMoreKey) {
  script::Script typed;
  // Only x and y are there at the start. z comes after the first wait and ends the flush; q comes
  // after the second, so ReadKeyChar has to wait for it in turn.
  typed.Text("xy").Wait(500).Text("z").Wait(500).Text("q");
  script::Begin(typed);
  static uint8_t next = 0;
  RunProgram([] {
    FlushKeys(2);
    next = ReadKeyChar();
  });
  EXPECT_EQ(next, 'q') << "x and y flushed, z waited for and dropped";
}

}  // namespace
