#pragma once
// What the track-file tests share: the editor run on a script of file commands, track files made to
// measure, and pictures of the prompt area to compare with.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/editor.h"
#include "app/file_commands.h"
#include "app/prompt_area.h"
#include "app/terrain_map.h"
#include "hosts/headless/script_run.h"
#include "machine/video.h"
#include "platform/graph.h"
#include "platform/runtime.h"
#include "support/scratch_dir.h"
#include "text/text_output.h"

namespace file_commands_test {

using support::ReadBytes;
using support::WriteBytes;

using Bytes = std::vector<uint8_t>;

inline constexpr int16_t kPromptColor = Yellow;
inline constexpr int16_t kErrorColor = LightRed;
inline constexpr uint32_t kStartMs = 100;     // the editor is up and waiting for keys by then
inline constexpr uint32_t kMessageMs = 4000;  // long enough for a beep and a 3-second message

// A file of length bytes, each telling its own position apart from its neighbours'.
inline Bytes PatternFile(std::size_t length, uint8_t seed) {
  Bytes bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + seed);
  return bytes;
}

// A terrain of every tile, different from the one of an empty map.
inline Terrain SampleTerrain(uint8_t seed = 1) {
  Terrain terrain{};
  for (std::size_t i = 0; i < terrain.size(); ++i) terrain[i] = static_cast<TileId>((i + seed) % 19);
  return terrain;
}

// A track file of the game: its own data around the terrain section.
inline Bytes TrackFile(const Terrain& terrain, std::size_t length = kNewTrackFileBytes, uint8_t seed = 3) {
  Bytes bytes = PatternFile(length, seed);
  for (std::size_t i = 0; i < terrain.size() && kTerrainStart + i < length; ++i)
    bytes[kTerrainStart + i] = terrain[i];
  return bytes;
}

// A track whose terrain and surrounding data hold the bytes a text-mode file changes: 0x0A (written as
// 0x0D 0x0A), 0x0D, and 0x1A (read as the end of the file), also as the pair 0x0D 0x0A and as the first
// and the last terrain byte.
inline Bytes LineEndBytesTrack() {
  Terrain terrain = SampleTerrain(2);
  constexpr std::array<std::pair<std::size_t, uint8_t>, 8> kPlaces{
      {{0, 0x1A}, {1, 0x0A}, {2, 0x0D}, {3, 0x0D}, {4, 0x0A}, {450, 0x1A}, {898, 0x0A}, {899, 0x1A}}};
  for (const auto& [cell, value] : kPlaces) terrain[cell] = value;
  Bytes file = TrackFile(terrain);
  for (std::size_t p = 0; p + 3 < kTerrainStart; p += 97) {
    file[p] = 0x0D;
    file[p + 1] = 0x0A;
    file[p + 2] = 0x1A;
  }
  file.back() = 0x0A;
  return file;
}

inline Terrain TerrainOf(const Bytes& file) {
  Terrain terrain{};
  for (std::size_t i = 0; i < terrain.size(); ++i) terrain[i] = file.at(kTerrainStart + i);
  return terrain;
}

// A user at the keyboard: each command is typed a little after the editor is ready for it.
class Session {
 public:
  Session() { script_.Wait(kStartMs); }

  // F1 or F2, then a name and Enter.
  Session& Command(std::string_view functionKey, std::string_view typed) {
    script_.Key(functionKey).Wait(50);
    return Name(typed);
  }
  Session& Load(std::string_view typed) { return Command("F1", typed); }
  Session& Save(std::string_view typed) { return Command("F2", typed); }
  // A name typed in answer to the prompt shown again after a rejected one.
  Session& Name(std::string_view typed) {
    script_.Text(typed).Key("Enter").Wait(50);
    return *this;
  }
  Session& Key(std::string_view name) {
    script_.Key(name).Wait(50);
    return *this;
  }
  Session& Text(std::string_view text) {
    script_.Text(text);
    return *this;
  }
  Session& Wait(uint32_t ms) {
    script_.Wait(ms);
    return *this;
  }
  // Past a beep and a 3-second message.
  Session& AfterMessage() { return Wait(kMessageMs); }
  uint32_t Now() const { return script_.EndMs(); }
  const script::Script& Script() const { return script_; }

 private:
  script::Script script_;
};

struct EditorRun {
  script::Outcome outcome;
  Terrain map{};
  std::string fileName;
  bool ioChecking = false;
  machine::PagePixels screen{};

  // The editor is still waiting for the user: no command ended it.
  bool StillRunning() const { return outcome.scriptExhausted && outcome.exitCode == -1; }
};

inline EditorRun RunEditor(const Session& session, std::vector<uint32_t> screenshotsAtMs = {}) {
  script::Options options;
  options.screenshotsAtMs = std::move(screenshotsAtMs);
  EditorRun run;
  run.outcome = script::Run(EditorMain, session.Script(), options);
  run.map = TerrainMap;
  run.fileName = FileName;
  run.ioChecking = IoChecking();
  run.screen = machine::video.pages[0];
  return run;
}

// The beeps of a rejected name: 220 Hz for 220 ms each.
inline int CountBeeps(const std::vector<script::Tone>& tones) {
  int beeps = 0;
  for (const auto& tone : tones) {
    EXPECT_EQ(tone.hz, 220);
    EXPECT_EQ(tone.durationMs, 220u);
    ++beeps;
  }
  return beeps;
}

struct PromptText {
  int16_t y;
  std::string text;
  int16_t color;
  bool typed = false;  // echoed character by character, as the line editor does
};

// The prompt area as it looks with only these texts drawn over it, and the line editor's cursor behind
// the last when asked.
inline machine::PagePixels PromptAreaWith(const std::vector<PromptText>& texts,
                                          bool cursorBehindLast = false) {
  static const std::vector<PromptText>* wanted = nullptr;
  static bool cursor = false;
  wanted = &texts;
  cursor = cursorBehindLast;
  static machine::PagePixels picture;
  script::Begin(script::Script());
  RunProgram([] {
    int16_t driver = EGAVGA_DRIVER, mode = EGAHi;
    InitGraph(driver, mode, "");
    SetTextStyle(SmallFont, HorizDir, 4);
    for (const auto& t : *wanted) {
      SetColor(t.color);
      MoveTo(kMessageX, t.y);
      if (!t.typed) ShowText(kMessageX, t.y, t.text);
      if (t.typed) {
        for (char c : t.text) ShowChar(c);
      }
    }
    if (cursor) ShowText(GetX(), GetY(), "_");
    picture = machine::video.pages[0];
  });
  return picture;
}

// True when the prompt area of both pictures is the same, pixel for pixel.
inline bool SamePromptArea(const machine::PagePixels& a, const machine::PagePixels& b) {
  for (int y = kPromptTop; y < machine::kScreenHeight; ++y) {
    for (int x = kPromptLeft; x <= kPromptRight; ++x) {
      const int i = y * machine::kScreenWidth + x;
      if (a[i] != b[i]) return false;
    }
  }
  return true;
}

// Everything in the folder (recursively) but the driver and the font.
inline std::set<std::string> FilesIn(const support::ScratchDir& dir) {
  namespace fs = std::filesystem;
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) {
    const std::string name = fs::relative(entry.path(), dir.Path()).string();
    if (name != "EGAVGA.BGI" && name != "LITT.CHR") files.insert(name);
  }
  return files;
}

inline bool PromptAreaShows(const machine::PagePixels& screen, std::string_view message, int16_t color) {
  return SamePromptArea(screen, PromptAreaWith({{kMessageY, std::string(message), color}}));
}

}  // namespace file_commands_test
