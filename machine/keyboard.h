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

// False when the buffer is full and the key is lost, as on the real machine, and for Ctrl with a letter
// while the program does not take those.
bool PushKey(KeyStroke key);
bool KeyInBuffer();
int KeysInBuffer();
KeyStroke PopKey();  // only when KeyInBuffer()
void ClearKeyboard();

// The BIOS shift flags (the byte at 0040:0017): which modifier keys are held now. Hosts set them as the
// keys go down and up.
inline constexpr uint8_t kRightShiftHeld = 0x01, kLeftShiftHeld = 0x02, kCtrlHeld = 0x04, kAltHeld = 0x08;
void SetShiftFlags(uint8_t flags);
uint8_t ShiftFlags();

// Ctrl with a letter types a control character (Ctrl+Z is 26) with the letter's scan code. The buffer
// takes such keys only while the program has asked for them, so that a program that never did gets none
// of them in its typed names.
void TakeControlLetters(bool take);
bool ControlLettersTaken();
// The key stroke of Ctrl with a letter (either case), or nothing for another character.
std::optional<KeyStroke> ControlLetterStroke(char letter);

void RaiseBreak();
bool BreakRaised();
void ClearBreak();

// Keys by name: "F1" to "F12", "Enter", "Backspace", "Tab", "Esc", "Home", "End", "Up", "Down", "Left",
// "Right", "PgUp", "PgDn", "Ins", "Del", "Space", a function key held with a modifier ("Shift+F3",
// "Ctrl+F1", "Alt+F12"), Ctrl with a letter ("Ctrl+Z"), or a single printable character.
std::optional<KeyStroke> KeyStrokeForName(std::string_view name);
// A typed character: printable ASCII, '\r' (Enter), '\b' (Backspace), '\t' (Tab), '\x1b' (Esc).
std::optional<KeyStroke> KeyStrokeForChar(char c);

}  // namespace machine
