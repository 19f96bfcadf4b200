#pragma once
// A fresh temporary folder made the current directory for one test, with the editor's driver and font
// files copied in (or not). The previous directory comes back and the folder goes away afterwards.
#include <cstdint>
#include <string>
#include <vector>

namespace support {

class ScratchDir {
 public:
  explicit ScratchDir(bool withSupportFiles = true);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  std::string previous_;
};

std::string BuildDir();   // where EGAVGA.BGI, LITT.CHR and the executables are
std::string TracksDir();  // the players' real track files
std::vector<std::string> TrackFiles();  // their paths, sorted

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void CopyFile(const std::string& from, const std::string& to);

}  // namespace support
