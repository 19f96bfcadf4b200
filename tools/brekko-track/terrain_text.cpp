// Writing and reading the terrain's text form, one character at a time, so that a text of any length
// (an endless pipe included) is refused at its first fault without being held whole.
#include "tools/brekko-track/terrain_text.h"

#include <cstdint>

namespace track_tool {

std::string TerrainText(const Terrain& terrain) {
  std::string text;
  text.reserve(terrain.size() * 4);
  for (int row = 0; row < kMapRows; ++row) {
    for (int col = 0; col < kMapColumns; ++col) {
      if (col > 0) text += ' ';
      text += std::to_string(terrain[row * kMapColumns + col]);
    }
    text += '\n';
  }
  return text;
}

namespace {

class Reader {
 public:
  explicit Reader(std::FILE* in) : in_(in) {}

  int Peek() {
    if (!peeked_) {
      next_ = std::fgetc(in_);
      peeked_ = true;
    }
    return next_;
  }
  int Take() {
    const int c = Peek();
    peeked_ = false;
    if (c == '\n') {
      ++line_;
      column_ = 1;
    } else if (c != EOF) {
      ++column_;
    }
    return c;
  }
  // Takes the next byte without counting it as a column.
  void Skip() { peeked_ = false; }
  int line() const { return line_; }
  int column() const { return column_; }
  bool Failed() const { return std::ferror(in_) != 0; }

 private:
  std::FILE* in_;
  int next_ = EOF;
  bool peeked_ = false;
  int line_ = 1, column_ = 1;
};

constexpr std::size_t kLongestTail = 64 * 1024;  // bytes read after the 30th line

bool IsBlank(int c) {
  return c == ' ' || c == '\t';
}
bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}

std::string Shown(int c) {
  if (c >= 0x21 && c <= 0x7E) return std::string("'") + static_cast<char>(c) + "'";
  char code[16];
  std::snprintf(code, sizeof code, "byte 0x%02X", static_cast<unsigned>(c));
  return code;
}

}  // namespace

std::optional<Terrain> ParseTerrainText(std::FILE* in, TextError& error) {
  Reader text(in);
  Terrain terrain{};
  const auto fail = [&](int line, int column, std::string reason) {
    error = {line, column, std::move(reason)};
    return std::nullopt;
  };
  // A byte-order mark, as Notepad begins a text saved as UTF-8, is no part of the terrain.
  if (text.Peek() == 0xEF) {
    for (const int expected : {0xEF, 0xBB, 0xBF}) {
      if (text.Peek() != expected) return fail(1, 1, "a byte-order mark cut short");
      text.Skip();
    }
  }
  for (int row = 0; row < kMapRows; ++row) {
    int count = 0;
    for (;;) {
      while (IsBlank(text.Peek())) text.Take();
      const int c = text.Peek();
      const int line = text.line(), column = text.column();
      if (c == '\r') {
        text.Take();
        if (text.Peek() != '\n') return fail(line, column, "a carriage return not followed by a line end");
        continue;
      }
      if (c == '\n' || c == EOF) {
        if (text.Failed()) return fail(line, column, "the text could not be read");
        if (count < kMapColumns) {
          if (c == EOF && count == 0)
            return fail(line, column, "the text ends after " + std::to_string(row) + " of 30 lines");
          return fail(
              line, column,
              "the line has " + std::to_string(count) + (count == 1 ? " number" : " numbers") + ", not 30");
        }
        text.Take();
        break;
      }
      if (!IsDigit(c)) return fail(line, column, Shown(c) + " where a number 0 to 255 should be");
      if (count == kMapColumns) return fail(line, column, "the line has more than 30 numbers");
      uint32_t value = 0;
      while (IsDigit(text.Peek())) {
        value = value * 10 + static_cast<uint32_t>(text.Take() - '0');
        if (value > 255) return fail(line, column, "the number is above 255");
      }
      const int after = text.Peek();
      if (!IsBlank(after) && after != '\n' && after != '\r' && after != EOF)
        return fail(text.line(), text.column(), Shown(after) + " where a number 0 to 255 should be");
      terrain[row * kMapColumns + count++] = static_cast<TileId>(value);
    }
  }
  // Nothing but blanks may follow the 30th line, and only so many are read: an endless run of them (a
  // pipe) ends the reading too.
  for (std::size_t tail = 0; tail < kLongestTail; ++tail) {
    const int line = text.line(), column = text.column();
    const int c = text.Take();
    if (c == EOF) break;
    if (IsBlank(c) || c == '\n' || c == '\r') continue;
    return fail(line, column, "text after the 30th line");
  }
  if (text.Failed()) return fail(text.line(), text.column(), "the text could not be read");
  return terrain;
}

}  // namespace track_tool
