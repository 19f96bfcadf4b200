#include "hosts/window/key_input.h"

#include <array>
#include <string>
#include <string_view>

namespace window_host {
namespace {

struct KeyName {
  SDL_Keycode key;
  std::string_view name;
};

constexpr std::array<KeyName, 27> kKeyNames = {{
    {SDLK_F1, "F1"},         {SDLK_F2, "F2"},          {SDLK_F3, "F3"},
    {SDLK_F4, "F4"},         {SDLK_F5, "F5"},          {SDLK_F6, "F6"},
    {SDLK_F7, "F7"},         {SDLK_F8, "F8"},          {SDLK_F9, "F9"},
    {SDLK_F10, "F10"},       {SDLK_F11, "F11"},        {SDLK_F12, "F12"},
    {SDLK_RETURN, "Enter"},  {SDLK_KP_ENTER, "Enter"}, {SDLK_BACKSPACE, "Backspace"},
    {SDLK_TAB, "Tab"},       {SDLK_ESCAPE, "Esc"},     {SDLK_HOME, "Home"},
    {SDLK_END, "End"},       {SDLK_UP, "Up"},          {SDLK_DOWN, "Down"},
    {SDLK_LEFT, "Left"},     {SDLK_RIGHT, "Right"},    {SDLK_PAGEUP, "PgUp"},
    {SDLK_PAGEDOWN, "PgDn"}, {SDLK_INSERT, "Ins"},     {SDLK_DELETE, "Del"},
}};

// With Num Lock off the keypad is a second set of cursor and editing keys; with it on the digits arrive
// as typed text.
constexpr std::array<KeyName, 10> kKeypadKeys = {{
    {SDLK_KP_7, "Home"},
    {SDLK_KP_8, "Up"},
    {SDLK_KP_9, "PgUp"},
    {SDLK_KP_4, "Left"},
    {SDLK_KP_6, "Right"},
    {SDLK_KP_1, "End"},
    {SDLK_KP_2, "Down"},
    {SDLK_KP_3, "PgDn"},
    {SDLK_KP_0, "Ins"},
    {SDLK_KP_PERIOD, "Del"},
}};

std::optional<std::string_view> NameOf(SDL_Keycode key, uint16_t modifiers) {
  for (const auto& entry : kKeyNames) {
    if (entry.key == key) return entry.name;
  }
  if ((modifiers & KMOD_NUM) == 0) {
    for (const auto& entry : kKeypadKeys) {
      if (entry.key == key) return entry.name;
    }
  }
  return std::nullopt;
}

// A function key held with Alt, Ctrl or Shift (in that order of precedence, as on a PC) is a key of
// its own, so Shift+F3 asks nothing.
std::string_view ModifierPrefix(uint16_t modifiers) {
  if (modifiers & KMOD_ALT) return "Alt+";
  if (modifiers & KMOD_CTRL) return "Ctrl+";
  if (modifiers & KMOD_SHIFT) return "Shift+";
  return "";
}

bool IsFunctionKey(SDL_Keycode key) {
  return (key >= SDLK_F1 && key <= SDLK_F10) || key == SDLK_F11 || key == SDLK_F12;
}

}  // namespace

std::optional<machine::KeyStroke> KeyStrokeForKey(SDL_Keycode key, uint16_t modifiers) {
  // Ctrl with a letter (not with Alt, which is AltGr on many layouts) types a control character, which
  // the keyboard keeps for a program that asked for them.
  const bool ctrlOnly = (modifiers & KMOD_CTRL) != 0 && (modifiers & KMOD_ALT) == 0;
  if (ctrlOnly && key >= SDLK_a && key <= SDLK_z) return machine::ControlLetterStroke(static_cast<char>(key));
  const auto name = NameOf(key, modifiers);
  if (!name) return std::nullopt;
  if (IsFunctionKey(key))
    return machine::KeyStrokeForName(std::string(ModifierPrefix(modifiers)) + std::string(*name));
  return machine::KeyStrokeForName(*name);
}

bool PushTypedText(const char* utf8) {
  bool taken = false;
  for (const char* at = utf8; *at != '\0'; ++at) {
    // Bytes of a multi-byte UTF-8 sequence are all above 127: none of them is a key of the machine.
    const auto byte = static_cast<unsigned char>(*at);
    if (byte < 32 || byte > 126) continue;
    if (const auto stroke = machine::KeyStrokeForChar(static_cast<char>(byte))) {
      machine::PushKey(*stroke);
      taken = true;
    }
  }
  return taken;
}

}  // namespace window_host
