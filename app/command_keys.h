#pragma once
// The function keys' commands, which the command loop and extended editing's loop both run.
#include <cstdint>

// The scan code of an extended key waiting in the keyboard buffer, 0 when none is (an ordinary key is
// dropped).
uint8_t PollFunctionKey();
// The command of a function key's scan code (F1 to F4, with the questions of F3 and F4); any other code
// does nothing. F3 confirmed ends the program.
void RunCommandKey(uint8_t scanCode);
