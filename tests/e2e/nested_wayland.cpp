/*
 * Starts a weston process inside a virtual X screen and hands out the variables that point a
 * client at it. MissingWeston comes first, as a test's check that the compositor can run here. The
 * constructor then makes the runtime folder, spawns weston and polls for its window;
 * ClientEnvironment builds on the folder and socket name chosen there, and the destructor takes
 * process and folder down.
 */
#include "tests/e2e/nested_wayland.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The X11 back end is a module of libweston, in a folder named by its version under the library folder.
bool X11BackendInstalled() {
  // With an error_code, a missing folder or an entry that is a plain file gives an empty range
  // instead of an exception. Only one level down is searched, as in
  // /usr/lib/x86_64-linux-gnu/libweston-9/x11-backend.so.
  std::error_code error;
  for (const auto& libraries : fs::directory_iterator("/usr/lib", error)) {
    std::error_code inner;
    for (const auto& module : fs::directory_iterator(libraries.path(), inner)) {
      if (module.path().filename().string().starts_with("libweston-") &&
          fs::exists(module.path() / "x11-backend.so", inner)) {
        return true;
      }
    }
  }
  return false;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::string MissingWeston() {
  return OnPath("weston") && X11BackendInstalled() ? "" : "weston";
}

NestedWayland::NestedWayland(const VirtualScreen& screen, int width, int height)
    : home_(screen.HomeVariables()) {
  // mkdtemp overwrites the six X's in place, so dir holds the real name afterwards.
  std::string dir = (fs::temp_directory_path() / "brekko-wayland-XXXXXX").string();
  if (!mkdtemp(dir.data())) throw std::runtime_error("no runtime folder for weston");
  chmod(dir.c_str(), 0700);  // what Wayland wants of XDG_RUNTIME_DIR: the user's alone
  runtimeDir_ = dir;
  socket_ = "brekko-test-" + std::to_string(getpid());
  logPath_ = dir + "/weston.log";
  pid_ = Spawn({"weston", "--backend=x11-backend.so", "--socket=" + socket_, "--shell=kiosk-shell.so",
                "--use-pixman", "--no-config", "--idle-time=0", "--width=" + std::to_string(width),
                "--height=" + std::to_string(height)},
               EnvironmentWithout({"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"},
                                  {"DISPLAY=" + screen.Name(), "XDG_RUNTIME_DIR=" + runtimeDir_}),
               "", logPath_);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end &&
         (window_ == 0 || !fs::exists(runtimeDir_ + "/" + socket_))) {
    const auto found = screen.Run({"xdotool", "search", "--class", "weston"});
    // The search prints one id per line; stoul stops at the first line break and so takes the
    // first.
    if (found.exitCode == 0 && !found.output.empty()) window_ = std::stoul(found.output);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (window_ == 0) {
    // A constructor that throws gets no destructor call, so process and folder are released here.
    // The log lies in that folder and must be read before the removal.
    KillAndReap(pid_);
    const std::string log = ReadAll(logPath_);
    std::error_code error;
    fs::remove_all(runtimeDir_, error);
    throw std::runtime_error("weston did not come up:\n" + log);
  }
}

NestedWayland::~NestedWayland() {
  KillAndReap(pid_);
  std::error_code error;
  fs::remove_all(runtimeDir_, error);
}

std::vector<std::string> NestedWayland::ClientEnvironment() const {
  std::vector<std::string> extra = home_;
  extra.insert(extra.end(),
               {"WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + runtimeDir_, "SDL_VIDEODRIVER=wayland"});
  return EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER", "HOME",
                             "XDG_CONFIG_HOME", "XDG_DATA_HOME"},
                            extra);
}

}  // namespace e2e
