#pragma once
// PrintScreen: the visible page, 640 x 350 and without the mouse cursor, saved as PNG to the next free
// shotNNNN.png (shot0001.png, shot0002.png, ...) in the current directory.
#include <string>

namespace window_host {

// The name of the file written, or empty when none could be (all 9999 names taken, or a write failed).
std::string SaveScreenShot();

}  // namespace window_host
