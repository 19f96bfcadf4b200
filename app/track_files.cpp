// The file commands. F1 reads the terrain section of a track file into the map, F2 writes the map into
// one, creating a new track file when no file of that name can be opened. Only positions 901 to 1800 of
// an existing file are ever read or written, one byte at a time.
//
// Every file operation runs with the I/O test off and its result is taken at once, so that nothing a
// user types or a disk does can end the editor: a file that cannot be read whole leaves the map as it
// was, and a save that cannot be finished is reported and leaves no half-made new file behind.
#include "app/track_files.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/editor.h"
#include "app/terrain_map.h"
#include "platform/graph.h"
#include "platform/runtime.h"
#include "text/line_input.h"
#include "text/text_output.h"

std::string FileName;

namespace {

constexpr int16_t kPromptColor = 14;  // yellow: the name prompt and the rewrite question
constexpr int16_t kErrorColor = 12;   // light red: "Creating file..." and the error messages
constexpr uint16_t kMessageMs = 3000;
constexpr uint16_t kProbeRecordSize = 128;  // the existence tests' own handles
constexpr uint16_t kTrackRecordSize = 1;    // one record is one byte: a record number is a position
constexpr std::string_view kTrackExtension = ".trk";

using TerrainBytes = std::array<TileId, kMapCells>;

// The I/O test is off while a file command works on a file, and back as it was afterwards.
class IoTestOff {
 public:
  IoTestOff() : was_(IoChecking()) { SetIoChecking(false); }
  ~IoTestOff() { SetIoChecking(was_); }
  IoTestOff(const IoTestOff&) = delete;
  IoTestOff& operator=(const IoTestOff&) = delete;

 private:
  bool was_;
};

// True when the latest file operation went through; its code is taken either way.
bool Succeeded() {
  return TakeIoResult() == 0;
}

void Beep() {
  Sound(220);
  Delay(220);
  NoSound();
}

// A message that a name could not be used, shown for 3 seconds. Keys typed meanwhile stay in the
// buffer: they begin the next name.
void ShowFailure(std::string_view message) {
  SetColor(kErrorColor);
  ShowText(kMessageX, kMessageY, message);
  Delay(kMessageMs);
  ClearPromptArea();
}

void ReportInvalidFile() {
  Beep();
  ShowFailure("Invalid file!");
}

void ReportInvalidName() {
  ClearPromptArea();
  SetColor(kErrorColor);
  Beep();
  ShowFailure("Invalid file name!");
}

void ReportWriteError() {
  ClearPromptArea();
  SetColor(kErrorColor);
  Beep();
  ShowFailure("Error writing file!");
}

// Closes a file that a failed transfer leaves open; the close's own result no longer matters.
void Abandon(FileHandle& file) {
  if (file.open) CloseFile(file);
  TakeIoResult();
}

bool NoNameGiven() {
  return FileName == kTrackExtension;
}

// One byte at its position. False when the seek or the transfer failed, with the file closed again.
bool ReadByteAt(FileHandle& file, int32_t position, TileId& byte) {
  SeekRecord(file, position);
  if (Succeeded()) {
    ReadRecord(file, &byte);
    if (Succeeded()) return true;
  }
  Abandon(file);
  return false;
}

bool WriteByteAt(FileHandle& file, int32_t position, uint8_t byte) {
  SeekRecord(file, position);
  if (Succeeded()) {
    WriteRecord(file, &byte);
    if (Succeeded()) return true;
  }
  Abandon(file);
  return false;
}

bool CloseSucceeded(FileHandle& file) {
  CloseFile(file);
  return Succeeded();
}

// Every byte on its own: positioned, then moved.
bool ReadTerrainSection(const std::string& name, TerrainBytes& terrain) {
  const IoTestOff ioTestOff;
  FileHandle file;
  OpenExisting(file, name, kTrackRecordSize);
  if (!Succeeded()) return false;
  for (int32_t position = kTerrainStart; position <= kTerrainEnd; ++position) {
    if (!ReadByteAt(file, position, terrain[position - kTerrainStart])) return false;
  }
  return CloseSucceeded(file);
}

bool WriteTerrainSection(const std::string& name) {
  const IoTestOff ioTestOff;
  FileHandle file;
  OpenExisting(file, name, kTrackRecordSize);
  if (!Succeeded()) return false;
  for (int32_t position = kTerrainStart; position <= kTerrainEnd; ++position) {
    if (!WriteByteAt(file, position, TerrainMap[position - kTerrainStart])) return false;
  }
  return CloseSucceeded(file);
}

// A new track file: 0 everywhere, then 1 at position 900. The terrain follows in WriteTerrainSection.
bool CreateTrackFile(const std::string& name) {
  const IoTestOff ioTestOff;
  FileHandle file;
  CreateEmpty(file, name, kTrackRecordSize);
  if (!Succeeded()) return false;
  for (int32_t position = 0; position < kNewTrackFileBytes; ++position) {
    if (!WriteByteAt(file, position, 0)) return false;
  }
  if (!WriteByteAt(file, kNewTrackFileMarker, 1)) return false;
  return CloseSucceeded(file);
}

// A new track file that could not be finished goes again, so that no broken track is left behind.
void RemoveUnfinishedFile(const std::string& name) {
  std::error_code ignored;
  std::filesystem::remove(name, ignored);
}

// True for Y or y: the existing file may be written over.
bool ConfirmRewrite() {
  SetColor(kPromptColor);
  ShowText(kMessageX, kMessageY, "Rewrite file? (Y/N)");
  FlushKeys(1);
  const uint8_t key = ReadKeyChar();
  return key == 'Y' || key == 'y';
}

}  // namespace

void AskFileName() {
  SetColor(kPromptColor);
  ShowText(kMessageX, kMessageY, "Enter file name : ");
  MoveTo(kInputX, kInputY);
  ReadLine(FileName);  // an empty line is an empty name, which the callers take as a cancel
  if (const auto stop = FileName.find('.'); stop != std::string::npos) FileName.erase(stop);
  std::erase(FileName, ' ');
  FileName += kTrackExtension;
  FlushKeys(1);
  ClearPromptArea();
}

// An empty name would open standard input, which always succeeds: it is no file.
bool FileExists(const std::string& name) {
  const IoTestOff ioTestOff;
  FileHandle probe;
  OpenExisting(probe, name, kProbeRecordSize);
  CloseFile(probe);
  return TakeIoResult() == 0 && !name.empty();
}

bool CanCreateFile(const std::string& name) {
  const IoTestOff ioTestOff;
  FileHandle probe;
  CreateEmpty(probe, name, kProbeRecordSize);
  CloseFile(probe);
  return TakeIoResult() == 0 && !name.empty();
}

void LoadTerrain() {
  for (;;) {
    AskFileName();
    if (NoNameGiven()) return;
    // Read into a scratch map first: the map changes only when the whole section could be read.
    TerrainBytes loaded{};
    if (FileExists(FileName) && ReadTerrainSection(FileName, loaded)) {
      TerrainMap = loaded;
      DrawMap();
      return;
    }
    ReportInvalidFile();
  }
}

void SaveTerrain() {
  for (;;) {
    AskFileName();
    if (NoNameGiven()) return ClearPromptArea();
    bool creating = false;
    if (FileExists(FileName)) {
      if (!ConfirmRewrite()) return ClearPromptArea();
    } else {
      SetColor(kErrorColor);
      ShowText(kMessageX, kMessageY, "Creating file...");
      if (!CanCreateFile(FileName)) {
        ReportInvalidName();
        continue;
      }
      creating = true;
    }
    if ((!creating || CreateTrackFile(FileName)) && WriteTerrainSection(FileName)) {
      ClearPromptArea();
      return;
    }
    if (creating) RemoveUnfinishedFile(FileName);
    ReportWriteError();
  }
}
