#pragma once
// What the driver and font makers share in writing their files: 16-bit values little-endian, and the
// finished file written out whole.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <vector>

namespace support_file {

inline void PutU16(std::vector<uint8_t>& out, uint64_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// The exit code of the maker: 0 once the file is written, 1 (said on standard error) when it cannot be.
inline int WriteFile(const char* path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    std::cerr << path << ": cannot write\n";
    return 1;
  }
  return 0;
}

}  // namespace support_file
