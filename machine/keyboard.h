#pragma once
// The BIOS keyboard buffer: (character, scan code) pairs as the keyboard interrupt stores them, and the
// Ctrl+Break flag. Hosts push; the run time pops.
#include <cstdint>
#include <optional>
#include <string_view>

namespace machine {

struct KeyStroke {
  uint8_t character = 0;  // 0 for an extended key (function and cursor keys)
  uint8_t scanCode = 0;
  bool operator==(const KeyStroke&) const = default;
};

// The BIOS ring buffer holds 16 words, one of them always free.
inline constexpr int kKeyboardBufferCapacity = 15;

// False when the buffer is full and the key is lost, as on the real machine.
bool PushKey(KeyStroke key);
bool KeyInBuffer();
int KeysInBuffer();
KeyStroke PopKey();  // only when KeyInBuffer()
void ClearKeyboard();

void RaiseBreak();
bool BreakRaised();
void ClearBreak();

// Keys by name: "F1" to "F12", "Enter", "Backspace", "Tab", "Esc", "Home", "End", "Up", "Down", "Left",
// "Right", "PgUp", "PgDn", "Ins", "Del", "Space", a function key held with a modifier ("Shift+F3",
// "Ctrl+F1", "Alt+F12"), or a single printable character.
std::optional<KeyStroke> KeyStrokeForName(std::string_view name);
// A typed character: printable ASCII, '\r' (Enter), '\b' (Backspace), '\t' (Tab), '\x1b' (Esc).
std::optional<KeyStroke> KeyStrokeForChar(char c);

}  // namespace machine
