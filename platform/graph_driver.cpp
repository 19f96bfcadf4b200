// The driver file EGAVGA.BGI: checking it, and taking the mode table and palette from it.
#include <cstring>
#include <span>

#include "base/graph_file_formats.h"
#include "platform/graph_state.h"

namespace graph_detail {

int16_t ParseDriver(const std::vector<uint8_t>& bytes, int mode, ModeInfo& info) {
  using namespace graph_files;
  const std::span<const uint8_t> all(bytes);
  constexpr std::size_t kHeader = kDriverMagic.size() + 4;
  if (bytes.size() < kHeader + kPaletteEntries + 2) return grInvalidDriver;
  if (std::memcmp(bytes.data(), kDriverMagic.data(), kDriverMagic.size()) != 0) return grInvalidDriver;
  if (ReadU16(all, kDriverMagic.size()) != kDriverVersion) return grInvalidDriver;
  const std::size_t modeCount = ReadU16(all, kDriverMagic.size() + 2);
  if (modeCount == 0 || modeCount > kDriverMaxModes) return grInvalidDriver;
  if (bytes.size() != kHeader + modeCount * kDriverModeBytes + kPaletteEntries + 2) return grInvalidDriver;
  if (ReadU16(all, bytes.size() - 2) != Checksum(all.first(bytes.size() - 2))) return grInvalidDriver;

  // The palette must be the one this card shows: its palette registers hold the default colors.
  const std::size_t paletteAt = kHeader + modeCount * kDriverModeBytes;
  for (std::size_t i = 0; i < kPaletteEntries; ++i) {
    const uint8_t code = bytes[paletteAt + i];
    if (code > 63 || EgaCodeToRgb(code) != machine::kEgaPalette[i]) return grInvalidDriver;
  }

  bool found = false;
  for (std::size_t m = 0; m < modeCount; ++m) {
    const std::size_t at = kHeader + m * kDriverModeBytes;
    ModeInfo entry{ReadU16(all, at), ReadU16(all, at + 2), ReadU16(all, at + 4), ReadU16(all, at + 6),
                   ReadU16(all, at + 8)};
    // Every mode the driver offers must fit the card: its video memory holds two 640 x 350 pages.
    if (entry.width != machine::kScreenWidth || entry.height != machine::kScreenHeight || entry.colors < 2 ||
        entry.colors > machine::kColorCount || entry.pages < 1 || entry.pages > machine::kPageCount)
      return grInvalidDriver;
    if (entry.number == mode && !found) {
      info = entry;
      found = true;
    }
  }
  return found ? grOk : grInvalidMode;
}

}  // namespace graph_detail
