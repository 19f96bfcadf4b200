#include "machine/video.h"

#include <gtest/gtest.h>

#include "machine/machine.h"
#include "machine/mouse_driver.h"
#include "png/png.h"  // CaptureScreen

namespace {

TEST(Video, ScreenShowsTheVisiblePageInEgaColors) {
  machine::PowerOn();
  machine::PageRow(0, 0)[0] = 14;
  machine::PageRow(1, 0)[0] = 4;
  EXPECT_EQ(machine::CaptureScreen().pixels[0], 0xFFFF55u);
  machine::SetVisiblePage(1);
  EXPECT_EQ(machine::CaptureScreen().pixels[0], 0xAA0000u);
}

TEST(Video, TheDriversCursorIsDrawnOverThePictureOnlyWhenShown) {
  machine::PowerOn();
  machine::Registers reset{0};
  machine::MouseDriverInterrupt(reset);
  machine::MouseMovedTo(100, 100);
  EXPECT_EQ(machine::CaptureScreen(true).pixels[100 * 640 + 101], 0u) << "hidden after reset";
  machine::Registers show{1};
  machine::MouseDriverInterrupt(show);
  const auto withCursor = machine::CaptureScreen(true);
  EXPECT_EQ(withCursor.pixels[102 * 640 + 101], 0xFFFFFFu) << "the arrow's white inside";
  EXPECT_EQ(machine::CaptureScreen(false).pixels[102 * 640 + 101], 0u) << "never in video memory";
  EXPECT_EQ(machine::PixelAt(0, 101, 102), 0);
}

// A page is looked over before it is cleared, so that a black one is not written: one lit pixel anywhere,
// the first and the last included, must still be cleared, and the host told of the clear.
TEST(Video, ClearingAPageLeavesNoPixelLitWhereverItWas) {
  struct Lit {
    int x, y;
  };
  for (const Lit lit : {Lit{0, 0}, Lit{1, 0}, Lit{639, 349}, Lit{320, 175}}) {
    SCOPED_TRACE(std::to_string(lit.x) + ", " + std::to_string(lit.y));
    machine::PowerOn();
    machine::PageRow(1, lit.y)[lit.x] = 9;
    static_cast<void>(machine::TakeWritten(1));
    machine::ClearPage(1);
    EXPECT_EQ(machine::PixelAt(1, lit.x, lit.y), 0);
    const machine::PageSpans written = machine::TakeWritten(1);
    EXPECT_EQ(written[0], (machine::RowSpan{0, 640}));
    EXPECT_EQ(written[349], (machine::RowSpan{0, 640}));
  }
  machine::ClearPage(1);  // black already
  EXPECT_EQ(machine::TakeWritten(1)[175], (machine::RowSpan{0, 640})) << "still a write for the host";
}

}  // namespace
