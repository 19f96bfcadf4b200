#pragma once
// The file commands: F1 loads the terrain of a track file, F2 saves it.
#include <string>

#include "app/track_file.h"

extern std::string FileName;

void AskFileName();
bool FileExists(const std::string& name);
void LoadTerrain();
// F1's load of one named file: the map and the screen take its terrain, or "Invalid file!" is reported
// and the map stays. True when it was loaded.
bool LoadTerrainFile(const std::string& name);
void SaveTerrain();
