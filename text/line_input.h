#pragma once
// One line typed on the graphics screen at the current position, with an underscore cursor.
#include <string>

// True when the line is not empty at the end.
bool ReadLine(std::string& text);
