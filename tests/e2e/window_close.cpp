// The close button, as a window manager sends it: a WM_DELETE_WINDOW client message. Xvfb runs no
// window manager and xdotool can only destroy a window, so the message is sent here. libX11 is loaded at
// run time, so that the tests need no link flags of their own.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstring>

#include "tests/e2e/virtual_screen.h"

namespace e2e {

bool VirtualScreen::RequestClose(unsigned long window) const {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!x11) return false;
  const auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
  const auto internAtom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(x11, "XInternAtom"));
  const auto sendEvent =
      reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(x11, "XSendEvent"));
  const auto flush = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XFlush"));
  const auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
  bool sent = false;
  if (openDisplay && internAtom && sendEvent && flush && closeDisplay) {
    if (Display* display = openDisplay(Name().c_str())) {
      XEvent event;
      std::memset(&event, 0, sizeof event);
      event.xclient.type = ClientMessage;
      event.xclient.window = window;
      event.xclient.message_type = internAtom(display, "WM_PROTOCOLS", False);
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(internAtom(display, "WM_DELETE_WINDOW", False));
      event.xclient.data.l[1] = CurrentTime;
      sent = sendEvent(display, window, False, NoEventMask, &event) != 0;
      flush(display);
      closeDisplay(display);
    }
  }
  dlclose(x11);
  return sent;
}

}  // namespace e2e
