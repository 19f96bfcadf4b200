#pragma once
// A private X server (Xvfb) on a free display number, and the X tools that act on it.
#include <sys/types.h>

#include <string>
#include <vector>

namespace e2e {

// True when the program is found on the PATH.
bool OnPath(const std::string& program);

// The first of Xvfb and xdotool that is not installed, or empty when both are.
std::string MissingTool();

// Skips the test, saying why, where the real window cannot be tested.
#define SKIP_WITHOUT_X_TOOLS()                                                       \
  do {                                                                               \
    if (const std::string missing = e2e::MissingTool(); !missing.empty()) {          \
      GTEST_SKIP() << missing << " is not installed: the real window is not tested"; \
    }                                                                                \
  } while (false)

// The environment of this process without any way to a display, plus the extra entries.
std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& names,
                                            const std::vector<std::string>& extra = {});

// Starts a program, in workingDir when one is given; its standard output and error go to the given files
// ("" for /dev/null).
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& stdoutPath = "", const std::string& stderrPath = "",
            const std::string& workingDir = "");

// Waits up to timeoutMs for a child to end: its exit code, 128 + the signal that ended it, or -1 when it
// is still running.
int WaitForExit(pid_t pid, int timeoutMs);
// Ends a child for good and reaps it.
void KillAndReap(pid_t pid);

class VirtualScreen {
 public:
  VirtualScreen(int width = 1600, int height = 1200);  // throws when Xvfb does not come up
  ~VirtualScreen();
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;

  const std::string& Name() const { return name_; }  // ":N"
  // This process's environment with DISPLAY set to this screen, and a home folder of the screen's own
  // (HOME, XDG_CONFIG_HOME, XDG_DATA_HOME), so that nothing a test runs reads or writes the user's.
  std::vector<std::string> Environment() const;
  const std::string& Home() const { return home_; }
  // HOME, XDG_CONFIG_HOME and XDG_DATA_HOME of that home folder, for an environment made otherwise.
  std::vector<std::string> HomeVariables() const;

  struct ToolResult {
    int exitCode = -1;
    std::string output;
  };
  // Runs an X tool (xdotool) against this display and waits for it.
  ToolResult Run(const std::vector<std::string>& argv) const;

  // What the close button of a window manager does: a WM_DELETE_WINDOW message to the window.
  bool RequestClose(unsigned long window) const;

 private:
  pid_t server_ = -1;
  std::string name_;
  std::string home_;
};

}  // namespace e2e
