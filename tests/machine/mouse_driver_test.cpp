/*
 * Exercises the mouse driver from both sides: the host reports moves and button changes, and the
 * program asks through interrupt calls with registers. Position, buttons held, press counts and
 * cursor visibility are shared machine state, so each test powers on and resets the driver with
 * function 0 before anything else.
 */
#include "machine/mouse_driver.h"

#include <gtest/gtest.h>

#include "machine/machine.h"

namespace {

machine::Registers Call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  machine::Registers regs{ax, bx, cx, dx};
  machine::MouseDriverInterrupt(regs);
  return regs;
}

TEST(MouseDriver, ResetAnswersAndLeavesTheCursorHidden) {
  machine::PowerOn();
  EXPECT_EQ(Call(0).ax, 0xFFFF);
  EXPECT_FALSE(machine::MouseCursor().shown);
  Call(1);
  EXPECT_TRUE(machine::MouseCursor().shown);
}

TEST(MouseDriver, WithoutADriverNothingAnswers) {
  machine::PowerOn({.mouseDriverInstalled = false});
  // With no driver, ax comes back as it went in, and that 0 is how a program tells that there is
  // no mouse.
  EXPECT_EQ(Call(0).ax, 0);
  Call(1);
  EXPECT_FALSE(machine::MouseCursor().shown);
}

TEST(MouseDriver, HidesNestAndShowsNeverOvershoot) {
  machine::PowerOn();
  Call(0);
  Call(1);  // shown
  Call(2);
  Call(2);
  // Hides add up: after two of them one show leaves one hide outstanding, and only the second show
  // brings the cursor back.
  Call(1);
  EXPECT_FALSE(machine::MouseCursor().shown) << "two hides need two shows";
  Call(1);
  EXPECT_TRUE(machine::MouseCursor().shown);
  Call(1);  // an extra show does not bank a hide
  Call(2);
  EXPECT_FALSE(machine::MouseCursor().shown);
}

TEST(MouseDriver, PositionIsSetReadAndClampedToTheScreen) {
  machine::PowerOn();
  Call(0);
  Call(4, 0, 0, 0);
  auto regs = Call(3);
  EXPECT_EQ(regs.cx, 0);
  EXPECT_EQ(regs.dx, 0);
  machine::MouseMovedTo(700, -5);
  regs = Call(3);
  EXPECT_EQ(regs.cx, 639);
  EXPECT_EQ(regs.dx, 0);
  // The register carries -3 as 65,533, so it must be read as signed to stop at the left edge and
  // not the right. The far corner is 639, 349.
  Call(4, 0, static_cast<uint16_t>(-3), 400);
  regs = Call(3);
  EXPECT_EQ(regs.cx, 0);
  EXPECT_EQ(regs.dx, 349);
}

TEST(MouseDriver, PressCountsAreReadAndClearedPerButton) {
  machine::PowerOn();
  Call(0);
  machine::MouseButtonChanged(0, true);
  machine::MouseButtonChanged(0, false);
  machine::MouseButtonChanged(0, true);
  machine::MouseButtonChanged(0, false);
  machine::MouseButtonChanged(1, true);
  EXPECT_EQ(Call(5, 0).bx, 2);
  EXPECT_EQ(Call(5, 0).bx, 0) << "the count starts again after each read";
  EXPECT_EQ(Call(5, 1).bx, 1) << "the right press stayed counted";
  // Function 3 gives the buttons held now, as bits, whatever function 5 has already read and
  // cleared.
  EXPECT_EQ(Call(3).bx, 2) << "the right button is still down";
  machine::MouseButtonChanged(1, true);  // held, not pressed again
  EXPECT_EQ(Call(5, 1).bx, 0);
}

TEST(MouseDriver, CursorChangesAreCountedForTheHost) {
  machine::PowerOn();
  Call(0);
  const uint64_t before = machine::MouseCursorChanges();
  machine::MouseMovedTo(10, 10);
  Call(1);
  // One change for the move and one for the show; a move counts even while the cursor is hidden.
  EXPECT_EQ(machine::MouseCursorChanges(), before + 2);
  machine::MouseMovedTo(10, 10);
  EXPECT_EQ(machine::MouseCursorChanges(), before + 2) << "no move, no change";
}

}  // namespace
