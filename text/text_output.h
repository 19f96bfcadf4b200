#pragma once
// Text drawn over a freshly cleared black box, and the emptying of the keyboard buffer.
#include <cstdint>
#include <string_view>

void ShowText(int16_t x, int16_t y, std::string_view text);
void ShowTextHere(std::string_view text);
void ShowChar(char ch);
void FlushKeys(int16_t mode);
