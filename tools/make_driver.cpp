// Compiles the readable driver description (data/egavga_driver.txt) into the driver file EGAVGA.BGI.
// Usage: make-driver SOURCE OUTPUT
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "../base/graph_file_formats.h"
#include "support_file_writing.h"

namespace {

// Reads the source line by line, gathers modes and palette codes in the order they appear, and
// builds the output in memory once the whole text has passed its checks. A fault in the source
// goes through Fail, which ends the program with exit code 1 before the output file is opened. The
// bytes run magic, version, mode count, mode records, palette codes, checksum.
struct Mode {
  long number = 0, width = 0, height = 0, colors = 0, pages = 0;
  std::string name;
};

[[noreturn]] void Fail(const std::string& source, int line, const std::string& why) {
  std::cerr << source << ":" << line << ": " << why << "\n";
  std::exit(1);
}

bool InRange(long v, long lo, long hi) {
  return v >= lo && v <= hi;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make-driver SOURCE OUTPUT\n";
    return 2;
  }
  const std::string source = argv[1];
  std::ifstream in(source, std::ios::binary);
  if (!in) Fail(source, 0, "cannot read");

  std::vector<Mode> modes;
  std::vector<long> palette;
  std::string text;
  for (int lineNo = 1; std::getline(in, text); ++lineNo) {
    if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream words(text);
    std::string keyword;
    if (!(words >> keyword)) continue;
    if (keyword == "mode") {
      Mode m;
      if (!(words >> m.number >> m.name >> m.width >> m.height >> m.colors >> m.pages))
        Fail(source, lineNo, "mode needs NUMBER NAME WIDTH HEIGHT COLOURS PAGES");
      if (!InRange(m.number, 0, 32767) || !InRange(m.width, 1, 4096) || !InRange(m.height, 1, 4096) ||
          !InRange(m.colors, 2, 256) || !InRange(m.pages, 1, 8))
        Fail(source, lineNo, "mode value out of range");
      // A name must be shorter than its field, so the zero padding added on output leaves at least
      // one zero after it.
      if (m.name.size() >= graph_files::kDriverModeNameBytes) Fail(source, lineNo, "mode name too long");
      if (modes.size() == graph_files::kDriverMaxModes) Fail(source, lineNo, "too many modes");
      modes.push_back(m);
    } else if (keyword == "palette") {
      // Codes from several palette lines add up; their total is checked after the last line.
      long code;
      while (words >> code) {
        if (!InRange(code, 0, 63)) Fail(source, lineNo, "palette codes are 0 to 63");
        palette.push_back(code);
      }
      // The loop also stops at a word that is not a number, and then the end of the line has not
      // been reached: "palette 1 x" fails here.
      if (!words.eof()) Fail(source, lineNo, "palette takes numbers");
    } else {
      Fail(source, lineNo, "unknown keyword " + keyword);
    }
    std::string extra;
    // Catches a word after a mode's page count; a palette line has been read to its end by now.
    if (words.clear(), words >> extra) Fail(source, lineNo, "unexpected " + extra);
  }
  if (modes.empty()) Fail(source, 0, "no mode");
  if (palette.size() != graph_files::kPaletteEntries) Fail(source, 0, "the palette needs 16 codes");

  std::vector<uint8_t> out(graph_files::kDriverMagic.begin(), graph_files::kDriverMagic.end());
  support_file::PutU16(out, graph_files::kDriverVersion);
  support_file::PutU16(out, static_cast<long>(modes.size()));
  for (const Mode& m : modes) {
    for (long v : {m.number, m.width, m.height, m.colors, m.pages}) support_file::PutU16(out, v);
    std::string name = m.name;
    name.resize(graph_files::kDriverModeNameBytes, '\0');
    out.insert(out.end(), name.begin(), name.end());
  }
  for (long code : palette) out.push_back(static_cast<uint8_t>(code));
  // The sum is taken before its own two bytes are appended, so it covers everything ahead of them.
  support_file::PutU16(out, graph_files::Checksum(out));

  return support_file::WriteFile(argv[2], out);
}
