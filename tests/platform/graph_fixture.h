#pragma once
// A machine switched on in a scratch folder holding the driver and font files, in graphics mode, with
// helpers that read the active page as pictures: one string a row, a character a pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/graph_file_formats.h"
#include "hosts/headless/script_host.h"
#include "machine/video.h"
#include "platform/graph.h"
#include "support/scratch_dir.h"

namespace graph_test {

// Color index 0-15 as one character: 0-9, then A-F.
inline char ColorChar(int color) {
  return "0123456789ABCDEF"[color & 15];
}

// The pixels of a screen rectangle of a page, corners inclusive; pixels off the screen read '-'.
inline std::vector<std::string> Picture(int x1, int y1, int x2, int y2, int page = 0) {
  std::vector<std::string> rows;
  for (int y = y1; y <= y2; ++y) {
    std::string row;
    for (int x = x1; x <= x2; ++x) {
      const bool on = x >= 0 && y >= 0 && x < machine::kScreenWidth && y < machine::kScreenHeight;
      row += on ? ColorChar(machine::PixelAt(page, x, y)) : '-';
    }
    rows.push_back(row);
  }
  return rows;
}

// How many pixels of a page have a color, in a screen rectangle or on the whole page.
inline int CountColor(int color, int x1 = 0, int y1 = 0, int x2 = machine::kScreenWidth - 1,
                      int y2 = machine::kScreenHeight - 1, int page = 0) {
  int count = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) count += machine::PixelAt(page, x, y) == color;
  return count;
}

// Puts a driver or font file's checksum right again after a change, so that only the change is judged.
inline void Reseal(std::vector<uint8_t>& bytes) {
  const uint16_t sum = graph_files::Checksum(std::span<const uint8_t>(bytes).first(bytes.size() - 2));
  bytes[bytes.size() - 2] = static_cast<uint8_t>(sum & 0xFF);
  bytes[bytes.size() - 1] = static_cast<uint8_t>(sum >> 8);
}

inline void FillPage(int page, uint8_t color) {
  machine::video.pages[page].fill(color);
}

class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script::Begin(script::Script{});
    int16_t driver = EGAVGA_DRIVER, mode = EGAHi;
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), grOk);
  }
  void TearDown() override { CloseGraph(); }

  support::ScratchDir dir_;
};

}  // namespace graph_test
