#pragma once
// The file commands: F1 loads the terrain of a track file, F2 saves it.
#include <string>

// Track file layout: positions 901 to 1800 hold the terrain, row by row.
inline constexpr int kTerrainStart = 901;
inline constexpr int kTerrainEnd = 1800;
inline constexpr int kNewTrackFileBytes = 1802;
inline constexpr int kNewTrackFileMarker = 900;  // holds 1 in a new file

extern std::string FileName;

void AskFileName();
bool FileExists(const std::string& name);
bool CanCreateFile(const std::string& name);
void LoadTerrain();
void SaveTerrain();
