/*
 * Checks the keyboard from both ends: the buffer that holds keystrokes until the program pops
 * them, and the tables that turn key names and characters into keystrokes. A keystroke pairs a
 * character with a scan code, and the character is 0 for keys that type none. The buffer is shared
 * machine state, so its tests begin with a power on, while the lookups by name need no set-up.
 */
#include "machine/keyboard.h"

#include <gtest/gtest.h>

#include "machine/machine.h"

namespace {

TEST(KeyboardBuffer, HoldsFifteenKeysInOrderAndLosesTheSixteenth) {
  machine::PowerOn();
  for (int i = 0; i < machine::kKeyboardBufferCapacity; ++i) {
    EXPECT_TRUE(machine::PushKey({static_cast<uint8_t>('a' + i), 0})) << i;
  }
  // A full buffer refuses the new key and keeps the old ones, so the first fifteen still come out
  // in order below.
  EXPECT_FALSE(machine::PushKey({'z', 0}));
  EXPECT_EQ(machine::KeysInBuffer(), machine::kKeyboardBufferCapacity);
  for (int i = 0; i < machine::kKeyboardBufferCapacity; ++i) {
    ASSERT_TRUE(machine::KeyInBuffer());
    EXPECT_EQ(machine::PopKey().character, 'a' + i);
  }
  EXPECT_FALSE(machine::KeyInBuffer());
  // The ring wraps: it keeps working after it went round.
  EXPECT_TRUE(machine::PushKey({'q', 16}));
  EXPECT_EQ(machine::PopKey(), (machine::KeyStroke{'q', 16}));
}

TEST(KeyboardBuffer, PowerOnEmptiesBufferAndBreak) {
  machine::PowerOn();
  machine::PushKey({'a', 30});
  machine::RaiseBreak();
  machine::PowerOn();
  EXPECT_FALSE(machine::KeyInBuffer());
  EXPECT_FALSE(machine::BreakRaised());
}

TEST(KeyNames, GiveTheCodesTheProgramReads) {
  struct Case {
    const char* name;
    machine::KeyStroke stroke;
  };
  // For F1 to F10 each modifier shifts the whole row of codes: plain starts at 59, Shift at 84,
  // Ctrl at 94 and Alt at 104, so Ctrl+F4 is 94 + 3 = 97. F11 and F12 lie outside those rows, in
  // pairs from 133, so Alt+F12 is 140. Letters keep one scan code in either case.
  const Case cases[] = {
      {"F1", {0, 59}},        {"F4", {0, 62}},        {"F10", {0, 68}},        {"F11", {0, 133}},
      {"F12", {0, 134}},      {"Home", {0, 71}},      {"Up", {0, 72}},         {"PgUp", {0, 73}},
      {"Left", {0, 75}},      {"Right", {0, 77}},     {"End", {0, 79}},        {"Down", {0, 80}},
      {"PgDn", {0, 81}},      {"Ins", {0, 82}},       {"Del", {0, 83}},        {"Enter", {13, 28}},
      {"Backspace", {8, 14}}, {"Tab", {9, 15}},       {"Esc", {27, 1}},        {"y", {'y', 21}},
      {"Y", {'Y', 21}},       {".", {'.', 52}},       {"Space", {' ', 57}},    {"Shift+F1", {0, 84}},
      {"Shift+F3", {0, 86}},  {"Shift+F10", {0, 93}}, {"Ctrl+F1", {0, 94}},    {"Ctrl+F4", {0, 97}},
      {"Alt+F1", {0, 104}},   {"Alt+F10", {0, 113}},  {"Shift+F11", {0, 135}}, {"Ctrl+F12", {0, 138}},
      {"Alt+F12", {0, 140}},
  };
  for (const auto& c : cases) {
    const auto stroke = machine::KeyStrokeForName(c.name);
    ASSERT_TRUE(stroke.has_value()) << c.name;
    EXPECT_EQ(*stroke, c.stroke) << c.name;
  }
  EXPECT_FALSE(machine::KeyStrokeForName("F13").has_value());
  EXPECT_FALSE(machine::KeyStrokeForName("Shift+Up").has_value())
      << "only function keys change with a modifier";
  EXPECT_FALSE(machine::KeyStrokeForName("Shift+a").has_value());
  EXPECT_FALSE(machine::KeyStrokeForName("").has_value());
}

TEST(KeyNames, CharactersOutsideAsciiAreNotDelivered) {
  EXPECT_FALSE(machine::KeyStrokeForChar('\xe9').has_value());
  EXPECT_FALSE(machine::KeyStrokeForChar('\x7f').has_value());
  EXPECT_FALSE(machine::KeyStrokeForChar('\x01').has_value());
  // The tilde is 126, the last printable ASCII character, right below the refused 127.
  EXPECT_EQ(machine::KeyStrokeForChar('~')->character, '~');
}

}  // namespace
