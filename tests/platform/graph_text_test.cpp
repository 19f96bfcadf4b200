// Text: the stroked font's metrics and glyphs, the placeholder, the current position, and the built-in
// 8 x 8 font that stands in when the font file cannot be used.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "graph_fixture.h"
#include "machine/memory.h"

namespace {

using graph_test::CountColor;
using graph_test::GraphTest;
using graph_test::Picture;

// The count constructor makes byte 0 a string of one character; built from a C string it would be
// empty and draw nothing.
std::string Char(int byte) {
  return std::string(1, static_cast<char>(byte));
}

// Draws one character at (x, y) on a black page 0 and checks that its pixels lie inside the box from
// (x, y) to (x + TextWidth, y + TextHeight). Returns the picture of the box.
std::vector<std::string> DrawInBox(int byte, int x = 100, int y = 100) {
  // The page must be black first, because the check compares the pixels of color 15 in the box
  // with those on the whole page. The current color must therefore be 15.
  graph_test::FillPage(0, 0);
  const std::string text = Char(byte);
  OutTextXY(x, y, text);
  const int w = TextWidth(text), h = TextHeight(text);
  EXPECT_EQ(CountColor(15, x, y, x + w, y + h), CountColor(15)) << "byte " << byte << " leaves its box";
  // Both bounds are inclusive, so the picture has one column and one row more than the measured
  // size, the same area a Bar over those corners covers.
  return Picture(x, y, x + w, y + h);
}

// Draws all 256 byte values one by one. A space must leave the page black, bytes 33 to 126 must
// each give a picture of their own, and the remaining bytes must all give the same picture as byte
// 1. The current font must already be selected, and font only labels the failure messages.
void ExpectEveryByteInItsBoxAndVisible(const char* font) {
  std::map<std::vector<std::string>, int> seen;
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_GT(TextWidth(Char(byte)), 0) << font << " byte " << byte;
    const auto picture = DrawInBox(byte);
    if (byte == ' ') {
      EXPECT_EQ(CountColor(15), 0) << font;
      continue;
    }
    EXPECT_GT(CountColor(15), 0) << font << " byte " << byte << " shows nothing";
    const bool printable = byte > ' ' && byte < 127;
    if (printable) {
      // emplace keeps the entry already there when the picture is known, so the message can name
      // both characters that look alike.
      auto [it, fresh] = seen.emplace(picture, byte);
      EXPECT_TRUE(fresh) << font << ": '" << Char(byte) << "' looks like '" << Char(it->second) << "'";
    } else {
      // This call clears and redraws the page, so the count of lit pixels has to be taken before
      // it.
      EXPECT_EQ(picture, DrawInBox(1)) << font << " byte " << byte << ": one placeholder for every such byte";
      // Bytes below 32 come before any printable one, when the map is still empty. Bytes from 127
      // on are compared with all 94 printable pictures, and since every placeholder equals that of
      // byte 1, the result holds for the low bytes too.
      EXPECT_FALSE(seen.count(picture)) << font << ": the placeholder looks like a character";
    }
  }
}

// Selects the stroked font at size 4 for every test. The fatal assertion in SetUp keeps a test
// body from running, and from measuring the wrong font, when the font did not load.
class SmallFontTest : public GraphTest {
 protected:
  void SetUp() override {
    GraphTest::SetUp();
    SetTextStyle(SmallFont, HorizDir, 4);
    ASSERT_EQ(GraphResult(), grOk);
  }
};

TEST_F(SmallFontTest, AtSizeFourMIsEightWideAndTextEightHigh) {
  EXPECT_EQ(TextWidth("M"), 8);
  EXPECT_EQ(TextHeight("M"), 8);
  EXPECT_EQ(TextHeight("gjpqy_"), 8);
  EXPECT_EQ(TextWidth(""), 0);
  EXPECT_EQ(TextWidth("MM"), 16);
  EXPECT_LT(TextWidth("i"), TextWidth("m")) << "a proportional font";
  // Widths must simply add up, with no kerning or gap where two strings meet, so a prompt and the
  // text typed after it can be measured apart. The pairs include a trailing space and a lone
  // underscore.
  const std::string words[] = {"Exit? (Y/N) ", "Creating file...", "my track.dat", "_"};
  for (const auto& a : words)
    for (const auto& b : words) EXPECT_EQ(TextWidth(a + b), TextWidth(a) + TextWidth(b)) << a << "|" << b;
  for (int byte = 32; byte < 127; ++byte) EXPECT_LE(TextWidth(Char(byte)), 8) << "no glyph wider than M";
}

TEST_F(SmallFontTest, EveryGlyphLiesInItsBoxAndEveryOtherByteShowsAPlaceholder) {
  ExpectEveryByteInItsBoxAndVisible("small font");
}

TEST_F(SmallFontTest, ABarOverTheMeasuredBoxWipesTheText) {
  const std::string text = "Enter file name: gjpqy_|{}";
  SetColor(14);
  OutTextXY(20, 280, text);
  EXPECT_GT(CountColor(14), 0);
  SetFillStyle(SolidFill, 0);
  // The bar runs to the inclusive corner given by the measured size. Descenders, the bar character
  // and braces are in the text because they are likely to reach the box's lowest rows.
  Bar(20, 280, 20 + TextWidth(text), 280 + TextHeight(text));
  EXPECT_EQ(CountColor(14), 0);
}

TEST_F(SmallFontTest, DrawnInTheCurrentColorRelativeToTheViewportAndClipped) {
  // The viewport is 8 columns by 4 rows. M fills its width, so W would start at column 108, wholly
  // past the right edge, and the lower half of M is cut too.
  SetViewPort(100, 50, 107, 53, true);
  SetColor(12);
  OutTextXY(0, 0, "MW");
  EXPECT_GT(CountColor(12), 0);
  EXPECT_EQ(CountColor(12, 100, 50, 107, 53), CountColor(12)) << "only inside the viewport";
  EXPECT_EQ(CountColor(15), 0);

  SetViewPort(0, 0, 639, 349, true);
  graph_test::FillPage(0, 0);
  SetColor(15);
  // From (636,345) only 4 columns and 5 rows remain on the screen, while the text is 32 wide and 8
  // high.
  OutTextXY(636, 345, "MMMM");  // over the right and the bottom edge
  EXPECT_EQ(CountColor(15, 0, 0, 635, 349), 0) << "nothing wrapped to the left";
  EXPECT_GT(CountColor(15), 0);
}

TEST_F(SmallFontTest, OutTextMovesTheCurrentPositionAndOutTextXYDoesNot) {
  MoveTo(20, 300);
  OutText("ab");
  EXPECT_EQ(GetX(), 20 + TextWidth("ab"));
  EXPECT_EQ(GetY(), 300);
  // Kept before the other text is drawn, then compared with the same string drawn at explicit
  // coordinates on a cleared page.
  const auto drawn = Picture(20, 300, 20 + TextWidth("ab"), 308);
  OutTextXY(5, 5, "xyz");
  EXPECT_EQ(GetX(), 20 + TextWidth("ab"));
  graph_test::FillPage(0, 0);
  OutTextXY(20, 300, "ab");
  EXPECT_EQ(Picture(20, 300, 20 + TextWidth("ab"), 308), drawn) << "OutText draws at the current position";

  SetViewPort(50, 60, 300, 200, true);
  graph_test::FillPage(0, 0);
  MoveTo(10, 10);
  OutText("M");
  // The position started at 10 and M is 8 wide. On the screen the glyph starts at (50 + 10, 60 +
  // 10), hence the box from (60,70) to (68,78) below.
  EXPECT_EQ(GetX(), 18);
  EXPECT_GT(CountColor(15, 60, 70, 68, 78), 0) << "the current position is relative to the viewport";
  EXPECT_EQ(CountColor(15, 60, 70, 68, 78), CountColor(15));
}

// Measures are those of size 4 times size / 4: M is 8 * 8 / 4 = 16 wide at size 8 and 4 wide at
// size 2, so MM is 8.
TEST_F(SmallFontTest, LargerSizesScaleFromSizeFour) {
  SetTextStyle(SmallFont, HorizDir, 8);
  EXPECT_EQ(TextWidth("M"), 16);
  EXPECT_EQ(TextHeight("M"), 16);
  SetTextStyle(SmallFont, HorizDir, 2);
  EXPECT_EQ(TextWidth("MM"), 8);
  EXPECT_EQ(TextHeight("M"), 4);
  EXPECT_EQ(GraphResult(), grOk);
}

TEST_F(SmallFontTest, LoadedOnceASessionAndLookedForAgainInTheNext) {
  // With the file gone, selecting the font can succeed only from memory. CloseGraph drops that
  // copy, so the next session has to look for the file again and fails.
  std::filesystem::remove(dir_.File("LITT.CHR"));
  SetTextStyle(SmallFont, HorizDir, 4);  // the font is already in memory
  EXPECT_EQ(GraphResult(), grOk);
  // The width of i tells the two fonts apart: 3 in the stroked font, 8 in the built-in one.
  EXPECT_EQ(TextWidth("i"), 3);
  CloseGraph();
  int16_t driver = EGAVGA_DRIVER, mode = EGAHi;
  InitGraph(driver, mode, "");
  SetTextStyle(SmallFont, HorizDir, 4);
  EXPECT_EQ(GraphResult(), grFontNotFound);
  EXPECT_EQ(TextWidth("i"), 8);
}

TEST_F(SmallFontTest, AfterCloseGraphTextIsMeasuredInTheBuiltInFont) {
  CloseGraph();
  // Three cells of 8 give 24, where the stroked font would give 3 * 3 = 9.
  EXPECT_EQ(TextWidth("iii"), 24);
  EXPECT_EQ(TextHeight("i"), 8);
}

class BuiltInFontTest : public GraphTest {};

TEST_F(BuiltInFontTest, EightByEightAndScaledByItsSize) {
  SetTextStyle(DefaultFont, HorizDir, 1);
  EXPECT_EQ(TextWidth("M"), 8);
  EXPECT_EQ(TextWidth("Mi."), 24);
  EXPECT_EQ(TextHeight("M"), 8);
  ExpectEveryByteInItsBoxAndVisible("built-in font");

  graph_test::FillPage(0, 0);
  OutTextXY(0, 0, "A");
  const auto small = Picture(0, 0, 7, 7);
  SetTextStyle(DefaultFont, HorizDir, 2);
  EXPECT_EQ(TextWidth("M"), 16);
  EXPECT_EQ(TextHeight("M"), 16);
  graph_test::FillPage(0, 0);
  OutTextXY(0, 0, "A");
  const auto large = Picture(0, 0, 15, 15);
  // At size 2 each pixel becomes a 2 x 2 block: large pixel (5,3) must equal small pixel (2,1).
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(large[y][x], small[y / 2][x / 2]) << x << "," << y;
}

// A glyph cut by the viewport's edge shows up to the edge and writes nothing beyond it, on either side.
TEST_F(BuiltInFontTest, CutAtTheViewportsLeftAndRightEdges) {
  graph_test::FillPage(0, 0);
  SetColor(15);
  SetViewPort(100, 50, 119, 69, true);
  // The first M starts at screen column 96, so its columns 100 to 103 remain. The second starts at
  // 116 and row 58, and the viewport ends at 119.
  OutTextXY(-4, 0, "M");  // half off the left edge
  OutTextXY(16, 8, "M");  // half off the right edge
  EXPECT_GT(graph_test::CountColor(15, 100, 50, 103, 57), 0) << "the right half of the first M shows";
  EXPECT_GT(graph_test::CountColor(15, 116, 58, 119, 65), 0) << "the left half of the second M shows";
  SetViewPort(0, 0, 639, 349, true);
  EXPECT_EQ(graph_test::CountColor(15), graph_test::CountColor(15, 100, 50, 119, 69)) << "nothing outside";
}

// Without a usable font file, SetTextStyle(SmallFont) quietly takes the built-in font at size 1.
struct BrokenFont {
  // what labels the failures, make damages the font file in a fresh directory, and recorded is the
  // code GraphResult must then give. The lambdas capture nothing, so they convert to a plain
  // function pointer.
  const char* what;
  void (*make)(const support::ScratchDir& dir);
  int16_t recorded;
};

void Corrupt(const support::ScratchDir& dir, std::size_t at) {
  auto bytes = support::ReadBytes(dir.File("LITT.CHR"));
  // XOR with a nonzero mask always changes the byte, whatever it was. The checksum is left as it
  // stood, so it no longer matches; at must lie inside the file.
  bytes[at] ^= 0x20;
  support::WriteBytes(dir.File("LITT.CHR"), bytes);
}

// Changes a byte and puts the checksum right, so that the font's content itself is judged.
void Alter(const support::ScratchDir& dir, std::size_t at, uint8_t value) {
  auto bytes = support::ReadBytes(dir.File("LITT.CHR"));
  bytes[at] = value;
  graph_test::Reseal(bytes);
  support::WriteBytes(dir.File("LITT.CHR"), bytes);
}

constexpr std::size_t kGlyphTableAt = graph_files::kFontHeaderBytes;
// Offset of a printable character's advance, the first byte of its entry. The table starts at the
// space, so M is entry 77 - 32 = 45.
constexpr std::size_t AdvanceOf(char c) {
  return kGlyphTableAt + graph_files::kFontGlyphEntryBytes * (c - ' ');
}

TEST(SmallFontFallback, TheBuiltInFontAtSizeOneStandsIn) {
  const BrokenFont cases[] = {
      {"missing", [](const support::ScratchDir& d) { std::filesystem::remove(d.File("LITT.CHR")); },
       grFontNotFound},
      {"a directory",
       [](const support::ScratchDir& d) {
         // The name still exists but is no readable file, so the result must be an invalid font
         // and not a missing one.
         std::filesystem::remove(d.File("LITT.CHR"));
         std::filesystem::create_directory(d.File("LITT.CHR"));
       },
       grInvalidFont},
      {"magic", [](const support::ScratchDir& d) { Corrupt(d, 0); }, grInvalidFont},
      {"a glyph's stroke", [](const support::ScratchDir& d) { Corrupt(d, 400); }, grInvalidFont},
      // Well sealed, but M would reach past its advance into its neighbour, out of the measured box.
      {"M narrower than its strokes", [](const support::ScratchDir& d) { Alter(d, AdvanceOf('M'), 6); },
       grInvalidFont},
      {"another version", [](const support::ScratchDir& d) { Alter(d, 8, 2); }, grInvalidFont},
      {"a glyph taller than the cell", [](const support::ScratchDir& d) { Alter(d, 10, 6); }, grInvalidFont},
      {"truncated",
       [](const support::ScratchDir& d) {
         auto bytes = support::ReadBytes(d.File("LITT.CHR"));
         bytes.resize(bytes.size() / 2);
         support::WriteBytes(d.File("LITT.CHR"), bytes);
       },
       grInvalidFont},
      {"the driver's file in its place",
       [](const support::ScratchDir& d) { support::CopyFile(d.File("EGAVGA.BGI"), d.File("LITT.CHR")); },
       grInvalidFont},
  };
  for (const auto& c : cases) {
    // A new directory for each case keeps one kind of damage from leaking into the next. The font
    // is damaged before the session begins, so no good copy can be in memory.
    support::ScratchDir dir;
    c.make(dir);
    script::Begin(script::Script{});
    int16_t driver = EGAVGA_DRIVER, mode = EGAHi;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk) << c.what;
    SetTextStyle(SmallFont, HorizDir, 4);
    EXPECT_EQ(GraphResult(), c.recorded) << c.what;
    EXPECT_EQ(TextWidth("M"), 8) << c.what;
    // M is 8 wide in both fonts here, so iii decides: 24 means the built-in font at size 1. The
    // stroked font would give 9, and the built-in font at the requested size 4 would give 96.
    EXPECT_EQ(TextWidth("iii"), 24) << c.what;
    EXPECT_EQ(TextHeight("M"), 8) << c.what;
    OutTextXY(0, 0, "A");
    EXPECT_GT(CountColor(15, 0, 0, 7, 7), 0) << c.what;
    CloseGraph();
  }
}

TEST(SmallFontFallback, NoMemoryForTheFontIsNotEnoughMemoryToLoadIt) {
  support::ScratchDir dir;
  // Memory is counted in units of 16 bytes, so sizes are rounded up: 100 bytes would take (100 +
  // 15) / 16 * 16 = 112.
  const std::size_t driverBytes = (support::ReadBytes(dir.File("EGAVGA.BGI")).size() + 15) / 16 * 16;
  script::Options options;
  options.machine.memoryBytes = driverBytes + kFillBufferBytes;  // nothing left for the font
  script::Begin(script::Script{}, options);
  int16_t driver = EGAVGA_DRIVER, mode = EGAHi;
  InitGraph(driver, mode, "");
  ASSERT_EQ(GraphResult(), grOk);
  SetTextStyle(SmallFont, HorizDir, 4);
  EXPECT_EQ(GraphResult(), grNoFontMem);
  EXPECT_EQ(TextWidth("iii"), 24);
  CloseGraph();

  // Adding exactly the font's rounded size must be enough and leave nothing over. The new amount
  // takes effect through a new Begin, so the session is started again.
  options.machine.memoryBytes += (support::ReadBytes(dir.File("LITT.CHR")).size() + 15) / 16 * 16;
  script::Begin(script::Script{}, options);
  InitGraph(driver, mode, "");
  SetTextStyle(SmallFont, HorizDir, 4);
  EXPECT_EQ(GraphResult(), grOk);
  EXPECT_EQ(machine::MemoryAvailable(), 0u) << "the driver, the fill buffer and the font took it all";
  CloseGraph();
}

TEST(SmallFontFallback, AnUnknownFontNumberIsReportedAndTheBuiltInFontTaken) {
  support::ScratchDir dir;
  script::Begin(script::Script{});
  int16_t driver = EGAVGA_DRIVER, mode = EGAHi;
  InitGraph(driver, mode, "");
  // The stroked font is selected first, so the width of 24 below shows that the unknown number
  // replaced it and did not leave it in place.
  SetTextStyle(SmallFont, HorizDir, 4);
  SetTextStyle(11, HorizDir, 4);
  EXPECT_EQ(GraphResult(), grInvalidFontNum);
  EXPECT_EQ(TextWidth("iii"), 24);
  CloseGraph();
}

}  // namespace
