// The window host as it is built for users: see naive_build.h.
#include "hosts/window/naive_build.h"

namespace window_host {

extern const bool kNaive = false;

}  // namespace window_host
