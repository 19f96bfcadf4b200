#include "machine/keyboard.h"

#include <array>
#include <cctype>

namespace machine {
namespace {

// A ring of 16 slots; one stays free so that full and empty differ, as in the BIOS.
std::array<KeyStroke, kKeyboardBufferCapacity + 1> ring;
int head = 0;
int tail = 0;
bool breakRaised = false;
uint8_t shiftFlags = 0;
bool controlLettersTaken = false;

struct NamedKey {
  std::string_view name;
  KeyStroke stroke;
};

constexpr std::array<NamedKey, 28> kNamedKeys = {{
    {"F1", {0, 59}},   {"F2", {0, 60}},      {"F3", {0, 61}},     {"F4", {0, 62}},        {"F5", {0, 63}},
    {"F6", {0, 64}},   {"F7", {0, 65}},      {"F8", {0, 66}},     {"F9", {0, 67}},        {"F10", {0, 68}},
    {"F11", {0, 133}}, {"F12", {0, 134}},    {"Home", {0, 71}},   {"Up", {0, 72}},        {"PgUp", {0, 73}},
    {"Left", {0, 75}}, {"Right", {0, 77}},   {"End", {0, 79}},    {"Down", {0, 80}},      {"PgDn", {0, 81}},
    {"Ins", {0, 82}},  {"Del", {0, 83}},     {"Enter", {13, 28}}, {"Backspace", {8, 14}}, {"Tab", {9, 15}},
    {"Esc", {27, 1}},  {"Space", {' ', 57}}, {"Escape", {27, 1}},
}};

// Scan codes of the main block of a US keyboard, for the characters typed on it.
uint8_t ScanCodeOf(char c) {
  static constexpr std::string_view kRows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`",
                                               "\\zxcvbnm,./"};
  static constexpr std::string_view kShifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~",
                                                  "|ZXCVBNM<>?"};
  static constexpr uint8_t kFirstScan[] = {2, 16, 30, 43};
  for (int row = 0; row < 4; ++row) {
    for (auto set : {kRows[row], kShifted[row]}) {
      const auto at = set.find(c);
      if (at != std::string_view::npos) return static_cast<uint8_t>(kFirstScan[row] + at);
    }
  }
  return c == ' ' ? 57 : 0;
}

}  // namespace

bool IsControlLetter(KeyStroke key) {
  if (key.character < 1 || key.character > 26) return false;
  return key == *ControlLetterStroke(static_cast<char>('a' + key.character - 1));
}

bool PushKey(KeyStroke key) {
  // Ctrl with a letter reaches only a program that asked for it; Enter, Tab and Backspace, which share
  // their characters with Ctrl+M, Ctrl+I and Ctrl+H, have scan codes of their own.
  if (!controlLettersTaken && IsControlLetter(key)) return false;
  const int next = (tail + 1) % static_cast<int>(ring.size());
  if (next == head) return false;
  ring[tail] = key;
  tail = next;
  return true;
}

bool KeyInBuffer() {
  return head != tail;
}

int KeysInBuffer() {
  return (tail - head + static_cast<int>(ring.size())) % static_cast<int>(ring.size());
}

KeyStroke PopKey() {
  if (head == tail) return {};
  const KeyStroke key = ring[head];
  head = (head + 1) % static_cast<int>(ring.size());
  return key;
}

void ClearKeyboard() {
  head = tail = 0;
}

void SetShiftFlags(uint8_t flags) {
  shiftFlags = flags;
}
uint8_t ShiftFlags() {
  return shiftFlags;
}

void TakeControlLetters(bool take) {
  controlLettersTaken = take;
}
bool ControlLettersTaken() {
  return controlLettersTaken;
}

std::optional<KeyStroke> ControlLetterStroke(char letter) {
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  if (lower < 'a' || lower > 'z') return std::nullopt;
  return KeyStroke{static_cast<uint8_t>(lower - 'a' + 1), ScanCodeOf(lower)};
}

void RaiseBreak() {
  breakRaised = true;
}
bool BreakRaised() {
  return breakRaised;
}
void ClearBreak() {
  breakRaised = false;
}

namespace {

// Function keys held with Shift, Ctrl or Alt have scan codes of their own.
struct ModifiedFunctionKeys {
  std::string_view prefix;
  uint8_t f1ToF10;  // the scan code of F1; F2 to F10 follow
  uint8_t f11;      // the scan code of F11; F12 follows
};
constexpr std::array<ModifiedFunctionKeys, 3> kModifiedFunctionKeys = {{
    {"Shift+", 84, 135},
    {"Ctrl+", 94, 137},
    {"Alt+", 104, 139},
}};

std::optional<KeyStroke> ModifiedFunctionKey(std::string_view name) {
  for (const auto& set : kModifiedFunctionKeys) {
    if (!name.starts_with(set.prefix)) continue;
    const auto plain = KeyStrokeForName(name.substr(set.prefix.size()));
    if (!plain || plain->character != 0) return std::nullopt;
    if (plain->scanCode >= 59 && plain->scanCode <= 68)
      return KeyStroke{0, uint8_t(set.f1ToF10 + plain->scanCode - 59)};
    if (plain->scanCode == 133 || plain->scanCode == 134)
      return KeyStroke{0, uint8_t(set.f11 + plain->scanCode - 133)};
  }
  return std::nullopt;
}

}  // namespace

std::optional<KeyStroke> KeyStrokeForName(std::string_view name) {
  for (const auto& key : kNamedKeys) {
    if (key.name == name) return key.stroke;
  }
  if (const auto modified = ModifiedFunctionKey(name)) return modified;
  if (name.size() == 6 && name.starts_with("Ctrl+")) return ControlLetterStroke(name[5]);
  if (name.size() == 1) return KeyStrokeForChar(name[0]);
  return std::nullopt;
}

std::optional<KeyStroke> KeyStrokeForChar(char c) {
  switch (c) {
    case '\r':
      return KeyStroke{13, 28};
    case '\b':
      return KeyStroke{8, 14};
    case '\t':
      return KeyStroke{9, 15};
    case '\x1b':
      return KeyStroke{27, 1};
    default:
      break;
  }
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 32 || byte > 126) return std::nullopt;
  return KeyStroke{byte, ScanCodeOf(c)};
}

}  // namespace machine
