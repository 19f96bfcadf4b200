// The window host built naively, for window_bench to measure against: see naive_build.h.
#include "hosts/window/naive_build.h"

namespace window_host {

extern const bool kNaive = true;

}  // namespace window_host
