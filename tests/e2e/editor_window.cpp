/*
 * Runs the editor as a child process with its output going to temporary files, and drives its
 * window by running xdotool on a virtual screen. The EditorWindow constructor polls for the window
 * while the process lives and then reads its size. Mouse moves turn EGA pixels into window pixels
 * from that stored size and the scaling, so both must match what the window really shows. Pictures
 * come back as numbered files in the current directory, which Shot waits for and ShotWhen asks for
 * again until a condition holds.
 */
#include "tests/e2e/editor_window.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "hosts/window/window_sizing.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// mkstemp creates the file and writes the name it chose over the X's, so pattern is the real path
// afterwards. Only the path is needed, hence the close; the EditorProcess destructor removes the
// file.
std::string TempPath(const char* what) {
  std::string pattern = "/tmp/brekko-e2e-" + std::string(what) + "-XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("cannot make a temporary file");
  close(fd);
  return pattern;
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// Numbers are padded to four digits, so 7 gives shot0007.png. This has to be the name the editor
// itself saves under, since Shot waits for exactly that file.
std::string ShotName(int number) {
  char name[24];
  std::snprintf(name, sizeof name, "shot%04d.png", number);
  return name;
}

// The window columns (or rows) that show source pixel i of n, in a picture `extent` long: those w with
// floor(w * n / extent) == i.
int CentreOf(int i, int n, int extent) {
  // firstAt(k) is k * extent / n rounded up, in 64 bits so that the product cannot overflow. With
  // n = 640 and extent = 1280, pixel 1 begins at 2 and pixel 2 at 4, so columns 2 and 3 show it
  // and the result is 2.
  const auto firstAt = [&](int k) { return static_cast<int>((int64_t{k} * extent + n - 1) / n); };
  return (firstAt(i) + firstAt(i + 1) - 1) / 2;
}

}  // namespace

// The first element is the program and the rest are its arguments, so command must not be empty.
EditorProcess::EditorProcess(const std::vector<std::string>& command, const std::vector<std::string>& env)
    : EditorProcess(env, Launch{command.front(), {command.begin() + 1, command.end()}, ""}) {}

EditorProcess::EditorProcess(const std::vector<std::string>& env, const Launch& launch)
    : outPath_(TempPath("stdout")), errPath_(TempPath("stderr")) {
  std::vector<std::string> argv{launch.program.empty() ? std::string(BRKO_EDITOR) : launch.program};
  argv.insert(argv.end(), launch.args.begin(), launch.args.end());
  pid_ = Spawn(argv, env, outPath_, errPath_, launch.workingDir);
}

EditorProcess::~EditorProcess() {
  // Once an exit code is known the process has ended, and its pid may belong to another process,
  // so it must not be signalled again.
  if (!exitCode_) KillAndReap(pid_);
  unlink(outPath_.c_str());
  unlink(errPath_.c_str());
}

std::optional<int> EditorProcess::WaitForExit(int timeoutMs) {
  // The first exit code is kept and returned from then on. A negative result leaves exitCode_
  // empty, so a later call waits again.
  if (!exitCode_) {
    const int code = e2e::WaitForExit(pid_, timeoutMs);
    if (code >= 0) exitCode_ = code;
  }
  return exitCode_;
}

// A wait of 0 ms is a mere look. It also stores the exit code if the process has ended, which is
// why this is not const.
bool EditorProcess::Running() {
  return !WaitForExit(0);
}

std::string EditorProcess::Output() const {
  return ReadAll(outPath_);
}
std::string EditorProcess::Errors() const {
  return ReadAll(errPath_);
}

std::vector<std::string> EditorProcess::OutputLines() const {
  std::vector<std::string> lines;
  std::istringstream text(Output());
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

WindowSpan CrispWindowSpan(int i, int n, int extent) {
  // Those w with floor((2w + 1) * n / (2 * extent)) == i: from ceil((2 i extent - n) / 2n) on.
  const auto firstAt = [&](int k) {
    // Adding n - 1 before dividing by 2n does the rounding up. With n = 640 and extent = 960,
    // pixel 1 starts at 2559 / 1280 = 1 and pixel 2 at 4479 / 1280 = 3, so the span of pixel 1 is
    // columns 1 to 2.
    return static_cast<int>(std::max<int64_t>(0, (2 * int64_t{k} * extent + n - 1) / (2 * int64_t{n})));
  };
  return {firstAt(i), firstAt(i + 1) - 1};
}

WindowPixel CentreOfEgaPixel(int windowWidth, int windowHeight, int egaX, int egaY,
                             window_host::Scaling scaling) {
  // Crisp pictures map a window column by its centre, the other scalings by its left edge, so each
  // needs its own inverse. Aiming at the middle of the span keeps the pointer away from the
  // neighbouring pixels.
  if (scaling == window_host::Scaling::Crisp) {
    const window_host::PictureLayout layout = window_host::LayoutFor(windowWidth, windowHeight);
    const auto centre = [](int i, int n, int extent) {
      const WindowSpan span = CrispWindowSpan(i, n, extent);
      return (span.first + span.last) / 2;
    };
    return {layout.left + centre(egaX, 640, layout.width), layout.top + centre(egaY, 350, layout.height)};
  }
  const window_host::PictureLayout layout =
      scaling == window_host::Scaling::Smooth
          ? window_host::LayoutFor(windowWidth, windowHeight)
          : window_host::WholeMultipleLayoutFor(windowWidth, windowHeight);
  return {layout.left + CentreOf(egaX, 640, layout.width), layout.top + CentreOf(egaY, 350, layout.height)};
}

EditorWindow::EditorWindow(const VirtualScreen& screen, EditorProcess& editor, int timeoutMs)
    : screen_(screen), editor_(editor) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // An editor that has already ended will never show a window, so the wait stops early then.
  while (Clock::now() < end && editor_.Running()) {
    const auto found =
        screen_.Run({"xdotool", "search", "--onlyvisible", "--name", "^Brekko Terrain Editor - V1\\.1$"});
    if (found.exitCode == 0 && !found.output.empty()) {
      // The search prints one window id per line; stoul stops at the line's end and so takes the
      // first.
      window_ = std::stoul(found.output);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!window_) return;
  ReadGeometry();
  // No window manager gives the focus: take it, and put the pointer over the window as a user would.
  Xdotool({"windowfocus", std::to_string(window_)});
  while (FileExists(ShotName(firstShotNumber_))) ++firstShotNumber_;
}

void EditorWindow::ReadGeometry() {
  // With --shell the answer is lines of NAME=value. Only the two sizes are picked out, and a size
  // that is not in the answer keeps its former value.
  const auto geometry = screen_.Run({"xdotool", "getwindowgeometry", "--shell", std::to_string(window_)});
  std::istringstream lines(geometry.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("WIDTH=", 0) == 0) width_ = std::stoi(line.substr(6));
    if (line.rfind("HEIGHT=", 0) == 0) height_ = std::stoi(line.substr(7));
  }
}

void EditorWindow::Resize(int width, int height) {
  // --sync holds xdotool until the size has changed; without it ReadGeometry could still read the
  // old one.
  Xdotool({"windowsize", "--sync", std::to_string(window_), std::to_string(width), std::to_string(height)});
  ReadGeometry();
}

void EditorWindow::Xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  screen_.Run(args);
}

void EditorWindow::MoveTo(int egaX, int egaY) {
  const WindowPixel at = CentreOfEgaPixel(width_, height_, egaX, egaY, scaling_);
  // The position counts from the window's corner, and --sync waits for the pointer to arrive, so
  // that a click sent next lands there.
  Xdotool({"mousemove", "--sync", "--window", std::to_string(window_), std::to_string(at.x),
           std::to_string(at.y)});
}

void EditorWindow::Click(int egaX, int egaY, int button) {
  MoveTo(egaX, egaY);
  Xdotool({"click", std::to_string(button)});
}

// Takes the window's own pixels without any scaling, so it also reaches places outside the
// picture.
void EditorWindow::ClickWindowPixel(int wx, int wy, int button) {
  Xdotool(
      {"mousemove", "--sync", "--window", std::to_string(window_), std::to_string(wx), std::to_string(wy)});
  Xdotool({"click", std::to_string(button)});
}

void EditorWindow::Press(int button) {
  Xdotool({"mousedown", std::to_string(button)});
}

void EditorWindow::Release(int button) {
  Xdotool({"mouseup", std::to_string(button)});
}

void EditorWindow::Key(const std::string& keys) {
  Xdotool({"key", "--delay", "40", keys});
}

void EditorWindow::KeyDown(const std::string& key) {
  Xdotool({"keydown", key});
}

void EditorWindow::KeyUp(const std::string& key) {
  Xdotool({"keyup", key});
}

void EditorWindow::Type(const std::string& text) {
  Xdotool({"type", "--delay", "40", text});
}

void EditorWindow::Focus() {
  Xdotool({"windowfocus", "--sync", std::to_string(window_)});
}

bool EditorWindow::RequestClose() {
  return screen_.RequestClose(window_);
}

machine::RgbImage EditorWindow::Shot() {
  // The name must be settled before the key is pressed: afterwards the new file may exist and the
  // search would pass over it. With shot0001.png and shot0002.png there, shot0003.png is awaited.
  int number = firstShotNumber_;
  while (FileExists(ShotName(number))) ++number;
  const std::string name = ShotName(number);
  Key("Print");
  machine::RgbImage image;
  const auto end = Clock::now() + std::chrono::seconds(10);
  // The file is claimed first and written after: read until it is a whole picture.
  while (Clock::now() < end && !(FileExists(name) && machine::ReadPng(name, image))) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Counts a shot even when no picture came in time.
  ++shots_;
  return image;
}

machine::RgbImage EditorWindow::ShotWhen(const std::function<bool(const machine::RgbImage&)>& done,
                                         int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // At least one picture is taken, whatever the timeout. The time is checked only between shots,
  // so a slow one can overrun it. The last picture is returned even if done refused it, so callers
  // have to check it themselves.
  machine::RgbImage image = Shot();
  while (!done(image) && Clock::now() < end && editor_.Running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    image = Shot();
  }
  return image;
}

}  // namespace e2e
