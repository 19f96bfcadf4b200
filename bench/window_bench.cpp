// The editor in a real window under Xvfb, beside the floor (a bare SDL2 program that shows one frame and
// then only waits for events) and a naive build of its window host that presents every frame and polls
// without ever sleeping, all measured in one run so that the ratios hold on a busy machine: time from
// start to the first presented frame, CPU and wake-ups while idle, CPU at 60 mouse moves a second, for a
// burst of 1000 moves and for 100 paint clicks, and peak resident memory. Also the peak memory of the
// editor on the script host, and extended editing's drag through 1000 positions beside 1000 moves.
//   window_bench [IDLE_SECONDS]
//   window_bench --first-frames ROUNDS [OTHER_EDITOR]   only the first frames, over more starts
//   window_bench --extended-drag                          only extended editing's drag and moves
// With BRKO_BENCH_SCALING=whole (or smooth) in the environment, the editor's window has that scaling.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/program_title.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Figures {
  double idleCpuPercent = -1;
  double idleWakeupsPerSecond = -1;
  double pacedCpuMs = -1;   // 3 s of moves at 60 a second
  double burstCpuMs = -1;   // 1000 moves as fast as they come
  double clicksCpuMs = -1;  // 100 clicks on grid cells
  double peakMemoryMB = -1;
};

constexpr int kPacedSeconds = 3;
constexpr int kFirstFrameRounds = 25;

pid_t Spawn(const std::vector<std::string>& argv, const std::string& folder, const std::string& display,
            int outFd = -1) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
    // The window's remembered settings stay in the run's folder: no run reads or writes the user's.
    if (!folder.empty()) setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    const int devNull = open("/dev/null", O_RDWR);
    dup2(outFd >= 0 ? outFd : devNull, STDOUT_FILENO);
    dup2(devNull, STDERR_FILENO);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

int WaitFor(pid_t pid, rusage* usage = nullptr) {
  int status = 0;
  rusage ignored{};
  wait4(pid, &status, 0, usage ? usage : &ignored);
  return status;
}

// The X server, on a display number it picks itself.
struct Xvfb {
  pid_t pid = -1;
  std::string display;
  Xvfb() {
    int fds[2];
    if (pipe(fds) != 0) std::exit(2);
    pid = Spawn(
        {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1600x1200x24", "-nolisten", "tcp"},
        "", "", -1);
    close(fds[1]);
    char buffer[16] = {};
    const ssize_t got = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    if (got <= 0) {
      std::fprintf(stderr, "window_bench: Xvfb did not start (is it installed?)\n");
      std::exit(2);
    }
    char name[24];
    std::snprintf(name, sizeof name, ":%.*s", static_cast<int>(std::strcspn(buffer, "\n")), buffer);
    display = name;
  }
  ~Xvfb() {
    kill(pid, SIGTERM);
    WaitFor(pid);
  }
};

// Time the process has run on a CPU, to the nanosecond (the clock ticks of /proc/PID/stat are too coarse).
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  unsigned long long runNs = 0;
  in >> runNs;
  return static_cast<double>(runNs) / 1e9;
}

// Times any thread of the process was put on a CPU: each one is a wake-up.
double Wakeups(pid_t pid) {
  double total = 0;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream in(task.path() / "schedstat");
    unsigned long long runNs = 0, waitNs = 0, slices = 0;
    if (in >> runNs >> waitNs >> slices) total += static_cast<double>(slices);
  }
  return total;
}

double PeakMemoryMB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return -1;
}

int IgnoreXErrors(Display*, XErrorEvent*) {
  return 0;
}

std::optional<Window> FindWindow(Display* x, Window under, const char* title) {
  char* name = nullptr;
  if (XFetchName(x, under, &name) && name) {
    const bool match = std::strcmp(name, title) == 0;
    XFree(name);
    if (match) return under;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(x, under, &root, &parent, &children, &count)) return std::nullopt;
  std::optional<Window> found;
  for (unsigned i = 0; i < count && !found; ++i) found = FindWindow(x, children[i], title);
  if (children) XFree(children);
  return found;
}

struct Point {
  int x = 0, y = 0;
};

constexpr unsigned long kTitleColor = 0xFF55FF;  // light magenta

// The title is drawn in light magenta near the top left of the picture, which may sit below a black bar:
// the first frame has come when it shows. Where its first pixel is, looked for over the first 300 rows.
std::optional<Point> TitlePixel(Display* x, Window window) {
  XImage* image = XGetImage(x, window, 0, 0, 400, 300, AllPlanes, ZPixmap);
  if (!image) return std::nullopt;
  std::optional<Point> found;
  for (int y = 0; y < image->height && !found; ++y) {
    for (int px = 0; px < image->width && !found; ++px) {
      if ((XGetPixel(image, px, y) & 0xFFFFFF) == kTitleColor) found = Point{px, y};
    }
  }
  XDestroyImage(image);
  return found;
}

// With the title's place known, one pixel is looked at: 480 KB of image a look would keep the X server
// busy while the program it times starts.
bool TitleShows(Display* x, Window window, const std::optional<Point>& at) {
  if (!at) return TitlePixel(x, window).has_value();
  XImage* image = XGetImage(x, window, at->x, at->y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return false;
  const bool shows = (XGetPixel(image, 0, 0) & 0xFFFFFF) == kTitleColor;
  XDestroyImage(image);
  return shows;
}

std::string ScratchFolder() {
  std::string path = (fs::temp_directory_path() / "brekko-wbench-XXXXXX").string();
  if (!mkdtemp(path.data())) std::exit(2);
  for (const char* name : {"EGAVGA.BGI", "LITT.CHR"})
    fs::copy_file(fs::path(BRKO_BUILD_DIR) / name, fs::path(path) / name);
  // BRKO_BENCH_SCALING=whole (or smooth) measures the window with that scaling setting, for a comparison
  // with the default in the same session.
  if (const char* scaling = std::getenv("BRKO_BENCH_SCALING")) {
    fs::create_directories(fs::path(path) / "config" / "brekko-terrain");
    std::ofstream(fs::path(path) / "config" / "brekko-terrain" / "window.conf")
        << "scaling=" << scaling << "\n";
  }
  return path;
}

// Starts the program and waits until its title shows (at `at`, when that is known): the time from fork
// to that, or -1.
double StartUntilTitleShows(Display* x, const std::string& editor, const std::string& folder,
                            const Xvfb& server, pid_t& pid, const std::optional<Point>& at = std::nullopt) {
  const auto start = Clock::now();
  pid = Spawn({editor}, folder, server.display);
  std::optional<Window> window;
  while (Clock::now() - start < std::chrono::seconds(20)) {
    if (!window) window = FindWindow(x, DefaultRootWindow(x), std::string(kProgramTitle).c_str());
    if (window && TitleShows(x, *window, at))
      return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::microseconds(250));
  }
  return -1;
}

// Where the first program's title shows, from one start of it, or nothing.
std::optional<Point> FindTitlePixel(Display* x, const std::string& program, const std::string& folder,
                                    const Xvfb& server) {
  pid_t pid = -1;
  std::optional<Point> at;
  if (StartUntilTitleShows(x, program, folder, server, pid) >= 0) {
    if (const auto window = FindWindow(x, DefaultRootWindow(x), std::string(kProgramTitle).c_str()))
      at = TitlePixel(x, *window);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  XSync(x, False);
  return at;
}

struct FirstFrames {
  std::vector<double> medianMs;  // a program's
  // A program's median, over the rounds, of its time over the floor's (the second program's) in the
  // same round.
  std::vector<double> overFloor;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The first frame varies by several milliseconds from one start to the next, and a shared machine has
// slow spells that last for many starts: the starts take turns, program by program, so that a spell
// falls on all of them alike, and the ratio is taken within each round. Each start looks at the one
// pixel where the first program's title showed (the floor fills the window with that color).
FirstFrames MeasureFirstFrames(const std::vector<std::string>& programs, const Xvfb& server, int rounds) {
  const std::string folder = ScratchFolder();
  Display* x = XOpenDisplay(server.display.c_str());
  if (!x) std::exit(2);
  XSetErrorHandler(IgnoreXErrors);
  const std::optional<Point> at = FindTitlePixel(x, programs[0], folder, server);
  if (!at) std::fprintf(stderr, "%s showed no title\n", programs[0].c_str());
  std::vector<std::vector<double>> times(programs.size());
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < programs.size(); ++i) {
      pid_t pid = -1;
      times[i].push_back(StartUntilTitleShows(x, programs[i], folder, server, pid, at));
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      XSync(x, False);
    }
  }
  XCloseDisplay(x);
  fs::remove_all(folder);
  FirstFrames frames;
  for (const auto& t : times) {
    frames.medianMs.push_back(Median(t));
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
      if (t[round] > 0 && times[1][round] > 0) ratios.push_back(t[round] / times[1][round]);
    }
    frames.overFloor.push_back(Median(ratios));
  }
  return frames;
}

Figures MeasureWindow(const std::string& editor, const Xvfb& server, int idleSeconds) {
  Figures figures;
  const std::string folder = ScratchFolder();
  Display* x = XOpenDisplay(server.display.c_str());
  if (!x) std::exit(2);
  XSetErrorHandler(IgnoreXErrors);
  pid_t pid = -1;
  if (StartUntilTitleShows(x, editor, folder, server, pid) < 0)
    std::fprintf(stderr, "%s showed no title\n", editor.c_str());

  std::this_thread::sleep_for(std::chrono::seconds(1));
  const double idleStart = CpuSeconds(pid), idleWakeups = Wakeups(pid);
  std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
  figures.idleCpuPercent = (CpuSeconds(pid) - idleStart) / idleSeconds * 100.0;
  figures.idleWakeupsPerSecond = (Wakeups(pid) - idleWakeups) / idleSeconds;

  // The CPU the process spends on what xdotool does, up to half a second after it is done.
  auto cpuMsFor = [&](const std::vector<std::string>& steps) {
    const double before = CpuSeconds(pid);
    WaitFor(Spawn(steps, "", server.display));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return (CpuSeconds(pid) - before) * 1000.0;
  };
  // Over the grid, where the editor shows the driver's arrow: the window is 1280 x 960.
  std::vector<std::string> paced = {"xdotool"};
  for (int i = 0; i < 60 * kPacedSeconds; ++i) {
    paced.insert(paced.end(), {"mousemove", std::to_string(420 + (i % 60) * 12),
                               std::to_string(100 + (i / 60) * 200), "sleep", "0.01667"});
  }
  figures.pacedCpuMs = cpuMsFor(paced);
  std::vector<std::string> burst = {"xdotool"};
  for (int i = 0; i < 1000; ++i) {
    burst.insert(burst.end(),
                 {"mousemove", std::to_string(420 + (i % 100) * 7), std::to_string(100 + (i / 100) * 70)});
  }
  figures.burstCpuMs = cpuMsFor(burst);
  // Grid cells are 13 x 10 EGA pixels from (200, 25): 26 x 27.4 window pixels from (400, 68.6).
  std::vector<std::string> clicks = {"xdotool"};
  for (int i = 0; i < 100; ++i) {
    const int column = (i * 7) % 30, row = (i * 11) % 30;
    clicks.insert(clicks.end(), {"mousemove", std::to_string(413 + column * 26),
                                 std::to_string(82 + row * 274 / 10), "click", "1", "sleep", "0.005"});
  }
  figures.clicksCpuMs = cpuMsFor(clicks);
  figures.peakMemoryMB = PeakMemoryMB(pid);

  WaitFor(Spawn({"xdotool", "key", "F3", "sleep", "0.3", "key", "y"}, "", server.display));
  for (int i = 0; i < 50 && waitpid(pid, nullptr, WNOHANG) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  XCloseDisplay(x);
  fs::remove_all(folder);
  return figures;
}

// Extended editing (switched on by the settings file): the CPU for 1000 moves over the grid with no
// button held, and for a drag along the same 1000 positions that paints every cell on its way, in
// alternating rounds with a new tile for each drag; medians of the rounds.
struct DragFigures {
  double movesCpuMs = -1, dragCpuMs = -1;
};

DragFigures MeasureExtendedDrag(const std::string& editor, const Xvfb& server, int rounds) {
  const std::string folder = ScratchFolder();
  fs::create_directories(folder + "/config/brekko-terrain");
  std::ofstream(folder + "/config/brekko-terrain/window.conf") << "editing=extended\n";
  Display* x = XOpenDisplay(server.display.c_str());
  if (!x) std::exit(2);
  XSetErrorHandler(IgnoreXErrors);
  pid_t pid = -1;
  if (StartUntilTitleShows(x, editor, folder, server, pid) < 0)
    std::fprintf(stderr, "%s showed no title\n", editor.c_str());
  std::this_thread::sleep_for(std::chrono::seconds(1));
  auto cpuMsFor = [&](const std::vector<std::string>& steps) {
    const double before = CpuSeconds(pid);
    WaitFor(Spawn(steps, "", server.display));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return (CpuSeconds(pid) - before) * 1000.0;
  };
  std::vector<std::string> moves = {"xdotool"};
  for (int i = 0; i < 1000; ++i) {
    moves.insert(moves.end(),
                 {"mousemove", std::to_string(420 + (i % 100) * 7), std::to_string(100 + (i / 100) * 70)});
  }
  std::vector<std::string> drag = {"xdotool", "mousemove", "420", "100", "mousedown", "1"};
  drag.insert(drag.end(), moves.begin() + 1, moves.end());
  drag.insert(drag.end(), {"mouseup", "1"});
  // Palette boxes of tiles 1, 6, 2 and 3 (EGA (112,69), (152,69), (32,99), (72,99)) in the 1280 x 960 window.
  const std::vector<std::pair<int, int>> tiles = {{225, 190}, {305, 190}, {65, 272}, {145, 272}};
  std::vector<double> movesMs, dragMs;
  for (int round = 0; round < rounds; ++round) {
    const auto [tx, ty] = tiles[round % tiles.size()];
    WaitFor(Spawn({"xdotool", "mousemove", std::to_string(tx), std::to_string(ty), "click", "1"}, "",
                  server.display));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    movesMs.push_back(cpuMsFor(moves));
    dragMs.push_back(cpuMsFor(drag));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  XCloseDisplay(x);
  fs::remove_all(folder);
  return {Median(movesMs), Median(dragMs)};
}

double ScriptHostPeakMemoryMB() {
  const std::string folder = ScratchFolder();
  std::ofstream(folder + "/session.txt")
      << "wait 10\nmove 300 200\nclick left\nwait 10\nkey F4\nwait 10\ntext y\n"
         "wait 10\nkey F3\nwait 10\ntext y\n";
  rusage usage{};
  WaitFor(Spawn({std::string(BRKO_BUILD_DIR) + "/brekko-script", "session.txt"}, folder, ""), &usage);
  fs::remove_all(folder);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void Row(const char* what, double ours, double floor, double naive, const char* unit,
         std::optional<double> ratio = std::nullopt) {
  if (!ratio) ratio = floor > 0 ? ours / floor : 0.0;
  std::printf("| %-38s | %9.2f %-3s | %9.2f %-3s | %10.2fx | %9.2f %-3s |\n", what, ours, unit, floor, unit,
              *ratio, naive, unit);
}

}  // namespace

void PrintExtendedDrag(const Xvfb& server) {
  constexpr int kRounds = 5;
  const DragFigures drag =
      MeasureExtendedDrag(std::string(BRKO_BUILD_DIR) + "/brekko-terrain", server, kRounds);
  std::printf(
      "Extended editing, medians of %d rounds: CPU for 1000 mouse moves %.2f ms, for a drag through the same "
      "1000 positions %.2f ms: %.2fx\n",
      kRounds, drag.movesCpuMs, drag.dragCpuMs, drag.movesCpuMs > 0 ? drag.dragCpuMs / drag.movesCpuMs : 0.0);
}

std::vector<std::string> FirstFramePrograms() {
  return {std::string(BRKO_BUILD_DIR) + "/brekko-terrain",
          std::string(BRKO_BUILD_DIR) + "/bench/floor-window",
          std::string(BRKO_BUILD_DIR) + "/bench/brekko-terrain-naive"};
}

// The first frames alone: a ratio of a few per cent wants more starts than the whole run can spend. Another
// build of the editor (one from before a change) may take the naive host's turn.
int FirstFramesOnly(int rounds, const char* otherEditor) {
  std::vector<std::string> programs = FirstFramePrograms();
  if (otherEditor) programs[2] = otherEditor;
  const Xvfb server;
  const FirstFrames frames = MeasureFirstFrames(programs, server, rounds);
  std::printf(
      "start to first frame, medians of %d starts, and of the ratios to the floor's start in the "
      "same round:\n",
      rounds);
  const char* names[] = {"editor", "floor", otherEditor ? otherEditor : "naive host"};
  for (std::size_t i = 0; i < programs.size(); ++i) {
    std::printf("  %-40s %8.2f ms  %6.3fx\n", names[i], frames.medianMs[i], frames.overFloor[i]);
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "--first-frames") == 0)
    return FirstFramesOnly(std::max(1, std::atoi(argv[2])), argc > 3 ? argv[3] : nullptr);
  if (argc > 1 && std::strcmp(argv[1], "--extended-drag") == 0) {
    const Xvfb server;
    PrintExtendedDrag(server);
    return 0;
  }
  const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 10;
  const Xvfb server;
  const Figures ours = MeasureWindow(std::string(BRKO_BUILD_DIR) + "/brekko-terrain", server, idleSeconds);
  const Figures floor =
      MeasureWindow(std::string(BRKO_BUILD_DIR) + "/bench/floor-window", server, idleSeconds);
  const Figures naive =
      MeasureWindow(std::string(BRKO_BUILD_DIR) + "/bench/brekko-terrain-naive", server, idleSeconds);
  const FirstFrames firstFrames = MeasureFirstFrames(FirstFramePrograms(), server, kFirstFrameRounds);
  std::printf("| %-38s | %13s | %13s | %11s | %13s |\n", "window host under Xvfb", "editor", "floor",
              "editor/floor", "naive host");
  std::printf("|%s|%s|%s|%s|%s|\n", std::string(40, '-').c_str(), std::string(15, '-').c_str(),
              std::string(15, '-').c_str(), std::string(13, '-').c_str(), std::string(15, '-').c_str());
  // Its ratio is the median of each round's: see MeasureFirstFrames.
  Row(("start to first frame, median of " + std::to_string(kFirstFrameRounds)).c_str(),
      firstFrames.medianMs[0], firstFrames.medianMs[1], firstFrames.medianMs[2], "ms",
      firstFrames.overFloor[0]);
  Row(("CPU while idle (" + std::to_string(idleSeconds) + " s), % of a core").c_str(), ours.idleCpuPercent,
      floor.idleCpuPercent, naive.idleCpuPercent, "%");
  Row("wake-ups a second while idle", ours.idleWakeupsPerSecond, floor.idleWakeupsPerSecond,
      naive.idleWakeupsPerSecond, "");
  Row(("CPU for " + std::to_string(kPacedSeconds) + " s of 60 mouse moves a second").c_str(), ours.pacedCpuMs,
      floor.pacedCpuMs, naive.pacedCpuMs, "ms");
  Row("CPU for 1000 mouse moves", ours.burstCpuMs, floor.burstCpuMs, naive.burstCpuMs, "ms");
  Row("CPU for 100 paint clicks", ours.clicksCpuMs, floor.clicksCpuMs, naive.clicksCpuMs, "ms");
  Row("peak resident memory", ours.peakMemoryMB, floor.peakMemoryMB, naive.peakMemoryMB, "MB");
  std::printf("\nPeak resident memory of the editor on the script host (brekko-script): %.2f MB\n",
              ScriptHostPeakMemoryMB());
  PrintExtendedDrag(server);
  return 0;
}
