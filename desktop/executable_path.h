#pragma once
// Where the executable really is, links followed, so that a link to it in ~/bin still finds its data:
// each system asks in its own way (windows/, posix/).
#include <filesystem>
#include <system_error>

namespace desktop {

std::filesystem::path Executable(std::error_code& error);

}  // namespace desktop
