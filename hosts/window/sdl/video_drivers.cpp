// Elsewhere SDL's own choice is the desktop's: naming drivers would leave it none.
#include "hosts/window/video_drivers.h"

namespace window_host {

void HintVideoDrivers() {}

}  // namespace window_host
