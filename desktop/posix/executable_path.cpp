// Linux names the executable of a process in /proc; where there is no such link, the error says so and
// only the current directory is searched for the driver and font.
#include "desktop/executable_path.h"

namespace desktop {

std::filesystem::path Executable(std::error_code& error) {
  return std::filesystem::read_symlink("/proc/self/exe", error);
}

}  // namespace desktop
