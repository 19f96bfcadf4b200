// Any stream of keys, text, mouse moves, presses and waits, played into the editor, and again with
// extended editing: no crash, no sanitizer report, no hang, and every track file the run touches keeps the
// bytes outside its terrain as they were. The input is a text script when it reads as one, else a compact
// byte code.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/editor.h"
#include "app/extended_editing.h"
#include "fuzz_support.h"
#include "hosts/headless/script_run.h"

namespace {

constexpr std::string_view kKeys[] = {"F1",   "F2", "F3", "F4", "F5", "Enter", "Backspace", "Esc", "Up",
                                      "Left", "y",  "Y",  "n",  "N",  "Tab",   "Del",       "F10", "Space"};
// Names stay inside the scratch folder: no '/'.
constexpr std::string_view kNameCharacters = "abcdefghijklmnopqrstuvwxyz0123456789. T";
constexpr uint32_t kLongestWaitMs = 5000;

class ByteReader {
 public:
  ByteReader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

script::Script DecodeBytes(const uint8_t* data, std::size_t size) {
  script::Script events;
  ByteReader in(data, size);
  while (!in.Done()) {
    const uint8_t op = in.Next();
    switch (op % 8) {
      case 0:
        events.Key(kKeys[in.Next() % std::size(kKeys)]);
        break;
      case 1: {
        const int length = in.Next() % 16;
        for (int i = 0; i < length; ++i) {
          events.Text(std::string(1, kNameCharacters[in.Next() % kNameCharacters.size()]));
        }
        break;
      }
      case 2: {
        const int x = (in.Next() << 8 | in.Next()) % 660 - 10;
        const int y = (in.Next() << 8 | in.Next()) % 370 - 10;
        events.Move(x, y);
        break;
      }
      case 3:
        events.Click(op & 8 ? script::Button::Right : script::Button::Left);
        break;
      case 4:
        events.Press(op & 8 ? script::Button::Right : script::Button::Left);
        break;
      case 5:
        events.Release(op & 8 ? script::Button::Right : script::Button::Left);
        break;
      case 6:
        events.Wait(in.Next() * 20u);
        break;
      case 7:
        events.Key("Enter");
        break;
    }
  }
  return events;
}

bool IsSafeScript(const script::Script& events) {
  for (const auto& event : events.Events()) {
    if (event.kind == script::Event::Kind::Key && event.key.character == '/') return false;
  }
  return events.EndMs() <= 64 * kLongestWaitMs;
}

std::vector<uint8_t> Pattern(std::size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + seed);
  return bytes;
}

// Bytes the editor must never change: everything but the terrain at 901 to 1800.
bool OutsideTerrainKept(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
  if (after.size() < before.size()) return false;
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (i >= 901 && i <= 1800) continue;
    const uint8_t was = i < before.size() ? before[i] : 0;
    if (after[i] != was) return false;
  }
  return true;
}

bool IsNewTrackFile(const std::vector<uint8_t>& bytes) {
  if (bytes.size() != 1802) return false;
  for (std::size_t i = 0; i < 901; ++i) {
    if (bytes[i] != (i == 900 ? 1 : 0)) return false;
  }
  return bytes[1801] == 0;
}

// One run of the events on fresh files, in the original editor or with extended editing.
void RunOnFreshFiles(const script::Script& events, bool extended) {
  fuzzing::RemoveTrackFiles();
  const std::map<std::string, std::vector<uint8_t>> existing = {
      {"a.trk", Pattern(1802, 3)}, {"short.trk", Pattern(1000, 5)}, {"long.trk", Pattern(2500, 9)}};
  for (const auto& [name, bytes] : existing) fuzzing::WriteFile(name, bytes);

  ExtendedEditing = extended;
  const auto outcome = script::Run(EditorMain, events);
  ExtendedEditing = false;
  fuzzing::Require(outcome.scriptExhausted || outcome.exitCode == 0 || outcome.exitCode == 255,
                   "the editor ends only when asked to");

  for (const auto& name : fuzzing::TrackFilesHere()) {
    const auto after = fuzzing::ReadFile(name);
    const auto before = existing.find(name);
    if (before != existing.end()) {
      fuzzing::Require(OutsideTerrainKept(before->second, after),
                       name + " keeps its bytes outside the terrain");
    } else {
      fuzzing::Require(IsNewTrackFile(after), name + " is a whole new track file");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzzing::EnterScratchFolder();
  auto parsed = script::Script::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  const script::Script events = parsed ? *parsed : DecodeBytes(data, size);
  if (!IsSafeScript(events)) return -1;
  RunOnFreshFiles(events, false);
  RunOnFreshFiles(events, true);
  return 0;
}
