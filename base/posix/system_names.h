#pragma once
// POSIX systems have every name base/posix_names.h uses; only the null device and the separator of a
// path's folders are named here.

namespace posix_names {

inline constexpr const char* kNullDevice = "/dev/null";
inline constexpr const char* kPathSeparators = "/";

}  // namespace posix_names
