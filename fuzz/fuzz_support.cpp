/*
 * Gives fuzz targets one temporary working folder per process and byte-for-byte file access by
 * name. The folder has to be entered first, because listing and removing track files work on
 * whatever the current directory is. A failed check prints its message and aborts the process,
 * which is how a fuzzing engine learns of it.
 */
#include "fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace fuzzing {

void EnterScratchFolder() {
  static bool entered = false;
  if (entered) return;
  std::string folder = (fs::temp_directory_path() / "brekko-fuzz-XXXXXX").string();
  // mkdtemp overwrites the X characters in place, so folder holds the real name afterwards.
  Require(mkdtemp(folder.data()) != nullptr, "a scratch folder");
  for (const char* name : {"EGAVGA.BGI", "LITT.CHR"}) {
    fs::copy_file(fs::path(BRKO_BUILD_DIR) / name, fs::path(folder) / name);
  }
  fs::current_path(folder);
  entered = true;
}

std::vector<uint8_t> ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  Require(static_cast<bool>(out), "writing " + name);
}

std::vector<std::string> TrackFilesHere() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) {
    if (entry.path().extension() == ".trk") names.push_back(entry.path().filename().string());
  }
  return names;
}

void RemoveTrackFiles() {
  std::error_code ignored;
  // The names are gathered first, so nothing is deleted while the directory is being iterated.
  for (const auto& name : TrackFilesHere()) fs::remove_all(name, ignored);
}

void Require(bool holds, const std::string& what) {
  if (holds) return;
  std::fprintf(stderr, "property broken: %s\n", what.c_str());
  std::abort();
}

}  // namespace fuzzing
