#pragma once
// Keys of the window as BIOS key strokes. Printable characters come from SDL's text input, as typed with
// the user's layout; the keys that type no text (Enter, Backspace, Tab, Esc, function, cursor and editing
// keys) from key presses. So no character is delivered twice.
#include <SDL.h>

#include <optional>

#include "machine/keyboard.h"

namespace window_host {

// The key stroke of a pressed key that types no text, and of Ctrl with a letter; nothing for keys that
// type or mean nothing.
std::optional<machine::KeyStroke> KeyStrokeForKey(SDL_Keycode key, uint16_t modifiers);

// Puts the printable ASCII characters of typed text into the keyboard buffer; others are not on the
// machine's keyboard. True when any character was taken.
bool PushTypedText(const char* utf8);

}  // namespace window_host
