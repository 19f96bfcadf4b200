/*
 * Turns the window's settings into text and back, and keeps that text in one file. Loading finds
 * the path, reads the whole file and parses it line by line; saving formats the settings and swaps
 * the finished file into place. The parser and the formatter share the key names and value words,
 * so a change to one needs the same change in the other. No state is held between calls.
 */
#include "hosts/window/window_settings.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "desktop/program_folders.h"

namespace window_host {
namespace {

namespace fs = std::filesystem;

// Beyond any display made: a number past this is damage, not a size.
constexpr int kLargestSide = 32768;

// Carriage returns go too, so a file with CRLF line ends reads the same. Text of nothing but
// blanks gives an empty view.
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The whole value must be a number from 1 to kLargestSide: for "640px" the conversion stops at the
// p, short of the end, and the value is refused. A number too large for an int comes back as an
// error.
std::optional<int> Side(std::string_view value) {
  int number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size() || number < 1 || number > kLargestSide) {
    return std::nullopt;
  }
  return number;
}

std::optional<bool> YesNo(std::string_view value) {
  if (value == "yes") return true;
  if (value == "no") return false;
  return std::nullopt;
}

}  // namespace

// One bad line discards everything read before it. When a key is repeated, the last value counts.
std::optional<WindowSettings> ParseWindowSettings(std::string_view text, int* badLine) {
  WindowSettings settings;
  std::optional<int> width, height;
  int number = 0;
  // Holds `number` by reference, so it reports the line the loop has reached; for a width without
  // a height, found after the loop, that is the last line.
  const auto bad = [&]() -> std::optional<WindowSettings> {
    if (badLine) *badLine = number;
    return std::nullopt;
  };
  while (!text.empty()) {
    // Counted before blank lines and comments are skipped, so the number matches what a text
    // editor shows.
    ++number;
    const auto end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    // Without the test for npos, end + 1 would wrap to 0 and the last line would be read forever.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return bad();
    const std::string_view key = Trimmed(line.substr(0, equals)), value = Trimmed(line.substr(equals + 1));
    if (key == "width" || key == "height") {
      const auto side = Side(value);
      if (!side) return bad();
      (key == "width" ? width : height) = side;
    } else if (key == "fullscreen") {
      const auto full = YesNo(value);
      if (!full) return bad();
      settings.fullScreen = *full;
    } else if (key == "scaling") {
      if (value == "crisp")
        settings.scaling = Scaling::Crisp;
      else if (value == "whole")
        settings.scaling = Scaling::Whole;
      else if (value == "smooth")
        settings.scaling = Scaling::Smooth;
      else
        return bad();
    } else if (key == "editing") {
      if (value != "extended" && value != "original") return bad();
      settings.extendedEditing = value == "extended";
    } else if (key.empty()) {
      // An unknown key is passed over, but a line such as "=5" has no key at all and counts as
      // damage.
      return bad();
    }
  }
  // A size is both sides or neither.
  if (width.has_value() != height.has_value()) return bad();
  if (width) settings.size = WindowSize{*width, *height};
  return settings;
}

namespace {

const char* ScalingName(Scaling scaling) {
  switch (scaling) {
    case Scaling::Whole:
      return "whole";
    case Scaling::Smooth:
      return "smooth";
    case Scaling::Crisp:
      break;
  }
  // Crisp leaves the switch to arrive here, as would a value outside the enum.
  return "crisp";
}

}  // namespace

std::string FormatWindowSettings(const WindowSettings& settings) {
  std::ostringstream out;
  out << "# Brekko Terrain Editor's window, as it was last closed.\n"
      << "# scaling: crisp (the picture fills the window at 4:3, blended only where its pixels meet),\n"
      << "#          whole (every line of the picture the same height, black bars round it)\n"
      << "#          or smooth (the picture fills the window, blended)\n";
  // With no size known both lines are left out, which the parser accepts.
  if (settings.size) out << "width=" << settings.size->width << "\nheight=" << settings.size->height << "\n";
  out << "fullscreen=" << (settings.fullScreen ? "yes" : "no") << "\n"
      << "scaling=" << ScalingName(settings.scaling) << "\n";
  // Written only when the player put it there, so the file of an original editor stays as it was.
  if (settings.extendedEditing) out << "editing=extended\n";
  return out.str();
}

std::string WindowSettingsPath() {
  const std::optional<std::string> folder = desktop::SettingsFolder();
  return folder ? desktop::NarrowName(desktop::NativePath(*folder) / "window.conf") : std::string();
}

WindowSettings LoadWindowSettings() {
  const std::string path = WindowSettingsPath();
  if (path.empty()) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  // An empty file sets only the stream's fail bit; the text stays empty and parses to the
  // defaults.
  text << in.rdbuf();
  int badLine = 0;
  if (auto settings = ParseWindowSettings(text.str(), &badLine)) return *settings;
  std::fprintf(stderr, "Ignored the damaged settings file %s (line %d).\n", path.c_str(), badLine);
  return {};
}

bool SaveWindowSettings(const WindowSettings& settings) {
  const std::string path = WindowSettingsPath();
  if (path.empty()) return false;
  std::error_code error;
  // Judged by the error code, since the call also returns false when the folder already exists.
  fs::create_directories(fs::path(path).parent_path(), error);
  if (error) return false;
  const std::string partial = path + ".new";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << FormatWindowSettings(settings);
    // Pushes the buffered text out now, so that a failed write, as on a full disk, shows in the
    // test below, before the old file is replaced.
    out.flush();
    if (!out) {
      fs::remove(partial, error);
      return false;
    }
  }
  fs::rename(partial, path, error);
  if (!error) return true;
  std::error_code ignored;
  fs::remove(partial, ignored);
  return false;
}

}  // namespace window_host
