// The line editor, run on the script host: what it stores, what it leaves on the screen, when it beeps.
#include "text/line_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hosts/headless/script_run.h"
#include "machine/video.h"
#include "platform/graph.h"
#include "platform/runtime.h"
#include "support/scratch_dir.h"
#include "text/text_output.h"

namespace {

constexpr int16_t kLineX = 20;
constexpr int16_t kLineY = 300;
constexpr int16_t kEchoColor = 14;
constexpr int kLimitFromX20 = 76;  // (639 - 20) div 8 - 1 with the small font's "M" 8 pixels wide

// Runs body as a program on the script host, so that the run time starts as for the editor.
void RunRoutine(const script::Script& keys, std::function<void()> body) {
  static std::function<void()> routine;
  routine = std::move(body);
  script::Begin(keys);
  RunProgram([] { routine(); });
}

// The editor's screen set-up: the graphics mode, the small font, the echo color.
void EnterGraphics() {
  int16_t driver = EGAVGA_DRIVER, mode = EGAHi;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
  SetTextStyle(SmallFont, HorizDir, 4);
  SetColor(kEchoColor);
}

struct LineOutcome {
  std::string text;
  std::optional<bool> result;  // none: still reading keys when the script ended
  int16_t endX = 0;
  int16_t colorAfter = 0;
  machine::PagePixels screen{};
  std::vector<script::Tone> tones;
};

LineOutcome TypeLine(const script::Script& keys, int16_t startX = kLineX,
                     const std::function<void()>& drawBefore = {}) {
  LineOutcome out;
  RunRoutine(keys, [&] {
    EnterGraphics();
    if (drawBefore) drawBefore();
    MoveTo(startX, kLineY);
    try {
      out.result = ReadLine(out.text);
    } catch (const script::ScriptExhausted&) {
    }
    out.endX = GetX();
    out.colorAfter = GetColor();
    out.screen = machine::video.pages[0];
  });
  out.tones = script::Tones();
  return out;
}

struct Picture {
  machine::PagePixels screen{};
  int16_t endX = 0;
};

// The line as it should look: the characters echoed one by one from a black screen, and the cursor
// behind them when it shows.
Picture ExpectedLine(const std::string& text, bool cursor, int16_t startX = kLineX) {
  Picture picture;
  RunRoutine(script::Script(), [&] {
    EnterGraphics();
    MoveTo(startX, kLineY);
    for (char c : text) ShowChar(c);
    picture.endX = GetX();
    if (cursor) ShowText(GetX(), GetY(), "_");
    picture.screen = machine::video.pages[0];
  });
  return picture;
}

int CountFullLineBeeps(const std::vector<script::Tone>& tones) {
  int beeps = 0;
  for (const auto& tone : tones) {
    EXPECT_EQ(tone.hz, 220);
    EXPECT_EQ(tone.durationMs, 200u);
    ++beeps;
  }
  return beeps;
}

std::string Repeat(char c, int n) {
  return std::string(static_cast<std::size_t>(n), c);
}

TEST(ReadLine, EditsTheLineAsTyped) {
  struct Case {
    const char* what;
    script::Script keys;
    std::string text;
    std::optional<bool> result;
    bool cursorShown;
    int beeps;
  };
  const std::string full = Repeat('a', kLimitFromX20);
  const Case cases[] = {
      {"a, b, c, two Backspaces, Enter",
       script::Script().Text("abc").Key("Backspace").Key("Backspace").Key("Enter"), "a", true, false, 0},
      {"a Backspace wipes its own width", script::Script().Text("Wil").Key("Backspace"), "Wi", std::nullopt,
       true, 0},
      {"Backspace on an empty line", script::Script().Key("Backspace"), "", std::nullopt, true, 0},
      {"Backspace on an empty line, then Enter", script::Script().Key("Backspace").Key("Enter"), "", false,
       false, 0},
      {"Enter on an empty line", script::Script().Key("Enter"), "", false, false, 0},
      {"everything typed is taken away again",
       script::Script().Text("ab").Key("Backspace").Key("Backspace").Key("Enter"), "", false, false, 0},
      {"Escape and F1 are stored as characters", script::Script().Key("Esc").Key("F1"),
       std::string("\x1b\0;", 3), std::nullopt, true, 0},
      {"Escape and F1, then Enter", script::Script().Key("Esc").Key("F1").Key("Enter"),
       std::string("\x1b\0;", 3), true, false, 0},
      {"spaces and full stops are kept", script::Script().Text("my track.dat").Key("Enter"), "my track.dat",
       true, false, 0},
      {"a full line shows no cursor", script::Script().Text(full), full, std::nullopt, false, 0},
      {"a byte past the full line beeps and is lost", script::Script().Text(full + "xy").Key("F1"), full,
       std::nullopt, false, 4},
      {"a Backspace on a full line brings the cursor back",
       script::Script().Text(full + "x").Key("Backspace"), full.substr(1), std::nullopt, true, 1},
      {"Enter on a full line", script::Script().Text(full + "x").Key("Enter"), full, true, false, 1},
  };
  support::ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LineOutcome got = TypeLine(c.keys);
    EXPECT_EQ(got.text, c.text);
    EXPECT_EQ(got.result, c.result);
    EXPECT_EQ(got.colorAfter, kEchoColor);
    EXPECT_EQ(CountFullLineBeeps(got.tones), c.beeps);
    const Picture expected = ExpectedLine(c.text, c.cursorShown);
    EXPECT_EQ(got.endX, expected.endX) << "the current position stands just behind the last character";
    EXPECT_TRUE(got.screen == expected.screen)
        << "the screen shows exactly the line" << (c.cursorShown ? " and the cursor" : "");
  }
}

// Enter wipes the cursor's place behind the line, also on a full line, where no cursor shows: over a
// white band, the box of "_" behind the last character turns black and the band beyond it stays.
TEST(ReadLine, EnterWipesTheCursorsPlaceEvenOnAFullLine) {
  constexpr int16_t kBandColor = 15;
  const auto drawBand = [] {
    SetFillStyle(SolidFill, kBandColor);
    Bar(0, kLineY - 4, 639, kLineY + 20);
  };
  const std::string full = Repeat('a', kLimitFromX20);
  for (const std::string& typed : {std::string("ab"), full}) {
    SCOPED_TRACE(typed.size() == full.size() ? "a full line" : "a line with room");
    support::ScratchDir dir;
    int16_t cursorWidth = 0, cursorHeight = 0;
    const LineOutcome got = TypeLine(script::Script().Text(typed).Key("Enter"), kLineX, [&] {
      drawBand();
      cursorWidth = TextWidth("_");
      cursorHeight = TextHeight("_");
    });
    ASSERT_EQ(got.result, true);
    ASSERT_GT(cursorWidth, 0);
    const auto pixel = [&](int x, int y) { return got.screen[y * machine::kScreenWidth + x]; };
    for (int y = kLineY; y <= kLineY + cursorHeight; ++y) {
      for (int x = got.endX; x <= got.endX + cursorWidth; ++x) ASSERT_EQ(pixel(x, y), 0) << x << "," << y;
    }
    EXPECT_EQ(pixel(got.endX + cursorWidth + 1, kLineY), kBandColor);
  }
}

// The line holds as many characters as fit between the start and the screen's right edge, less one "M".
TEST(ReadLine, LimitFollowsTheStartOfTheLine) {
  struct Case {
    int16_t startX;
    int limit;
  };
  const Case cases[] = {{kLineX, kLimitFromX20}, {600, 3}, {623, 1}};
  support::ScratchDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE("from x = " + std::to_string(c.startX));
    const LineOutcome got = TypeLine(script::Script().Text(Repeat('m', c.limit + 1)).Key("Enter"), c.startX);
    EXPECT_EQ(got.text, Repeat('m', c.limit));
    EXPECT_EQ(got.result, true);
    EXPECT_EQ(CountFullLineBeeps(got.tones), 1);
  }
}

TEST(ReadLine, NoRoomOnTheLineReturnsAtOnce) {
  support::ScratchDir dir;
  for (const int16_t startX : {int16_t{624}, int16_t{639}, int16_t{700}}) {
    SCOPED_TRACE("from x = " + std::to_string(startX));
    std::string text = "old";
    std::optional<bool> result;
    uint8_t keyAfter = 0;
    bool screenBlack = false;
    RunRoutine(script::Script().Text("a"), [&] {
      EnterGraphics();
      MoveTo(startX, kLineY);
      result = ReadLine(text);
      screenBlack = machine::video.pages[0] == machine::PagePixels{};
      keyAfter = ReadKeyChar();  // the key was not read
    });
    EXPECT_EQ(result, false);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(screenBlack) << "nothing is drawn";
    EXPECT_EQ(keyAfter, 'a');
    EXPECT_TRUE(script::Tones().empty());
  }
}

// The caller's string takes at most 255 characters, however narrow the font: from x = 0 the formula
// gives more than 255 once "M" is at most 2 pixels wide, as in the small font at its smallest size.
TEST(ReadLine, LimitIsHeldAt255) {
  constexpr uint16_t kSmallestSize = 1;
  support::ScratchDir dir;
  std::string text;
  int16_t widest = 0;
  RunRoutine(script::Script().Text(Repeat('i', 256)).Key("F1"), [&] {
    EnterGraphics();
    SetTextStyle(SmallFont, HorizDir, kSmallestSize);
    widest = TextWidth("M");
    if (widest <= 0 || widest > 2) return;
    MoveTo(0, kLineY);
    try {
      ReadLine(text);
    } catch (const script::ScriptExhausted&) {
    }
  });
  if (widest <= 0 || widest > 2) GTEST_SKIP() << "\"M\" is " << widest << " pixels wide at the smallest size";
  EXPECT_EQ(text, Repeat('i', 255));
  EXPECT_EQ(CountFullLineBeeps(script::Tones()), 3) << "the 256th i and both bytes of F1";
}

}  // namespace
