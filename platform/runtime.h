#pragma once
// The run-time services: keyboard, speaker and delay, console, memory, files of bytes, the program's end.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/file_names.h"  // kMaxFileNameChars
#include "machine/mouse_driver.h"

// Keyboard. An extended key reads as 0, then its scan code.
bool KeyWaiting();  // never waits; true while a key, or the second half of an extended key, waits
uint8_t ReadKeyChar();
// The BIOS shift flags: the modifier keys held now (machine::kCtrlHeld and the rest).
uint8_t KeyboardShiftFlags();
// Asks the keyboard for the control characters of Ctrl with a letter (Ctrl+Z reads as 26), which a
// program that never asks does not get.
void TakeControlLetterKeys(bool take);

// Speaker and time.
void Sound(uint16_t hz);
void NoSound();
void Delay(uint16_t ms);

// The text screen.
void WriteText(std::string_view text);
void EndLine();

// Memory blocks, never released. AllocateBlock ends the program with run-time error 203 when memory
// runs out; TryAllocateBlock returns nullptr for callers that report it themselves.
void* AllocateBlock(uint16_t size);
void* TryAllocateBlock(uint16_t size);

// Files of bytes, in records of a fixed size.
struct FileHandle {
  int fd = -1;
  uint16_t recordSize = 1;
  bool open = false;
  bool standardStream = false;  // an empty name: standard input or output, never closed
  bool changed = false;         // made, emptied or written to since it was opened
  std::string name;
};

void OpenExisting(FileHandle& f, std::string_view name, uint16_t recordSize);  // read and write
void CreateEmpty(FileHandle& f, std::string_view name, uint16_t recordSize);
void SeekRecord(FileHandle& f, int32_t record);
void ReadRecord(FileHandle& f, void* record);
void WriteRecord(FileHandle& f, const void* record);
void CloseFile(FileHandle& f);

// The I/O test: on, a failed file or console operation ends the program with the run-time error report;
// off, the code is only recorded until TakeIoResult takes it.
void SetIoChecking(bool on);
bool IoChecking();
int16_t TakeIoResult();

// Run-time error codes.
inline constexpr int16_t kIoFileNotFound = 2;
inline constexpr int16_t kIoPathNotFound = 3;
inline constexpr int16_t kIoTooManyFiles = 4;
inline constexpr int16_t kIoAccessDenied = 5;
inline constexpr int16_t kIoReadPastEnd = 100;
inline constexpr int16_t kIoDiskFull = 101;
inline constexpr int16_t kIoFileNotOpen = 103;
inline constexpr int16_t kIoWriteProtected = 150;
inline constexpr int16_t kIoDriveNotReady = 152;
inline constexpr int16_t kIoDeviceFault = 162;
inline constexpr int16_t kHeapOverflow = 203;
inline constexpr int kBreakExitCode = 255;

// The program's end. EndProgram never returns; RunProgram runs a program's main routine to its end and
// gives its exit code.
[[noreturn]] void EndProgram(int code);
[[noreturn]] void RunTimeError(int16_t code);
int RunProgram(void (*programMain)());

// Tells the machine whether the program holds work that ending now would lose, so that a window can
// ask before it closes.
void SetUnsavedWork(bool unsaved);

// Software interrupts, as the program raises them (int 33h reaches the mouse driver).
void Intr(uint8_t vector, machine::Registers& regs);
