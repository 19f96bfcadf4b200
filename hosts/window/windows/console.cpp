// Kept apart: <windows.h> defines names such as min, max and near.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "hosts/window/windows_console.h"

namespace window_host {
namespace {

bool LeadsSomewhere(DWORD stream) {
  const HANDLE handle = GetStdHandle(stream);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// A command prompt gives its prompt back at once when it starts a window program, so the user goes on
// typing there: a Ctrl+C or Ctrl+Break meant for the prompt must not end the editor without a word.
// Breaking off the editor is its window's business, as on DOS.
BOOL WINAPI LeaveBreaksToTheWindow(DWORD event) {
  return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

// Where standard output and error go when they lead nowhere and there is no console to reach (the
// editor double-clicked or started from the Start menu): a file of our own, so that writing the closing
// lines succeeds as it does with a console, and a failed start can show what it wrote.
std::wstring keptOutput;

std::wstring KeptOutputPath() {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return {};
  wchar_t path[MAX_PATH + 1];
  if (GetTempFileNameW(folder, L"brk", 0, path) == 0) return {};
  return path;
}

// A window program's stdout and stderr are streams without a descriptor, which freopen will not take
// (it fails, and every later write with it): each gets descriptor `number` on fd and a stream opened on
// that, copied whole into its place (the run time's streams are plain structures; the copy's source is
// never used or closed). Written through at once, so that nothing waits in a buffer at a crash.
void LeadStream(FILE* stream, int fd, int number, DWORD handle) {
  if (_dup2(fd, number) != 0) return;
  FILE* opened = _fdopen(number, "wb");
  if (!opened) return;
  *stream = *opened;
  std::setvbuf(stream, nullptr, _IONBF, 0);
  SetStdHandle(handle, reinterpret_cast<HANDLE>(_get_osfhandle(number)));
}

// As the process starts, before main: the help and usage texts that main prints reach the prompt too.
const bool reachedAtStart = (ReachParentConsole(), true);

}  // namespace

void ReachParentConsole() {
  static bool tried = false;
  if (tried) return;
  tried = true;
  const bool output = LeadsSomewhere(STD_OUTPUT_HANDLE), errors = LeadsSomewhere(STD_ERROR_HANDLE);
  if (output && errors) return;
  int fd = -1;
  if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    SetConsoleCtrlHandler(LeaveBreaksToTheWindow, TRUE);
    fd = _open("CONOUT$", _O_WRONLY | _O_BINARY);
  } else {
    // No console to reach: both into one file of our own, in the order they were written; NUL when no
    // file can be made.
    keptOutput = KeptOutputPath();
    fd = keptOutput.empty() ? -1 : _wopen(keptOutput.c_str(), _O_WRONLY | _O_BINARY | _O_TRUNC);
    if (fd < 0) {
      keptOutput.clear();
      fd = _open("NUL", _O_WRONLY | _O_BINARY);
    }
  }
  if (fd < 0) return;
  if (!output) LeadStream(stdout, fd, 1, STD_OUTPUT_HANDLE);
  if (!errors) LeadStream(stderr, fd, 2, STD_ERROR_HANDLE);
  _close(fd);
}

void SayHowItEnded(int exitCode) {
  if (keptOutput.empty()) return;
  std::fflush(stdout);
  std::fflush(stderr);
  // The closing lines of a quit, or a window closed, need no word; anything else ended a start or the run.
  if (exitCode != 0 && exitCode != 255) {
    std::string text;
    if (FILE* file = _wfopen(keptOutput.c_str(), L"rb")) {
      char chunk[512];
      for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, got);
      std::fclose(file);
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.empty()) text = "The editor ended with exit code " + std::to_string(exitCode) + ".";
    const int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring message(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), message.data(), wide);
    MessageBoxW(nullptr, message.c_str(), L"Brekko Terrain Editor", MB_OK | MB_ICONERROR);
  }
  // Descriptors 1 and 2 hold the file open: closed, it can go.
  _close(1);
  _close(2);
  DeleteFileW(keptOutput.c_str());
}

}  // namespace window_host
