#pragma once
// POSIX systems have every name base/posix_names.h uses; only the null device is named here.

namespace posix_names {

inline constexpr const char* kNullDevice = "/dev/null";

}  // namespace posix_names
