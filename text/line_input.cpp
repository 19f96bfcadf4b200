// The line editor: one line typed on the graphics screen, echoed in the caller's color behind an
// underscore cursor. Backspace removes the last character; Enter ends the line.
#include "text/line_input.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/graph.h"
#include "platform/runtime.h"
#include "text/text_output.h"

namespace {

constexpr uint8_t kEnter = 13;
constexpr uint8_t kBackspace = 8;
constexpr std::string_view kCursor = "_";
// The caller's string holds no more than this.
constexpr int kMaxTextChars = 255;

// A refused byte: the line is full.
void BeepFullLine() {
  Sound(220);
  Delay(200);
  NoSound();
}

void DrawCursor() {
  ShowText(GetX(), GetY(), kCursor);
}

// Drawn again in the background color over its own cleared box, the cursor goes away.
void EraseCursor() {
  const int16_t color = GetColor();
  SetColor(GetBkColor());
  ShowText(GetX(), GetY(), kCursor);
  SetColor(color);
}

// Wipes the last character together with the cursor behind it, with that character's own width, and
// moves the current position back to where the character began.
void EraseLastChar(std::string& text) {
  const int16_t color = GetColor();
  SetColor(GetBkColor());
  const char last = text.back();
  const int16_t width = TextWidth(std::string(1, last));
  const std::string eraseText{last, kCursor.front()};
  ShowText(static_cast<int16_t>(GetX() - width), GetY(), eraseText);
  SetColor(color);
  MoveTo(static_cast<int16_t>(GetX() - width), GetY());
  text.pop_back();
}

// How many characters fit between the current position and the viewport's right edge, one "M" short.
int LineLimit() {
  ViewPortType viewport;
  GetViewSettings(viewport);
  const int widest = TextWidth("M");
  if (widest <= 0) return 0;                              // no usable font: no room to type
  const int limit = (viewport.x2 - GetX()) / widest - 1;  // C++ division truncates toward zero
  return std::min(limit, kMaxTextChars);
}

}  // namespace

bool ReadLine(std::string& text) {
  text.clear();
  const int limit = LineLimit();
  if (limit <= 0) return false;
  DrawCursor();
  for (;;) {
    const uint8_t key = ReadKeyChar();
    const int count = static_cast<int>(text.size());
    if (key == kEnter) {
      EraseCursor();
      return !text.empty();
    }
    if (key == kBackspace) {
      if (count > 0) EraseLastChar(text);
    } else if (count < limit) {
      EraseCursor();
      text.push_back(static_cast<char>(key));
      ShowChar(static_cast<char>(key));
    } else {
      BeepFullLine();
    }
    if (static_cast<int>(text.size()) < limit) DrawCursor();
  }
}
