// Image blocks: their size, their layout, and GetImage/PutImage round trips, clipped at the edges.
#include <gtest/gtest.h>

#include <vector>

#include "graph_fixture.h"

namespace {

using graph_test::CountColor;
using graph_test::GraphTest;
using graph_test::Picture;

// Checks the byte layout of image blocks and that PutImage restores what GetImage read. Most round
// trips draw a pattern, read it into a block with Capture, refill the page and put the block back
// at another place, then compare the two pictures character by character. Counts over the whole
// page catch stray pixels; since the pattern itself holds the background colors, those counts have
// to allow for matching pixels inside the block.
class ImageTest : public GraphTest {
 protected:
  // A 12 x 9 picture using all 16 colors, different in every row and column.
  void DrawPattern(int x, int y, int w = 12, int h = 9) {
    // The steps of 3 across and 5 down are odd, so a color comes back only after 16 pixels either
    // way. Column 5 of row 0 is (15 + 0 + 1) % 16 = 0, so the pattern has black pixels too.
    for (int row = 0; row < h; ++row)
      for (int col = 0; col < w; ++col) PutPixel(x + col, y + row, (col * 3 + row * 5 + 1) % 16);
  }

  std::vector<uint8_t> Capture(int x1, int y1, int x2, int y2) {
    // The filler is not zero, so a check for a zero byte, such as the two at the end of a block,
    // passes only if GetImage wrote that byte.
    std::vector<uint8_t> block(ImageSize(x1, y1, x2, y2), 0xEE);
    GetImage(x1, y1, x2, y2, block.data());
    return block;
  }
};

TEST(ImageSize, HeaderFourPlanesOfEachRowAndTwoBytesMore) {
  // Twelve pixels need 2 bytes in each plane, so 9 rows take 9 * 4 * 2 = 72 bytes, plus 4 for the
  // header and 2 at the end. Nine pixels also round up to 2 bytes.
  EXPECT_EQ(ImageSize(0, 0, 11, 8), 78);
  EXPECT_EQ(ImageSize(0, 0, 8, 8), 78);
  EXPECT_EQ(ImageSize(11, 8, 0, 0), 78) << "corners in any order";
  EXPECT_EQ(ImageSize(5, 5, 5, 5), 4 + 4 + 2);
  EXPECT_EQ(ImageSize(0, 0, 7, 0), 4 + 4 + 2);
  EXPECT_EQ(ImageSize(0, 0, 8, 0), 4 + 8 + 2);
  EXPECT_EQ(ImageSize(0, 0, 639, 100), 4 + 4 * 101 * 80 + 2);
}

TEST(ImageSize, ABlockOverOneSegmentIsRefused) {
  script::Begin(script::Script{});
  // Takes any error left over, so that the grError below can only come from the refused size.
  GraphResult();
  // This would need 4 + 4 * 350 * 80 + 2 = 112006 bytes, more than 16 bits can count.
  EXPECT_EQ(ImageSize(0, 0, 639, 349), 0);
  EXPECT_EQ(GraphResult(), grError);
  EXPECT_EQ(ImageSize(0, 0, 639, 203), 4 + 4 * 204 * 80 + 2) << "65286 bytes still fit";
}

TEST_F(ImageTest, GetImageWritesTheSizesThenFourBitPlanesARow) {
  PutPixel(0, 0, 1);   // plane 0
  PutPixel(1, 0, 2);   // plane 1
  PutPixel(8, 0, 4);   // plane 2, second byte
  PutPixel(11, 0, 8);  // plane 3, second byte
  PutPixel(0, 8, 15);  // all planes, last row
  const auto block = Capture(0, 0, 11, 8);
  ASSERT_EQ(block.size(), 78u);
  // The header holds width - 1 and height - 1, low byte first: 11 and 8 for a 12 x 9 block.
  EXPECT_EQ(block[0], 11);
  EXPECT_EQ(block[1], 0);
  EXPECT_EQ(block[2], 8);
  EXPECT_EQ(block[3], 0);
  const std::vector<uint8_t> firstRow(block.begin() + 4, block.begin() + 12);
  // Each plane has two bytes, plane 0 first, with the leftmost pixel in the high bit. x = 11 is
  // the fourth pixel of the second byte, so plane 3 reads 0x00, 0x10.
  EXPECT_EQ(firstRow, (std::vector<uint8_t>{0x80, 0x00, 0x40, 0x00, 0x00, 0x80, 0x00, 0x10}));
  const std::vector<uint8_t> lastRow(block.begin() + 4 + 8 * 8, block.begin() + 4 + 9 * 8);
  EXPECT_EQ(lastRow, (std::vector<uint8_t>{0x80, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00}));
  EXPECT_EQ(block[76], 0);
  EXPECT_EQ(block[77], 0);
}

TEST_F(ImageTest, PutImageInCopyModeGivesBackTheBlockExactly) {
  const int places[][2] = {{0, 0}, {628, 341}, {0, 341}, {628, 0}, {301, 170}, {7, 3}};
  DrawPattern(50, 50);
  const auto original = Picture(50, 50, 61, 58);
  const auto block = Capture(50, 50, 61, 58);
  for (const auto& p : places) {
    graph_test::FillPage(0, 6);
    PutImage(p[0], p[1], block.data(), CopyPut);
    EXPECT_EQ(Picture(p[0], p[1], p[0] + 11, p[1] + 8), original) << p[0] << "," << p[1];
    // The pattern contains color 6 as well, so the pixels of that color inside the block are added
    // back to the untouched area.
    EXPECT_EQ(CountColor(6), 640 * 350 - 12 * 9 + CountColor(6, p[0], p[1], p[0] + 11, p[1] + 8))
        << "nothing but the block changes";
    EXPECT_EQ(Capture(p[0], p[1], p[0] + 11, p[1] + 8), block) << "and it reads back the same";
  }
}

TEST_F(ImageTest, EveryWidthRoundTrips) {
  // Widths 1 to 20 pass 8 and 16, where a plane's row grows by a byte, and the partly used last
  // bytes in between.
  for (int width = 1; width <= 20; ++width) {
    graph_test::FillPage(0, 0);
    DrawPattern(100, 100, width, 3);
    const auto original = Picture(100, 100, 100 + width - 1, 102);
    const auto block = Capture(100, 100, 100 + width - 1, 102);
    graph_test::FillPage(0, 0);
    PutImage(200, 200, block.data(), CopyPut);
    EXPECT_EQ(Picture(200, 200, 200 + width - 1, 202), original) << "width " << width;
    EXPECT_EQ(CountColor(0, 200 + width, 200, 230, 202), 3 * (31 - width)) << "width " << width;
  }
}

TEST_F(ImageTest, ABlockOverTheScreenEdgeIsClipped) {
  DrawPattern(50, 50);
  const auto block = Capture(50, 50, 61, 58);
  const auto original = Picture(50, 50, 61, 58);
  // The last two places leave the least on the screen: x = -11 shows only the block's last column,
  // y = -8 only its last row.
  const struct { int x, y; } places[] = {{634, 345}, {-5, -4}, {635, 100}, {100, 346}, {-11, 0}, {0, -8}};
  for (const auto& p : places) {
    graph_test::FillPage(0, 0);
    PutImage(p.x, p.y, block.data(), CopyPut);
    const auto shown = Picture(p.x, p.y, p.x + 11, p.y + 8);
    int onScreen = 0;
    for (int row = 0; row < 9; ++row)
      for (int col = 0; col < 12; ++col) {
        if (shown[row][col] == '-') continue;
        ++onScreen;
        EXPECT_EQ(shown[row][col], original[row][col]) << p.x << "," << p.y << " pixel " << col << "," << row;
      }
    // Black pattern pixels look like background, so they are taken off the expected number of
    // drawn pixels.
    EXPECT_EQ(640 * 350 - CountColor(0),
              onScreen - CountColor(0, std::max(p.x, 0), std::max(p.y, 0), std::min(p.x + 11, 639),
                                    std::min(p.y + 8, 349)))
        << p.x << "," << p.y << ": nothing drawn off the block, nothing wrapped";
  }
  graph_test::FillPage(0, 0);
  PutImage(640, 0, block.data(), CopyPut);
  PutImage(0, 350, block.data(), CopyPut);
  PutImage(-12, -9, block.data(), CopyPut);
  EXPECT_EQ(CountColor(0), 640 * 350);
}

TEST_F(ImageTest, GetImageOffTheScreenReadsBlack) {
  graph_test::FillPage(0, 9);
  // Only x 636 to 639 and y 347 to 349 lie on the screen, so 4 * 3 pixels of the 12 x 9 block hold
  // color 9.
  const auto block = Capture(636, 347, 647, 355);
  graph_test::FillPage(0, 0);
  PutImage(10, 10, block.data(), CopyPut);
  EXPECT_EQ(CountColor(9), 4 * 3);
  EXPECT_EQ(CountColor(9, 10, 10, 13, 12), 4 * 3);
}

TEST_F(ImageTest, RelativeToAndClippedByTheViewport) {
  DrawPattern(0, 0);
  const auto block = Capture(0, 0, 11, 8);
  const auto original = Picture(0, 0, 11, 8);
  graph_test::FillPage(0, 0);
  SetViewPort(100, 100, 105, 104, true);
  PutImage(0, 0, block.data(), CopyPut);
  std::vector<std::string> clipped;
  for (int row = 0; row < 5; ++row) clipped.push_back(original[row].substr(0, 6));
  EXPECT_EQ(Picture(100, 100, 105, 104), clipped);
  EXPECT_EQ(640 * 350 - CountColor(0), 30 - CountColor(0, 100, 100, 105, 104));

  SetViewPort(0, 0, 639, 349, true);
  DrawPattern(100, 100);
  const auto onScreen = Capture(100, 100, 111, 108);
  SetViewPort(100, 100, 105, 104, true);
  EXPECT_EQ(Capture(0, 0, 11, 8), onScreen) << "GetImage is relative to the viewport and not clipped by it";
}

TEST_F(ImageTest, TheOtherModesCombineWithTheScreen) {
  SetFillStyle(SolidFill, 0b1010);
  Bar(0, 0, 0, 0);
  SetFillStyle(SolidFill, 0b0110);
  Bar(1, 0, 1, 0);
  const auto block = Capture(0, 0, 1, 0);  // colors 10 and 6
  // Modes 1 to 4 are XOR, OR, AND and the inverted block. For the first pixel they give 6, 14, 8
  // and 5; the last ignores the screen's color.
  const struct {
    int16_t op;
    int first, second;  // on a screen of color 12 (0b1100)
  } modes[] = {
      {CopyPut, 10, 6},     {1, 12 ^ 10, 12 ^ 6}, {2, 12 | 10, 12 | 6},
      {3, 12 & 10, 12 & 6}, {4, 15 - 10, 15 - 6},
  };
  for (const auto& m : modes) {
    graph_test::FillPage(0, 12);
    PutImage(300, 300, block.data(), m.op);
    EXPECT_EQ(machine::PixelAt(0, 300, 300), m.first) << "mode " << m.op;
    EXPECT_EQ(machine::PixelAt(0, 301, 300), m.second) << "mode " << m.op;
    EXPECT_EQ(machine::PixelAt(0, 302, 300), 12) << "mode " << m.op;
  }
  graph_test::FillPage(0, 12);
  PutImage(638, 0, block.data(), 1);
  PutImage(639, 0, block.data(), 1);  // half off the screen, XOR-ed twice at x = 639
  EXPECT_EQ(machine::PixelAt(0, 638, 0), 12 ^ 10);
  EXPECT_EQ(machine::PixelAt(0, 639, 0), 12 ^ 6 ^ 10);
  EXPECT_EQ(machine::PixelAt(0, 0, 1), 12) << "nothing wrapped";
}

TEST_F(ImageTest, TheActivePageIsReadAndWritten) {
  SetActivePage(1);
  DrawPattern(0, 0);
  const auto onPage1 = Picture(0, 0, 11, 8, 1);
  const auto block = Capture(0, 0, 11, 8);
  SetActivePage(0);
  PutImage(20, 20, block.data(), CopyPut);
  EXPECT_EQ(Picture(20, 20, 31, 28, 0), onPage1);
  EXPECT_EQ(CountColor(0, 0, 0, 11, 8, 0), 12 * 9) << "page 0 had nothing there";
}

}  // namespace
