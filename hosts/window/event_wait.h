#pragma once
// How a wait sleeps until the window has events. On Linux (x11/event_wait.cpp) a window on X11 sleeps on
// the X server's socket: SDL's own event wait asks the server for events twice more each time it wakes.
// Everywhere else, and for a Wayland window, SDL's event wait (sdl/event_wait.cpp).
#include <SDL.h>

namespace window_host {

// Called once the window is made, and with nullptr before it goes.
void AttachEventWait(SDL_Window* window);
// Sleeps until window events may be waiting, a signal comes, or timeoutMs pass (-1: no time limit).
// True when there may be events to take in.
bool SleepUntilEvents(int timeoutMs);
// True when events have been read from the windowing system already, which a sleep would not see.
bool EventsAlreadyRead();

}  // namespace window_host
