#pragma once
// A script of timed input events: what a user does, and when.
//
// Text form, one event a line ('#' starts a comment):
//   key F2            a key by name (see machine::KeyStrokeForName)
//   text my track     each character typed in turn
//   move 201 26       the mouse moves to a screen pixel
//   press left        a button goes down (left, right, or wheel: the middle one); release right; click
//                     left (down, then up)
//   hold ctrl shift   from now these modifier keys are held (shift, ctrl, alt), and no others; hold none
//   wait 3000         the next events come so many milliseconds later
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/keyboard.h"

namespace script {

enum class Button { Left = 0, Right = 1, Middle = 2 };

struct Event {
  enum class Kind { Key, Move, ButtonDown, ButtonUp, Modifiers };
  Kind kind = Kind::Key;
  uint32_t atMs = 0;
  machine::KeyStroke key{};
  int x = 0, y = 0;
  int button = 0;
  uint8_t shiftFlags = 0;  // for Modifiers: the BIOS shift flags from now on
};

class Script {
 public:
  Script& Key(std::string_view name);  // a name machine::KeyStrokeForName knows; anything else throws
  Script& Stroke(machine::KeyStroke key);
  Script& Text(std::string_view text);
  Script& Move(int x, int y);
  Script& Press(Button button);
  Script& Release(Button button);
  Script& Click(Button button);
  Script& Wait(uint32_t ms);
  // From now the modifier keys of these BIOS shift flags are held (machine::kCtrlHeld...), and no others.
  Script& Hold(uint8_t shiftFlags);

  const std::vector<Event>& Events() const { return events_; }
  uint32_t EndMs() const { return nowMs_; }

  // Nullopt with a message naming the line when the text is not a script.
  static std::optional<Script> Parse(std::string_view text, std::string* error = nullptr);

 private:
  Event At(Event::Kind kind) const;  // an event of that kind at the script's time so far
  Script& Add(const Event& event);

  std::vector<Event> events_;
  uint32_t nowMs_ = 0;
};

}  // namespace script
