// Only a desktop is a display on Linux: never take over a bare console, nor pretend with a dummy driver.
// A setting the user makes in the environment still wins.
#include "hosts/window/video_drivers.h"

#include <SDL.h>

namespace window_host {

void HintVideoDrivers() {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11,wayland", SDL_HINT_DEFAULT);
}

}  // namespace window_host
