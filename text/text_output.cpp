// Text drawn over a freshly cleared black box, and the emptying of the keyboard buffer.
#include "text/text_output.h"

#include "platform/graph.h"
#include "platform/runtime.h"

void ShowText(int16_t x, int16_t y, std::string_view text) {
  FillSettingsType saved;
  GetFillSettings(saved);
  SetFillStyle(SolidFill, Black);
  // Bar fills both corners, so the box is one pixel wider and taller than the measured text.
  Bar(x, y, x + TextWidth(text), y + TextHeight(text));
  OutTextXY(x, y, text);
  SetFillStyle(saved.pattern, saved.color);
}

void ShowTextHere(std::string_view text) {
  FillSettingsType saved;
  GetFillSettings(saved);
  const int16_t x = GetX(), y = GetY();
  SetFillStyle(SolidFill, Black);
  Bar(x, y, x + TextWidth(text), y + TextHeight(text));
  SetFillStyle(saved.pattern, saved.color);
  OutText(text);
}

void ShowChar(char ch) {
  ShowTextHere(std::string_view(&ch, 1));
}

void FlushKeys(int16_t mode) {
  // The keyboard reports the pending scan code of an extended key as a waiting key, so both halves go.
  while (KeyWaiting()) ReadKeyChar();
  if (mode == 2) ReadKeyChar();
}
