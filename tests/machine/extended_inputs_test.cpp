// What the machine gives a program beyond what the original used: the middle button and release counts
// of the mouse driver, the BIOS shift flags and Ctrl with a letter.
#include <gtest/gtest.h>

#include "machine/keyboard.h"
#include "machine/machine.h"
#include "machine/mouse_driver.h"

namespace {

// Runs one mouse driver call with the function number in ax and, for the button functions, the
// button in bx; the answer comes back in the returned registers.
machine::Registers Call(uint16_t ax, uint16_t bx = 0) {
  machine::Registers regs{ax, bx, 0, 0};
  machine::MouseDriverInterrupt(regs);
  return regs;
}

TEST(MouseDriverButtons, TheMiddleButtonIsBitTwoAndCountedAndReleasesAreCountedWhereTheyHappen) {
  machine::PowerOn();
  Call(0);
  machine::MouseMovedTo(10, 20);
  machine::MouseButtonChanged(machine::kMiddleButton, true);
  // The buttons held form a bit mask: left is 1, right is 2 and middle is 4.
  EXPECT_EQ(Call(3).bx, 4);
  machine::MouseMovedTo(30, 40);
  machine::MouseButtonChanged(machine::kMiddleButton, false);
  machine::MouseButtonChanged(0, true);
  machine::MouseMovedTo(50, 60);
  machine::MouseButtonChanged(0, false);
  EXPECT_EQ(Call(3).bx, 0);
  // The pointer is at 50, 60 by now, but the answer gives 10, 20, where the press happened.
  // Presses and releases keep separate counts and places.
  const auto middlePress = Call(5, 2);
  EXPECT_EQ(middlePress.bx, 1);
  EXPECT_EQ(middlePress.cx, 10);
  EXPECT_EQ(middlePress.dx, 20);
  const auto middleRelease = Call(6, 2);
  EXPECT_EQ(middleRelease.bx, 1);
  EXPECT_EQ(middleRelease.cx, 30);
  EXPECT_EQ(middleRelease.dx, 40);
  EXPECT_EQ(Call(6, 2).bx, 0) << "the count starts again after each read";
  const auto leftRelease = Call(6, 0);
  EXPECT_EQ(leftRelease.bx, 1);
  EXPECT_EQ(leftRelease.cx, 50);
  EXPECT_EQ(Call(6, 1).bx, 0) << "the right button never went down";
  EXPECT_EQ(Call(6, 7).bx, 0) << "no such button";
  EXPECT_EQ(Call(0).bx, machine::kMouseButtonCount) << "a reset still reports two buttons";
}

TEST(KeyboardFlags, ShiftFlagsAreKeptUntilPowerOnAndCtrlLettersAreControlCharacters) {
  machine::PowerOn();
  EXPECT_EQ(machine::ShiftFlags(), 0);
  machine::SetShiftFlags(machine::kCtrlHeld | machine::kLeftShiftHeld);
  EXPECT_EQ(machine::ShiftFlags(), machine::kCtrlHeld | machine::kLeftShiftHeld);
  EXPECT_FALSE(machine::ControlLettersTaken());
  machine::TakeControlLetters(true);
  // Power on clears both the shift flags and the request for control letters, so the request has
  // to be made again after each one.
  machine::PowerOn();
  EXPECT_EQ(machine::ShiftFlags(), 0);
  EXPECT_FALSE(machine::ControlLettersTaken()) << "a program asks for them itself";
  struct Case {
    const char* name;
    machine::KeyStroke stroke;
  };
  // The character is the letter's place in the alphabet, so Z gives 26, and the second number is
  // the key's scan code. Upper and lower case name the same stroke.
  const Case cases[] = {
      {"Ctrl+Z", {26, 44}}, {"Ctrl+Y", {25, 21}}, {"Ctrl+A", {1, 30}}, {"Ctrl+z", {26, 44}}};
  for (const Case& c : cases) EXPECT_EQ(machine::KeyStrokeForName(c.name), c.stroke) << c.name;
  const machine::KeyStroke ctrlZ{26, 44};
  EXPECT_FALSE(machine::PushKey(ctrlZ)) << "not asked for";
  EXPECT_TRUE(machine::PushKey(*machine::KeyStrokeForName("Enter"))) << "Enter is not Ctrl+M";
  EXPECT_TRUE(machine::PushKey(*machine::KeyStrokeForName("Tab")));
  EXPECT_TRUE(machine::PushKey(*machine::KeyStrokeForName("Backspace")));
  machine::TakeControlLetters(true);
  EXPECT_TRUE(machine::PushKey(ctrlZ));
  // Three named keys and the second Ctrl+Z; the refused one left nothing behind.
  EXPECT_EQ(machine::KeysInBuffer(), 4);
  EXPECT_EQ(machine::KeyStrokeForName("Ctrl+1"), std::nullopt);
  EXPECT_EQ(machine::KeyStrokeForName("Ctrl+"), std::nullopt);
  EXPECT_EQ(machine::ControlLetterStroke('%'), std::nullopt);
}

}  // namespace
