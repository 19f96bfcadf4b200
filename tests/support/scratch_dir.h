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

std::string BuildDir();                 // where EGAVGA.BGI, LITT.CHR and the executables are
std::string TracksDir();                // the players' real track files
std::vector<std::string> TrackFiles();  // their paths, sorted; none when the folder is missing

// Skips the test, saying where it looked, when the players' real tracks are not there.
#define SKIP_WITHOUT_REAL_TRACKS()                                    \
  if (::support::TrackFiles().empty())                                \
  GTEST_SKIP() << "no real track files in " << ::support::TracksDir() \
               << " (configure with -DBRKO_TRACKS_DIR=FOLDER to test with them)"

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void CopyFile(const std::string& from, const std::string& to);

}  // namespace support
