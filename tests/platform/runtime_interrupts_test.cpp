// Software interrupts: int 33h reaches the mouse driver after the host's events are taken in.
#include <gtest/gtest.h>

#include "hosts/headless/script_host.h"
#include "machine/mouse_driver.h"
#include "platform/runtime.h"

namespace {

// Calls Intr on the script host and checks the registers that come back. Vector 33h takes in the
// waiting events before the mouse driver answers, so a scripted move and press already show in the
// reply. The other vectors tried leave registers and events alone, and a reset tells whether a
// driver is installed.
TEST(RuntimeInterrupts, TheMouseDriverAnswersWithTheMovesWaitingAtTheHost) {
  script::Begin(script::Script().Move(100, 50).Press(script::Button::Left));
  machine::Registers position{3, 0, 0, 0};
  Intr(0x33, position);
  EXPECT_EQ(position.cx, 100);
  EXPECT_EQ(position.dx, 50);
  EXPECT_EQ(position.bx, 1) << "the left button is down";
  EXPECT_EQ(script::EventsLeft(), 0u);
}

TEST(RuntimeInterrupts, AVectorWithoutAHandlerDoesNothing) {
  script::Begin(script::Script().Move(100, 50));
  for (const uint8_t vector : {0x10, 0x16, 0x21, 0x32, 0x34}) {
    // Four different values, so a cleared or swapped register shows; ax holds the same 3 that asks
    // the driver for the position.
    machine::Registers regs{3, 7, 8, 9};
    Intr(vector, regs);
    EXPECT_EQ(regs.ax, 3);
    EXPECT_EQ(regs.bx, 7);
    EXPECT_EQ(regs.cx, 8);
    EXPECT_EQ(regs.dx, 9);
  }
  EXPECT_EQ(script::EventsLeft(), 1u);
}

TEST(RuntimeInterrupts, TheResetAnswersOnlyWhenADriverIsInstalled) {
  for (const bool installed : {true, false}) {
    script::Options options;
    options.machine.mouseDriverInstalled = installed;
    script::Begin(script::Script(), options);
    machine::Registers reset{};
    Intr(0x33, reset);
    EXPECT_EQ(reset.ax, installed ? 0xFFFF : 0);
  }
}

}  // namespace
