#pragma once
// The program's title: the editor shows it at the top of its screen, and the window host gives it to
// the window's title bar.
#include <string_view>

inline constexpr std::string_view kProgramTitle = "Brekko Terrain Editor - V1.1";
