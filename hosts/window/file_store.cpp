// The window host's files are the desktop's own: the system keeps what the program writes, so there is
// nothing to save when they change.
#include "machine/host.h"

namespace host {

void FilesChanged() {}

}  // namespace host
