// Kept apart: the X11 headers that SDL_syswm.h brings define names such as None, Bool and Window.
#include "machine/window_host/x11_connection.h"

#include <SDL_syswm.h>

namespace window_host {

X11Connection X11ConnectionOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    // ConnectionNumber and QLength are macros over the Display structure: no link to libX11 of ours.
    return {ConnectionNumber(info.info.x11.display), info.info.x11.display};
  }
#endif
  static_cast<void>(window);
  return {};
}

bool X11EventsQueued(const X11Connection& connection) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (connection.display) return QLength(static_cast<Display*>(connection.display)) > 0;
#endif
  static_cast<void>(connection);
  return false;
}

}  // namespace window_host
