#pragma once
// The window's events into the machine: keys into the keyboard buffer, mouse moves and presses into the
// mouse driver, the close button as Ctrl+Break (asking first when work would be lost). PrintScreen, Ctrl+F5
// and Alt+Enter the host keeps for itself.
namespace window_host {

class Display;

// Takes in every pending event. True when any of them was input from the user.
bool TakeInPending(Display& display);

}  // namespace window_host
