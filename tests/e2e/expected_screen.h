#pragma once
// What the screen should show after a user's steps: the same steps played to the editor on the script
// host, in a scratch folder of its own, and its visible page captured. A user's steps are given once and
// played to both the window and the script host.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "png/png.h"
#include "support/scratch_dir.h"
#include "tests/e2e/editor_window.h"

namespace e2e {

struct Step {
  enum class Kind { Key, Text, Click, Move, Press, Release, Pause, Hold };
  Kind kind = Kind::Key;
  std::string what;  // a key name as machine::KeyStrokeForName knows it, the text typed, or for Hold the
                     // modifier keys held from now: "", "shift", "ctrl" or "ctrl shift"
  int x = 0, y = 0;  // EGA pixel of a click or a move
  int button = kLeftButton;
};

inline Step KeyStep(std::string name) {
  return {Step::Kind::Key, std::move(name)};
}
inline Step TextStep(std::string text) {
  return {Step::Kind::Text, std::move(text)};
}
inline Step ClickStep(int x, int y, int button = kLeftButton) {
  return {Step::Kind::Click, "", x, y, button};
}
// Time for the editor on the script host to finish what it shows for a while (a 3-second message); the
// window needs none, since each step there waits for the screen.
inline Step PauseStep(int ms) {
  return {Step::Kind::Pause, "", ms};
}
inline Step MoveStep(int x, int y) {
  return {Step::Kind::Move, "", x, y};
}
inline Step PressStep(int button = kLeftButton) {
  return {Step::Kind::Press, "", 0, 0, button};
}
inline Step ReleaseStep(int button = kLeftButton) {
  return {Step::Kind::Release, "", 0, 0, button};
}
inline Step HoldStep(std::string modifiers) {
  return {Step::Kind::Hold, std::move(modifiers)};
}

using Files = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Writes the files into the folder; true, so that a fixture can seed its folder in a member initialiser.
bool SeedFolder(const support::ScratchDir& dir, const Files& files);

// The screen after the steps, with these files in the editor's folder beforehand, in extended editing
// or the original.
machine::RgbImage ScriptedScreen(const std::vector<Step>& steps, const Files& files = {},
                                 bool extended = false);

// Plays one step to the window.
void Play(EditorWindow& window, const Step& step);

// A user's steps played to the window and to the script host side by side. After each step the window's
// PrintScreen picture must come to equal the script host's screen after the same steps.
class SideBySide {
 public:
  explicit SideBySide(EditorWindow& window, Files files = {}, bool extended = false)
      : window_(window), files_(std::move(files)), extended_(extended) {}

  // Waits for the start screen: keys pressed before the editor is ready are discarded by its start-up.
  testing::AssertionResult Started() { return Compare(); }
  // Plays the step, then compares.
  testing::AssertionResult Do(const Step& step);
  testing::AssertionResult Do(const std::vector<Step>& steps);
  // Plays the step only, for a look at what the window shows on the way.
  void Play(const Step& step);
  testing::AssertionResult Compare();
  const machine::RgbImage& LastShot() const { return shot_; }

 private:
  EditorWindow& window_;
  Files files_;
  bool extended_ = false;
  std::vector<Step> played_;
  machine::RgbImage shot_;
};

testing::AssertionResult SameScreen(const machine::RgbImage& actual, const machine::RgbImage& expected);

inline uint32_t PixelOf(const machine::RgbImage& image, int x, int y) {
  return image.pixels.at(static_cast<std::size_t>(y) * image.width + x);
}

}  // namespace e2e
