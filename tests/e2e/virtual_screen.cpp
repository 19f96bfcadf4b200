/*
 * Runs child processes for the tests and keeps one of them, Xvfb, alive as a display for as long
 * as a VirtualScreen exists. The constructor makes a temporary home folder, starts the server and
 * blocks until it reports its display number. Environment turns that number and folder into
 * variables, which Run gives to its tools and a caller can pass to Spawn. Children are started
 * with fork, so each has to be reaped through WaitForExit or KillAndReap.
 */
#include "tests/e2e/virtual_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {
namespace {

// The pointers borrow the strings' own memory, so the vector passed in must outlive the result and
// stay unchanged. The closing null is the end mark that the exec calls need.
std::vector<char*> CStrings(const std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (const auto& s : strings) out.push_back(const_cast<char*>(s.c_str()));
  out.push_back(nullptr);
  return out;
}

// In the child: the given file (or /dev/null) as the descriptor fd.
void RedirectTo(int fd, const std::string& path) {
  const int file =
      path.empty() ? open("/dev/null", O_WRONLY) : open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file >= 0) {
    dup2(file, fd);
    close(file);
  }
}

}  // namespace

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  // With "/usr/bin:/bin" the first round takes characters 0 to 7 and moves start to 9. The second
  // finds no colon, so end is the length, 13, and start becomes 14, which ends the loop.
  for (std::size_t start = 0; start <= dirs.size();) {
    const std::size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

std::string MissingTool() {
  for (const char* tool : {"Xvfb", "xdotool"}) {
    if (!OnPath(tool)) return tool;
  }
  return {};
}

// Names are compared whole, so dropping HOME keeps a variable such as HOMEPAGE. The extra entries
// are appended without looking for duplicates: a variable set through them must also be in names,
// or it can appear twice.
std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& names,
                                            const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string variable = *entry;
    const std::string name = variable.substr(0, variable.find('='));
    bool dropped = false;
    for (const auto& drop : names) dropped = dropped || name == drop;
    if (!dropped) env.push_back(variable);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            const std::string& stdoutPath, const std::string& stderrPath, const std::string& workingDir) {
  std::vector<char*> args = CStrings(argv);
  std::vector<char*> envp = CStrings(env);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Redirected before chdir, so that relative output paths are resolved in the parent's folder
    // and not in workingDir.
    RedirectTo(STDOUT_FILENO, stdoutPath);
    RedirectTo(STDERR_FILENO, stderrPath);
    if (!workingDir.empty() && chdir(workingDir.c_str()) != 0) _exit(127);
    // A process group of its own, so that a terminal's Ctrl+C during the tests does not reach it.
    setpgid(0, 0);
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
  }
  return pid;
}

// Polls every 5 ms and checks the child before the clock, so a timeout of 0 still notices one that
// has ended. A result of 0 or more means the child is reaped and its pid must not be used again;
// -1 also comes back when waitpid itself fails.
int WaitForExit(pid_t pid, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    }
    if (done < 0) return -1;
    if (std::chrono::steady_clock::now() >= end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void KillAndReap(pid_t pid) {
  // To kill, 0 means the caller's whole process group and -1 every process it may signal, so
  // neither may get through.
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
}

VirtualScreen::VirtualScreen(int width, int height) {
  std::string home = (std::filesystem::temp_directory_path() / "brekko-home-XXXXXX").string();
  if (!mkdtemp(home.data())) throw std::runtime_error("cannot make a home folder");
  home_ = home;
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Xvfb picks a free display number itself and writes it to descriptor 3.
    close(fds[0]);
    // The read end is closed first because it may itself be descriptor 3; closing it after this
    // call would close the copy made here.
    dup2(fds[1], 3);
    RedirectTo(STDOUT_FILENO, "");
    RedirectTo(STDERR_FILENO, "");
    setpgid(0, 0);
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's write end closed, a server that dies early gives end of file at once instead
  // of using up the 15 seconds.
  close(fds[1]);
  server_ = pid;
  std::string number;
  pollfd reader{fds[0], POLLIN, 0};
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  // The number may arrive in pieces, and only the newline shows that it is complete: "1" could be
  // the start of "12". The short poll lets the deadline be checked even when nothing arrives.
  while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
    if (poll(&reader, 1, 100) <= 0) continue;
    char buffer[32];
    const ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    number.append(buffer, static_cast<std::size_t>(got));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    // A constructor that throws gets no destructor call, so the server has to be ended here.
    KillAndReap(server_);
    throw std::runtime_error("Xvfb did not start");
  }
  name_ = ":" + number.substr(0, number.find('\n'));
}

VirtualScreen::~VirtualScreen() {
  std::error_code ignored;
  std::filesystem::remove_all(home_, ignored);
  if (server_ <= 0) return;
  kill(server_, SIGTERM);
  // SIGTERM gives the server three seconds to shut down in order; a negative result means it was
  // not reaped, and only then is it killed.
  if (WaitForExit(server_, 3000) < 0) KillAndReap(server_);
}

std::vector<std::string> VirtualScreen::Environment() const {
  std::vector<std::string> extra = HomeVariables();
  extra.push_back("DISPLAY=" + name_);
  return EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XAUTHORITY", "HOME",
                             "XDG_CONFIG_HOME", "XDG_DATA_HOME"},
                            extra);
}

std::vector<std::string> VirtualScreen::HomeVariables() const {
  return {"HOME=" + home_, "XDG_CONFIG_HOME=" + home_ + "/.config",
          "XDG_DATA_HOME=" + home_ + "/.local/share"};
}

VirtualScreen::ToolResult VirtualScreen::Run(const std::vector<std::string>& argv) const {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  std::vector<char*> args = CStrings(argv);
  const std::vector<std::string> env = Environment();
  std::vector<char*> envp = CStrings(env);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    close(fds[0]);
    dup2(fds[1], STDOUT_FILENO);
    close(fds[1]);
    RedirectTo(STDERR_FILENO, "");
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
  }
  close(fds[1]);
  ToolResult result;
  char buffer[4096];
  // Read to the end before waiting, since a tool that fills the pipe would block and never exit.
  // End of file comes only because the parent has closed its own write end above.
  for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) result.output.append(buffer, got);
  close(fds[0]);
  result.exitCode = WaitForExit(pid, 30000);
  if (result.exitCode < 0) KillAndReap(pid);
  return result;
}

}  // namespace e2e
