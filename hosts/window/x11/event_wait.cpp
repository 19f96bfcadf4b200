// The Linux wait: on the X server's socket when the window is on X11, SDL's event wait otherwise
// (Wayland). Kept apart: the X11 headers that SDL_syswm.h brings define names such as None, Bool and
// Window.
#include "hosts/window/event_wait.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <pthread.h>

#include <csignal>
#include <ctime>

namespace window_host {
namespace {

int socketFd = -1;  // -1 when the window is not on X11
void* xDisplay = nullptr;
// SDL turns SIGINT and SIGTERM into a quit event at its next pump. So that one coming between a pump
// and the sleep after it still ends the sleep, they are held back except while the sleep lasts.
sigset_t maskBefore;
bool quitSignalsHeld = false;

void HoldQuitSignals(bool hold) {
  if (hold == quitSignalsHeld) return;
  if (!hold) {
    pthread_sigmask(SIG_SETMASK, &maskBefore, nullptr);
    quitSignalsHeld = false;
    return;
  }
  sigset_t quit;
  sigemptyset(&quit);
  sigaddset(&quit, SIGINT);
  sigaddset(&quit, SIGTERM);
  quitSignalsHeld = pthread_sigmask(SIG_BLOCK, &quit, &maskBefore) == 0;
}

}  // namespace

void AttachEventWait(SDL_Window* window) {
  socketFd = -1;
  xDisplay = nullptr;
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    // ConnectionNumber and QLength are macros over the Display structure: no link to libX11 of ours.
    socketFd = ConnectionNumber(info.info.x11.display);
    xDisplay = info.info.x11.display;
  }
#else
  static_cast<void>(window);
#endif
  HoldQuitSignals(socketFd >= 0);
}

bool EventsAlreadyRead() {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (xDisplay) return QLength(static_cast<::Display*>(xDisplay)) > 0;
#endif
  return false;
}

bool SleepUntilEvents(int timeoutMs) {
  if (socketFd < 0) return SDL_WaitEventTimeout(nullptr, timeoutMs) == 1;
  // Nothing readable and nothing queued means no event came; a signal ends the sleep as an event would,
  // so that SDL can turn it into a quit.
  pollfd socket{socketFd, POLLIN, 0};
  const timespec limit{timeoutMs / 1000, static_cast<long>(timeoutMs % 1000) * 1000000};
  return ppoll(&socket, 1, timeoutMs < 0 ? nullptr : &limit, quitSignalsHeld ? &maskBefore : nullptr) != 0 ||
         EventsAlreadyRead();
}

}  // namespace window_host
