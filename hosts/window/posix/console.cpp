// Outside Windows standard output and error always lead where the editor was started.
#include "hosts/window/windows_console.h"

namespace window_host {

void ReachParentConsole() {}

}  // namespace window_host
