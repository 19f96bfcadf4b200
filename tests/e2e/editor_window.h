#pragma once
// The editor executable run in the current directory, and its window driven as a user would: the mouse
// moved to exact EGA pixels and clicked, keys pressed, text typed, PrintScreen pictures read back.
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hosts/window/window_settings.h"
#include "png/png.h"
#include "tests/e2e/virtual_screen.h"

namespace e2e {

inline constexpr int kLeftButton = 1, kMiddleButton = 2, kRightButton = 3;  // X button numbers

// How the editor is started: which executable (empty: the one just built), its arguments, and the folder
// it starts in (empty: the test's current directory).
struct Launch {
  std::string program;
  std::vector<std::string> args;
  std::string workingDir;
};

// The editor process. Its standard output and error are captured; it is killed if still running at
// the end of the test.
class EditorProcess {
 public:
  explicit EditorProcess(const std::vector<std::string>& env, const Launch& launch = {});
  // Another command for the editor: the Windows build under wine, say.
  EditorProcess(const std::vector<std::string>& command, const std::vector<std::string>& env);
  ~EditorProcess();
  EditorProcess(const EditorProcess&) = delete;
  EditorProcess& operator=(const EditorProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // The exit code once it ended within timeoutMs, else nothing.
  std::optional<int> WaitForExit(int timeoutMs = 10000);
  bool Running();
  std::string Output() const;  // standard output so far
  std::string Errors() const;  // standard error so far
  std::vector<std::string> OutputLines() const;

 private:
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
  std::string outPath_, errPath_;
};

// Where the window shows the picture: the inverse of the window host's mapping, from the window's size
// and the picture's place in it (4:3 filling, crisp by default; whole multiples or smooth by the settings).
struct WindowPixel {
  int x = 0, y = 0;
};
WindowPixel CentreOfEgaPixel(int windowWidth, int windowHeight, int egaX, int egaY,
                             window_host::Scaling scaling = window_host::Scaling::Crisp);

// The first and the last window column (or row) whose centre lies over EGA pixel i of n, in a crisp
// picture `extent` long: where the pointer is on that pixel.
struct WindowSpan {
  int first = 0, last = 0;
};
WindowSpan CrispWindowSpan(int i, int n, int extent);

class EditorWindow {
 public:
  // Finds the editor's window by its title, waiting up to timeoutMs; Found() tells whether it did.
  EditorWindow(const VirtualScreen& screen, EditorProcess& editor, int timeoutMs = 15000);

  bool Found() const { return window_ != 0; }
  unsigned long Id() const { return window_; }  // the X window
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Reads the window's size again, after a change the window made itself (full screen).
  void ReadGeometry();
  // Resizes the window as a user dragging its border would, and waits until it has the new size.
  void Resize(int width, int height);
  // The editor was started with the smooth setting: its picture fills the window at 4:3.
  void ExpectSmoothScaling() { scaling_ = window_host::Scaling::Smooth; }
  // The editor was started with the whole setting: its picture is at whole multiples.
  void ExpectWholeScaling() { scaling_ = window_host::Scaling::Whole; }

  void MoveTo(int egaX, int egaY);
  void Click(int egaX, int egaY, int button = kLeftButton);
  void ClickWindowPixel(int wx, int wy, int button = kLeftButton);
  void Press(int button = kLeftButton);
  void Release(int button = kLeftButton);
  void Key(const std::string& keys);  // xdotool key names: "F3", "y", "Print", "ctrl+c"
  void Type(const std::string& text);
  void KeyDown(const std::string& key);  // a key held down until KeyUp: "Shift_L", "Control_L"
  void KeyUp(const std::string& key);
  bool RequestClose();  // the window manager's close button
  void Focus();         // gives the window the keyboard again, as a click on it would

  // Presses PrintScreen and reads the picture it saves to the next shotNNNN.png; empty if none came.
  machine::RgbImage Shot();
  // Shots until one satisfies done, or timeoutMs passed; the last shot.
  machine::RgbImage ShotWhen(const std::function<bool(const machine::RgbImage&)>& done,
                             int timeoutMs = 10000);
  int ShotsTaken() const { return shots_; }

 private:
  void Xdotool(std::vector<std::string> args);

  const VirtualScreen& screen_;
  EditorProcess& editor_;
  unsigned long window_ = 0;
  int width_ = 0, height_ = 0;
  int shots_ = 0;
  window_host::Scaling scaling_ = window_host::Scaling::Crisp;
  int firstShotNumber_ = 1;
};

}  // namespace e2e
