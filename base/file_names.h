#pragma once
// Which names reach the file they name: one rule for the run time, the editor's file commands and the
// track file module (and so brekko-track).
#include <cstddef>
#include <string_view>

// DOS read no more than the first 79 characters of a name: a longer one would reach some other file.
inline constexpr std::size_t kMaxFileNameChars = 79;

// A name of one file: not empty, and without a 0 byte (what a typed extended key gives), which would end
// the name early, at some other file.
inline bool NamesOneFile(std::string_view name) {
  return !name.empty() && name.find('\0') == std::string_view::npos;
}

// A name DOS would have taken whole, and that reaches no other file.
inline bool UsableDosName(std::string_view name) {
  return NamesOneFile(name) && name.size() <= kMaxFileNameChars;
}
