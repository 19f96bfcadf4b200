/*
 * Builds a list of timed input events, either through chained calls or from text. Each event is
 * stamped with the script's running time, which Wait alone moves, and never backwards, so the list
 * stays in time order as it grows. Parse feeds the same chained calls, but looks up names and
 * characters itself first, so that bad text gives a message instead of an exception.
 */
#include "hosts/headless/script.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <stdexcept>

namespace script {

Script& Script::Key(std::string_view name) {
  const auto stroke = machine::KeyStrokeForName(name);
  if (!stroke) throw std::invalid_argument("no key is called " + std::string(name));
  return Stroke(*stroke);
}

Script& Script::Stroke(machine::KeyStroke key) {
  Event event = At(Event::Kind::Key);
  event.key = key;
  return Add(event);
}

// A character with no keystroke throws midway, and the strokes before it stay in the script.
Script& Script::Text(std::string_view text) {
  for (char c : text) {
    const auto stroke = machine::KeyStrokeForChar(c);
    if (!stroke) throw std::invalid_argument("a character that cannot be typed in: " + std::string(text));
    Stroke(*stroke);
  }
  return *this;
}

Script& Script::Move(int x, int y) {
  Event event = At(Event::Kind::Move);
  event.x = x;
  event.y = y;
  return Add(event);
}

Script& Script::Press(Button button) {
  Event event = At(Event::Kind::ButtonDown);
  event.button = static_cast<int>(button);
  return Add(event);
}

Script& Script::Release(Button button) {
  Event event = At(Event::Kind::ButtonUp);
  event.button = static_cast<int>(button);
  return Add(event);
}

Event Script::At(Event::Kind kind) const {
  Event event;
  event.kind = kind;
  event.atMs = nowMs_;
  return event;
}

Script& Script::Add(const Event& event) {
  events_.push_back(event);
  return *this;
}

Script& Script::Hold(uint8_t shiftFlags) {
  Event event = At(Event::Kind::Modifiers);
  event.shiftFlags = shiftFlags;
  return Add(event);
}

// Both events carry the same time; a button held down for longer needs a Wait between Press and
// Release.
Script& Script::Click(Button button) {
  return Press(button).Release(button);
}

// The sum is taken in 64 bits so that it cannot wrap before the cap applies: 4294967290 plus 10
// gives 4294967300, held at 4294967295.
Script& Script::Wait(uint32_t ms) {
  // Held at the clock's last millisecond: wrapping round would put later events before earlier ones.
  nowMs_ = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{nowMs_} + ms, UINT32_MAX));
  return *this;
}

namespace {

// The number must fill the whole word: -5 passes, while 12px, +5, an empty word and a value too
// large for int fail.
bool ParseNumber(std::string_view word, int& value) {
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc{} && end == word.data() + word.size();
}

// Cuts the next word off the front of rest, along with just one space behind it. When two spaces
// follow the verb text, the second stays in rest and Parse types it. An empty result means that no
// words are left.
std::string_view NextWord(std::string_view& rest) {
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  const auto end = rest.find(' ');
  const std::string_view word = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  return word;
}

std::optional<Button> ParseButton(std::string_view word) {
  if (word == "left") return Button::Left;
  if (word == "right") return Button::Right;
  if (word == "wheel") return Button::Middle;  // the middle button, the wheel pressed down
  return std::nullopt;
}

// The word none adds no flag and clears none, so "none ctrl" gives ctrl, and an empty list gives 0
// just as none does.
std::optional<uint8_t> ParseModifiers(std::string_view rest) {
  uint8_t flags = 0;
  for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
    if (word == "shift") {
      flags |= machine::kLeftShiftHeld;
    } else if (word == "ctrl") {
      flags |= machine::kCtrlHeld;
    } else if (word == "alt") {
      flags |= machine::kAltHeld;
    } else if (word != "none") {
      return std::nullopt;
    }
  }
  return flags;
}

}  // namespace

std::optional<Script> Script::Parse(std::string_view text, std::string* error) {
  Script script;
  int lineNumber = 0;
  auto fail = [&](const std::string& why) -> std::optional<Script> {
    if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
    return std::nullopt;
  };
  while (!text.empty()) {
    ++lineNumber;
    const auto newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    // With CRLF line ends, the return character would otherwise stay in the line's last word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view rest = line;
    const std::string_view verb = NextWord(rest);
    // Only a first word starting with # makes a comment; in "text a#b" the # is a character to
    // type.
    if (verb.empty() || verb.front() == '#') continue;
    if (verb == "key") {
      const auto stroke = machine::KeyStrokeForName(NextWord(rest));
      if (!stroke) return fail("no such key");
      script.Stroke(*stroke);
    } else if (verb == "text") {
      for (char c : rest) {
        const auto stroke = machine::KeyStrokeForChar(c);
        if (!stroke) return fail("a character that cannot be typed");
        script.Stroke(*stroke);
      }
    } else if (verb == "move") {
      int x = 0, y = 0;
      if (!ParseNumber(NextWord(rest), x) || !ParseNumber(NextWord(rest), y))
        return fail("move takes x and y");
      script.Move(x, y);
    } else if (verb == "press" || verb == "release" || verb == "click") {
      const auto button = ParseButton(NextWord(rest));
      if (!button) return fail("the button is left, right or wheel (the middle button)");
      if (verb == "press") script.Press(*button);
      if (verb == "release") script.Release(*button);
      if (verb == "click") script.Click(*button);
    } else if (verb == "hold") {
      const auto flags = ParseModifiers(rest);
      if (!flags) return fail("hold takes shift, ctrl, alt or none");
      script.Hold(*flags);
    } else if (verb == "wait") {
      int ms = 0;
      // The number is read as an int, so one line can wait at most 2147483647 ms.
      if (!ParseNumber(NextWord(rest), ms) || ms < 0) return fail("wait takes milliseconds");
      script.Wait(static_cast<uint32_t>(ms));
    } else {
      return fail("unknown event '" + std::string(verb) + "'");
    }
  }
  return script;
}

}  // namespace script
