// Pictures of the screen written as PNG files and read back.
#include "png/png.h"

#include <gtest/gtest.h>

#include "machine/machine.h"
#include "machine/video.h"
#include "support/scratch_dir.h"

namespace {

// Writes a captured screen as a PNG and reads it back, expecting the same 640 by 350 pixels. The
// values 0 to 15 fill the bottom right corner from column 639 leftwards, so a lost edge or
// mirrored row shows.
TEST(Png, RoundTripsTheScreen) {
  support::ScratchDir dir(false);
  machine::PowerOn();
  for (int x = 0; x < 16; ++x) machine::PageRow(0, 349)[639 - x] = static_cast<uint8_t>(x);
  const auto screen = machine::CaptureScreen();
  ASSERT_TRUE(machine::WritePng(dir.File("shot.png"), screen));
  machine::RgbImage back;
  ASSERT_TRUE(machine::ReadPng(dir.File("shot.png"), back));
  EXPECT_EQ(back.width, 640);
  EXPECT_EQ(back.height, 350);
  EXPECT_EQ(back.pixels, screen.pixels);
  EXPECT_FALSE(machine::WritePng(dir.File("no/such/folder.png"), screen));
}

}  // namespace
