// The tile pictures: built on the hidden page, each exactly its picture, and one of our own for bytes
// above 18.
#include "app/tile_images.h"

#include <gtest/gtest.h>

#include "machine/memory.h"
#include "machine/video.h"
#include "platform/graph.h"
#include "support/scratch_dir.h"
#include "tests/program/editor_fixture.h"
#include "tests/program/screen_expectations.h"

namespace {

using namespace screen_expectations;

TEST(TileImages, EveryPictureIsItsTileExactly) {
  support::ScratchDir dir;
  ASSERT_TRUE(editor_test::EnterGraphics());
  BuildTileImages();
  // Put each block on a magenta ground, so that a pixel the block does not cover would show.
  SetFillStyle(SolidFill, 5);
  Bar(0, 0, 639, 349);
  for (int k = 0; k < kTileCount; ++k) {
    SCOPED_TRACE("tile " + std::to_string(k));
    EXPECT_EQ(TileImageTable[k].size, ImageSize(0, 0, 11, 8));
    EXPECT_EQ(TileImageTable[k].size, 78);
    ASSERT_NE(TileImageTable[k].image, nullptr);
    const int x = 20 + 20 * k, y = 100 + (k % 3);  // also off the first row and at odd columns
    PutImage(static_cast<int16_t>(x), static_cast<int16_t>(y), TileImageTable[k].image, CopyPut);
    EXPECT_EQ(PictureMismatch(0, x, y, kTilePictures[k]), "");
    EXPECT_EQ(machine::PixelAt(0, x + 12, y), 5) << "the block is 12 pixels wide";
    EXPECT_EQ(machine::PixelAt(0, x, y + 9), 5) << "the block is 9 pixels high";
  }
}

TEST(TileImages, TheBuildIsNeverSeenAndLeavesPageZeroActive) {
  support::ScratchDir dir;
  ASSERT_TRUE(editor_test::EnterGraphics());
  const uint64_t writesToPageZero = machine::video.writeCount[0];
  BuildTileImages();
  EXPECT_EQ(machine::video.writeCount[0], writesToPageZero) << "nothing is drawn on the visible page";
  EXPECT_EQ(machine::video.visiblePage, 0);
  for (uint8_t p : machine::video.pages[0]) ASSERT_EQ(p, 0) << "page 0 stays black";

  // Page 1 keeps only the black tile area and the blue edge that tile 1's oversized bar left; no fill
  // spilled past a tile's outline.
  for (int y = 0; y < machine::kScreenHeight; ++y) {
    for (int x = 0; x < machine::kScreenWidth; ++x) {
      const bool blueEdge = (x == 12 && y <= 9) || (y == 9 && x <= 12);
      ASSERT_EQ(machine::PixelAt(1, x, y), blueEdge ? 1 : 0) << "page 1 at (" << x << "," << y << ")";
    }
  }

  // Later drawing goes to the visible page.
  const uint64_t writesToPageOne = machine::video.writeCount[1];
  PutPixel(300, 200, 14);
  EXPECT_EQ(machine::PixelAt(0, 300, 200), 14);
  EXPECT_EQ(machine::video.writeCount[1], writesToPageOne);
}

TEST(TileImages, BytesAboveEighteenShowACrossOfTheirOwn) {
  support::ScratchDir dir;
  ASSERT_TRUE(editor_test::EnterGraphics());
  BuildTileImages();
  for (int k = 0; k < kTileCount; ++k)
    EXPECT_EQ(TilePicture(static_cast<TileId>(k)), TileImageTable[k].image);
  const void* unknown = TilePicture(19);
  ASSERT_NE(unknown, nullptr);
  for (int k = 0; k < kTileCount; ++k) EXPECT_NE(unknown, TileImageTable[k].image);
  for (int tile : {19, 20, 100, 255}) {
    SCOPED_TRACE("byte " + std::to_string(tile));
    EXPECT_EQ(TilePicture(static_cast<TileId>(tile)), unknown);
    PutImage(40, 40, TilePicture(static_cast<TileId>(tile)), CopyPut);
    EXPECT_EQ(PictureMismatch(0, 40, 40, kUnknownTile), "");
  }
}

TEST(TileImages, MemoryRunningOutEndsWithRunTimeError203) {
  support::ScratchDir dir;
  ASSERT_TRUE(editor_test::EnterGraphics());
  const std::size_t graphicsNeeds = machine::kDefaultMemoryBytes - machine::MemoryAvailable();
  // Room for five of the nineteen blocks (DOS hands out 16-byte paragraphs: 80 bytes each).
  script::Options options;
  options.machine.memoryBytes = graphicsNeeds + 5 * 80;
  const script::Outcome outcome = editor_test::RunEditor(script::Script(), options);
  EXPECT_EQ(outcome.exitCode, 203);
  ASSERT_EQ(outcome.console.size(), 1u);
  EXPECT_TRUE(outcome.console[0].starts_with("Runtime error 203 at ")) << outcome.console[0];
}

}  // namespace
