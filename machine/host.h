#pragma once
// What a host gives the machine: a display, input events, time, waiting, sound and the console.
// Exactly one host is linked into an executable: the window host (SDL2), the script host (tests) or the
// web host (a browser page).
#include <cstdint>
#include <string_view>

namespace host {

// The monitor. False when no display can be reached.
bool OpenDisplay();
void CloseDisplay();

// Takes in pending events (keys into the keyboard buffer, mouse moves and presses into the mouse
// driver, a close request as Ctrl+Break) and presents the visible page if anything visible changed.
// Never blocks. True when an input event was taken in.
bool Poll();

enum class WaitReason {
  Input,  // the program waits for the user: a key, or an idle command loop
  Time,   // the program waits for time to pass (Delay)
};

// Blocks until an event arrives or timeoutMs pass, then does what Poll does. True as for Poll.
bool Wait(uint32_t timeoutMs, WaitReason reason);

// Milliseconds since the machine started.
uint32_t NowMs();

// The speaker changed: a tone of hz, or silence for 0.
void SpeakerChanged(int hz);

// Text for the text screen (standard output). False when it could not be written.
bool WriteConsole(std::string_view text);

// The program changed the files of the disk: a file it wrote to was closed, or a file was removed or
// renamed. A host that keeps the disk somewhere else (the web page's browser storage) saves it now.
void FilesChanged();

}  // namespace host
