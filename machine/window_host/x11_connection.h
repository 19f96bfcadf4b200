#pragma once
// The X server connection under an SDL window, so that an idle wait can sleep on its socket directly:
// SDL's own event wait asks the server for events twice more each time it wakes.
#include <SDL.h>

namespace window_host {

struct X11Connection {
  int fd = -1;  // the socket; -1 when the window is not on X11 (Wayland, say)
  void* display = nullptr;
};

X11Connection X11ConnectionOf(SDL_Window* window);
// True when Xlib holds events already read from the socket, which a sleep on it would not see.
bool X11EventsQueued(const X11Connection& connection);

}  // namespace window_host
