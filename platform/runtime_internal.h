#pragma once
// What the run time's own files share: the program's end as an exception, the I/O result, the places that
// the run-time error report names, and the pumping of the host.
#include <cstdint>

namespace runtime {

// Thrown by EndProgram and caught by RunProgram. Not derived from std::exception, so that no handler of
// the program's own mistakes it for a fault and swallows the end.
struct ProgramEnd {
  int code = 0;
};

// Pseudo code addresses of the operations that can fail, for the report's "SSSS:OOOO". Each operation
// has its own, so a report tells which one failed, and the numbers stay the same from build to build.
enum class CodeSite : uint16_t {
  Program = 0x0010,  // RunTimeError called by the program itself
  OpenExisting = 0x0120,
  CreateEmpty = 0x0160,
  SeekRecord = 0x01A4,
  ReadRecord = 0x01E8,
  WriteRecord = 0x022C,
  CloseFile = 0x0270,
  WriteText = 0x02B4,
  EndLine = 0x02F8,
  AllocateBlock = 0x033C,
};
inline constexpr uint16_t kRunTimeSegment = 0x0001;

// Writes the report for code at site and ends the program with code as its exit code.
[[noreturn]] void RunTimeErrorAt(int16_t code, CodeSite site);

// The I/O result. IoBlocked is asked first by every file and console operation: true when an earlier
// failure's code is still pending, in which case the operation must do nothing (with the I/O test on,
// the pending code ends the program instead). IoFailed records a failure, and with the test on ends the
// program with the report.
bool IoBlocked(CodeSite site);
void IoFailed(int16_t code, CodeSite site);

// Ends the program with the break exit code when Ctrl+Break was raised; clears the flag first.
void EndIfBreakRaised();

// Lets the host take in pending events. True when an input event was taken in, which also tells the
// keyboard's idle rule that the user is active.
bool PumpHost();
void NoteInputTaken();

// Back to the state of a program that has just started.
void ResetIoState();
void ResetKeyboardState();
void ResetConsoleState();

// True while the text screen's current line holds text not yet ended.
bool ConsoleLineOpen();

}  // namespace runtime
