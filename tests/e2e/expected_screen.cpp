/*
 * Works out what the editor's screen should be after a list of steps and checks the real window
 * against it. SideBySide sends each step to the window and records it; Compare then replays the
 * whole record from the start on the script host, in a fresh folder, and takes window pictures
 * until one equals the result. Each step is therefore translated twice, once into script actions
 * and once into xdotool calls, and a new kind of step needs a case in both switches.
 */
#include "tests/e2e/expected_screen.h"

#include <sstream>

#include "app/editor.h"
#include "app/extended_editing.h"
#include "hosts/headless/script_run.h"
#include "machine/keyboard.h"
#include "support/scratch_dir.h"

namespace e2e {
namespace {

constexpr uint32_t kStartUpMs = 200;  // the editor is in its command loop by then
constexpr uint32_t kStepMs = 100;     // a user's pause between two steps

// Names that are not listed, such as "F4" or "n", pass through unchanged. A modifier is taken off
// the front and the rest translated by a further call, so "Shift+Ins" becomes "shift+Insert" and
// combined modifiers work too.
std::string XdotoolKeyName(const std::string& name) {
  if (name == "Enter") return "Return";
  if (name == "Esc") return "Escape";
  if (name == "Backspace") return "BackSpace";
  if (name == "PgUp") return "Prior";
  if (name == "PgDn") return "Next";
  if (name == "Ins") return "Insert";
  if (name == "Del") return "Delete";
  if (name == "Space") return "space";
  for (const auto& [ours, theirs] : {std::pair{"Shift+", "shift+"}, {"Ctrl+", "ctrl+"}, {"Alt+", "alt+"}}) {
    if (name.rfind(ours, 0) != 0) continue;
    std::string key = name.substr(std::string(ours).size());
    // A capital letter's key sym would add Shift: Ctrl+Z is the z key.
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') key[0] = static_cast<char>(key[0] - 'A' + 'a');
    return theirs + XdotoolKeyName(key);
  }
  return name;
}

// Any button other than the middle and right ones counts as the left.
script::Button ScriptButton(int xButton) {
  if (xButton == kMiddleButton) return script::Button::Middle;
  return xButton == kRightButton ? script::Button::Right : script::Button::Left;
}

// The words are searched for anywhere in the text, so their order does not matter, and an empty
// text gives 0: nothing held.
uint8_t ShiftFlagsOf(const std::string& modifiers) {
  return static_cast<uint8_t>((modifiers.find("shift") != std::string::npos ? machine::kLeftShiftHeld : 0) |
                              (modifiers.find("ctrl") != std::string::npos ? machine::kCtrlHeld : 0));
}

// The xdotool key names of the modifiers held: Shift_L and Control_L.
std::vector<std::string> XdotoolModifierKeys(const std::string& modifiers) {
  std::vector<std::string> keys;
  if (modifiers.find("shift") != std::string::npos) keys.emplace_back("Shift_L");
  if (modifiers.find("ctrl") != std::string::npos) keys.emplace_back("Control_L");
  return keys;
}

}  // namespace

bool SeedFolder(const support::ScratchDir& dir, const Files& files) {
  for (const auto& [name, bytes] : files) support::WriteBytes(dir.File(name), bytes);
  return true;
}

machine::RgbImage ScriptedScreen(const std::vector<Step>& steps, const Files& files, bool extended) {
  const support::ScratchDir dir;
  SeedFolder(dir, files);
  script::Script actions;
  actions.Wait(kStartUpMs);
  for (const Step& step : steps) {
    switch (step.kind) {
      case Step::Kind::Key:
        actions.Key(step.what);
        break;
      case Step::Kind::Text:
        actions.Text(step.what);
        break;
      case Step::Kind::Click:
        // A script click carries no position of its own here, so the pointer is moved first.
        actions.Move(step.x, step.y).Click(ScriptButton(step.button));
        break;
      case Step::Kind::Move:
        actions.Move(step.x, step.y);
        break;
      case Step::Kind::Press:
        actions.Press(ScriptButton(step.button));
        break;
      case Step::Kind::Release:
        actions.Release(ScriptButton(step.button));
        break;
      case Step::Kind::Pause:
        // A pause keeps its milliseconds in x.
        actions.Wait(static_cast<uint32_t>(step.x));
        break;
      case Step::Kind::Hold:
        actions.Hold(ShiftFlagsOf(step.what));
        break;
    }
    // Follows every step, a pause included: PauseStep(3500) lets 3600 ms pass on the script host.
    actions.Wait(kStepMs);
  }
  // The mode is a global that the editor shares with every later run in this process, so it is put
  // back to off once the run is over.
  ExtendedEditing = extended;
  script::Run(EditorMain, actions);
  ExtendedEditing = false;
  return machine::CaptureScreen(false);
}

void Play(EditorWindow& window, const Step& step) {
  static std::string held;  // the modifiers the window has been given down, for the next Hold
  switch (step.kind) {
    case Step::Kind::Key:
      window.Key(XdotoolKeyName(step.what));
      break;
    case Step::Kind::Text:
      window.Type(step.what);
      break;
    case Step::Kind::Click:
      window.Click(step.x, step.y, step.button);
      break;
    case Step::Kind::Move:
      window.MoveTo(step.x, step.y);
      break;
    case Step::Kind::Press:
      window.Press(step.button);
      break;
    case Step::Kind::Release:
      window.Release(step.button);
      break;
    case Step::Kind::Pause:
      break;
    case Step::Kind::Hold:
      // All the old modifiers go up before the new ones go down, so a step states the full set
      // held from now on. From "shift" to "ctrl shift", Shift_L is released and pressed again,
      // then Control_L is pressed.
      for (const std::string& key : XdotoolModifierKeys(held)) window.KeyUp(key);
      for (const std::string& key : XdotoolModifierKeys(step.what)) window.KeyDown(key);
      held = step.what;
      break;
  }
}

void SideBySide::Play(const Step& step) {
  // The record must hold every step the window got, in order, or the replay in Compare would end
  // on a different screen.
  played_.push_back(step);
  // The qualifier is needed: inside the class, plain Play means the member.
  e2e::Play(window_, step);
}

testing::AssertionResult SideBySide::Do(const Step& step) {
  Play(step);
  return Compare();
}

testing::AssertionResult SideBySide::Do(const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    // Stops at the first step whose screen differs, so the failure names that step and later ones
    // are not played on a wrong screen.
    if (auto same = Do(step); !same) return same;
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult SideBySide::Compare() {
  // Worked out once, before the first shot, as it stays the same while the window catches up.
  const machine::RgbImage expected = ScriptedScreen(played_, files_, extended_);
  shot_ = window_.ShotWhen(
      [&](const machine::RgbImage& image) { return static_cast<bool>(SameScreen(image, expected)); });
  // ShotWhen also returns when its time is up, so the last picture is compared again to get the
  // verdict and its message.
  auto same = SameScreen(shot_, expected);
  if (!same) same << ", after " << played_.size() << " steps";
  return same;
}

testing::AssertionResult SameScreen(const machine::RgbImage& actual, const machine::RgbImage& expected) {
  // Sizes come first: the loops below use one pair of coordinates for both pictures.
  if (actual.width != expected.width || actual.height != expected.height) {
    return testing::AssertionFailure() << "the picture is " << actual.width << " x " << actual.height
                                       << ", not " << expected.width << " x " << expected.height;
  }
  int differing = 0;
  std::ostringstream first;
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      const uint32_t got = PixelOf(actual, x, y), want = PixelOf(expected, x, y);
      if (got == want) continue;
      // Every difference is counted but only the first, going row by row from the top, is
      // described, which keeps the message short when a whole screen is wrong.
      if (differing++ == 0)
        first << std::hex << "first at (" << std::dec << x << "," << y << "): 0x" << std::hex << got
              << " instead of 0x" << want;
    }
  }
  if (differing == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << differing << " pixels differ, " << first.str();
}

}  // namespace e2e
