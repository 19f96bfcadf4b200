// The wait where no system-specific one exists: SDL's event wait, which leaves the event queued.
#include "hosts/window/event_wait.h"

namespace window_host {

void AttachEventWait(SDL_Window* /*window*/) {}

bool SleepUntilEvents(int timeoutMs) {
  return SDL_WaitEventTimeout(nullptr, timeoutMs) == 1;
}

bool EventsAlreadyRead() {
  return false;
}

}  // namespace window_host
