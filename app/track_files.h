#pragma once
// The file commands: F1 loads the terrain of a track file, F2 saves it.
#include <string>

#include "app/track_file.h"

extern std::string FileName;

void AskFileName();
bool FileExists(const std::string& name);
void LoadTerrain();
void SaveTerrain();
