#pragma once
// The video drivers SDL may choose from on this system, hinted before its video starts: x11/ on Linux,
// sdl/ elsewhere.

namespace window_host {

void HintVideoDrivers();

}  // namespace window_host
