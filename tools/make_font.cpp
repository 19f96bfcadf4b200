// Compiles the readable stroked font (data/litt_font.txt) into the font file LITT.CHR.
// Usage: make-font SOURCE OUTPUT
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../base/graph_file_formats.h"
#include "support_file_writing.h"

namespace {

// Reads glyph headings and the stroke lines that follow them, each stroke going to the latest
// heading, and checks that no glyph is missing. The strokes are then flattened into one byte
// stream with an offset for each glyph, and the header, glyph table, stream and checksum are put
// together in memory before the file is written. Fail reports the shared source name and line
// number, so main keeps both current.
constexpr int kFirstChar = 32;
constexpr int kCharCount = 95;  // 32 to 126
// The placeholder takes index 95, one past the last character, which is why the glyph array has an
// extra element and the loops over it include kCharCount.
constexpr int kPlaceholder = kCharCount;

struct Point {
  int x = 0, y = 0;
};

struct Glyph {
  bool defined = false;
  int advance = 0;
  std::vector<std::vector<Point>> strokes;
};

std::string source;
int lineNo = 0;

[[noreturn]] void Fail(const std::string& why) {
  std::cerr << source << ":" << lineNo << ": " << why << "\n";
  std::exit(1);
}

int ReadNumber(std::istringstream& words, const char* what, int lo, int hi) {
  int value;
  if (!(words >> value) || value < lo || value > hi)
    Fail(std::string(what) + " must be " + std::to_string(lo) + " to " + std::to_string(hi));
  return value;
}

// Accepts a word such as "3,4". In "3,4x" the x is left unread, so the end is not reached and the
// result is empty.
std::optional<Point> ParsePoint(const std::string& word) {
  std::istringstream in(word);
  Point p;
  char comma = 0;
  if (!(in >> p.x >> comma >> p.y) || comma != ',' || !in.eof()) return std::nullopt;
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make-font SOURCE OUTPUT\n";
    return 2;
  }
  source = argv[1];
  std::ifstream in(source, std::ios::binary);
  if (!in) Fail("cannot read");

  std::array<Glyph, kCharCount + 1> glyphs{};
  int height = -1, baseline = -1;
  Glyph* current = nullptr;
  std::string text;
  while (std::getline(in, text)) {
    ++lineNo;
    std::istringstream words(text);
    std::string first;
    // A '#' starts a comment only as the first mark on a line, since it can also be the quoted
    // character of a glyph.
    if (!(words >> first) || first[0] == '#') continue;
    if (first == "height") {
      height = ReadNumber(words, "height", 1, 0x7E);
    } else if (first == "baseline") {
      baseline = ReadNumber(words, "baseline", 0, 0x7E);
    } else if (first == "glyph" || first == "placeholder") {
      int index = kPlaceholder;
      if (first == "glyph") {
        // The character is taken from the raw line, not from split words, so a space or a quote
        // can be given too. In "glyph 'A' 6" the quote is at 6, the A at 7, and the advance is
        // read from position 9 on.
        auto open = text.find('\'');
        if (open == std::string::npos || open + 2 >= text.size() || text[open + 2] != '\'')
          Fail("glyph needs a character in single quotes");
        int ch = static_cast<unsigned char>(text[open + 1]);
        if (ch < kFirstChar || ch >= kFirstChar + kCharCount) Fail("only printable ASCII has glyphs");
        index = ch - kFirstChar;
        words.str(text.substr(open + 3));
        words.clear();
      }
      current = &glyphs[index];
      if (current->defined) Fail("glyph defined twice");
      current->defined = true;
      current->advance = ReadNumber(words, "advance", 1, 0x7E);
    } else {
      if (!current) Fail("a stroke outside a glyph");
      // The y check below compares with height, so it must be known before the first stroke.
      if (height < 0) Fail("height must come before the glyphs");
      std::vector<Point> stroke;
      // At the end of the line the read fails and leaves word as it was; clearing it first is what
      // ends the loop.
      for (std::string word = first; !word.empty(); word.clear(), words >> word) {
        auto p = ParsePoint(word);
        if (!p) Fail("not a point: " + word);
        if (p->x < 0 || p->x >= current->advance) Fail("x must lie left of the advance");
        if (p->y < 0 || p->y > height) Fail("y must lie within the cell height");
        stroke.push_back(*p);
      }
      current->strokes.push_back(stroke);
    }
  }
  lineNo = 0;
  if (height < 0 || baseline < 0 || baseline > height) Fail("height and baseline are needed");
  for (int i = 0; i <= kCharCount; ++i) {
    if (!glyphs[i].defined) {
      Fail(i == kPlaceholder ? std::string("no placeholder")
                             : "no glyph for '" + std::string(1, static_cast<char>(kFirstChar + i)) + "'");
    }
  }

  std::vector<uint8_t> strokes;
  std::vector<std::size_t> offsets;
  for (const Glyph& g : glyphs) {
    // A glyph starts where the stream ends so far. One stroke of two points takes 2 * 2 + 1 = 5
    // bytes, and a glyph without strokes still takes its end byte.
    offsets.push_back(strokes.size());
    for (const auto& stroke : g.strokes) {
      for (std::size_t i = 0; i < stroke.size(); ++i) {
        uint8_t x = static_cast<uint8_t>(stroke[i].x);
        // The stream holds no stroke lengths; this flag on the first point marks where a new
        // stroke begins.
        if (i == 0) x |= graph_files::kFontPenUp;
        strokes.push_back(x);
        strokes.push_back(static_cast<uint8_t>(stroke[i].y));
      }
    }
    strokes.push_back(graph_files::kFontGlyphEnd);
  }

  std::vector<uint8_t> out(graph_files::kFontMagic.begin(), graph_files::kFontMagic.end());
  support_file::PutU16(out, graph_files::kFontVersion);
  out.push_back(static_cast<uint8_t>(height));
  out.push_back(static_cast<uint8_t>(baseline));
  out.push_back(static_cast<uint8_t>(kFirstChar));
  out.push_back(static_cast<uint8_t>(kCharCount));
  // Three bytes an entry, the placeholder last, though the count byte above leaves it out.
  for (int i = 0; i <= kCharCount; ++i) {
    out.push_back(static_cast<uint8_t>(glyphs[i].advance));
    support_file::PutU16(out, offsets[i]);
  }
  support_file::PutU16(out, strokes.size());
  out.insert(out.end(), strokes.begin(), strokes.end());
  support_file::PutU16(out, graph_files::Checksum(out));
  // Checked before writing, so a font that is too large leaves the output file untouched.
  if (out.size() > graph_files::kFontMaxBytes) Fail("the font is too large");

  return support_file::WriteFile(argv[2], out);
}
