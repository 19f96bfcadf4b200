// Outside Windows standard output and error always lead where the editor was started, and say there
// how it ended.
#include "hosts/window/windows_console.h"

namespace window_host {

void ReachParentConsole() {}
void SayHowItEnded(int /*exitCode*/) {}

}  // namespace window_host
