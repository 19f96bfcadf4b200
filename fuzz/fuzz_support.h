#pragma once
// What both fuzz targets share: a scratch folder that is the current directory for the whole fuzzing
// run, holding the driver and font files, and the editor's files checked byte for byte.
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzing {

// Makes the scratch folder once and enters it.
void EnterScratchFolder();

std::vector<uint8_t> ReadFile(const std::string& name);
void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes);
void RemoveTrackFiles();  // every *.trk in the scratch folder
std::vector<std::string> TrackFilesHere();

// Stops the run with a message when a checked property does not hold.
void Require(bool holds, const std::string& what);

}  // namespace fuzzing
