// The file commands. F1 reads the terrain section of a track file into the map, F2 writes the map into
// one, creating a new track file when no file of that name can be opened. The track file module does
// the reading and writing; this file asks for the names and tells the user how it went.
//
// Nothing a user types or a disk does ends the editor: a file that cannot be read whole leaves the map
// as it was, and a save that cannot be finished is reported and leaves the old file, or no file, behind.
// Names are found as DOS found them, whatever the case of their letters.
#include "app/file_commands.h"

#include <cstdint>
#include <string>

#include "app/prompt_area.h"
#include "app/terrain_map.h"
#include "app/unsaved_work.h"
#include "base/file_names.h"
#include "platform/graph.h"
#include "platform/runtime.h"
#include "text/line_input.h"
#include "text/text_output.h"

std::string FileName;

namespace {

constexpr uint16_t kMessageMs = 3000;
constexpr uint16_t kProbeRecordSize = 128;  // the existence tests' own handles
constexpr std::string_view kTrackExtension = ".trk";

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

void Beep() {
  Sound(220);
  Delay(220);
  NoSound();
}

// A message that a name could not be used, shown for 3 seconds. Keys typed meanwhile stay in the
// buffer: they begin the next name.
void ShowFailure(std::string_view message) {
  SetColor(LightRed);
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
  SetColor(LightRed);
  Beep();
  ShowFailure("Invalid file name!");
}

void ReportWriteError() {
  ClearPromptArea();
  SetColor(LightRed);
  Beep();
  ShowFailure("Error writing file!");
}

// The track has the new terrain, but the disk did not confirm the change of its name.
void ReportSavedUnconfirmed() {
  ClearPromptArea();
  SetColor(LightRed);
  Beep();
  ShowFailure("Saved; sync failed!");
}

bool NoNameGiven() {
  return FileName == kTrackExtension;
}

// The run time's rule for names (base/file_names.h), and no name that DOS could not have made (a
// control character typed, or nothing before the extension).
bool UsableName(const std::string& name) {
  return UsableDosName(name) && track_file::NameDosCouldMake(name);
}

// The failures of a new file that say its name cannot be used, rather than that the disk failed.
bool NameRefused(track_file::Failure failure) {
  using track_file::Failure;
  return failure == Failure::BadName || failure == Failure::NotFound || failure == Failure::NotPermitted ||
         failure == Failure::NotAFile || failure == Failure::Exists;
}

// True for Y or y: the existing file may be written over.
bool ConfirmRewrite() {
  SetColor(Yellow);
  ShowText(kMessageX, kMessageY, "Rewrite file? (Y/N)");
  FlushKeys(1);
  const uint8_t key = ReadKeyChar();
  return key == 'Y' || key == 'y';
}

}  // namespace

void AskFileName() {
  SetColor(Yellow);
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

bool LoadTerrainFile(const std::string& name) {
  const std::string path = track_file::Resolve(name);
  track_file::RemoveLeftovers(path);
  // Read into a scratch map first: the map changes only when the whole section could be read.
  Terrain loaded{};
  if (FileExists(path) && track_file::ReadTerrain(path, loaded) == track_file::Failure::None) {
    TerrainMap = loaded;
    NoteTerrainKept();
    DrawMap();
    return true;
  }
  ReportInvalidFile();
  return false;
}

void LoadTerrain() {
  for (;;) {
    AskFileName();
    if (NoNameGiven()) return;
    if (LoadTerrainFile(FileName)) return;
  }
}

void SaveTerrain() {
  for (;;) {
    AskFileName();
    if (NoNameGiven()) return ClearPromptArea();
    const std::string path = track_file::Resolve(FileName);
    if (!UsableName(path)) {
      SetColor(LightRed);
      ShowText(kMessageX, kMessageY, "Creating file...");
      ReportInvalidName();
      continue;
    }
    track_file::RemoveLeftovers(path);
    track_file::Failure result;
    if (FileExists(path)) {
      if (!ConfirmRewrite()) return ClearPromptArea();
      result = track_file::RewriteTerrain(path, TerrainMap);
    } else {
      SetColor(LightRed);
      ShowText(kMessageX, kMessageY, "Creating file...");
      // Made whole or not at all, and never over a file that is there: a name that exists but could not
      // be opened is refused, whatever kept it from opening.
      result = track_file::CreateTrack(path, TerrainMap);
      if (NameRefused(result)) {
        ReportInvalidName();
        continue;
      }
    }
    if (result == track_file::Failure::None) {
      NoteTerrainKept();
      return ClearPromptArea();
    }
    if (result == track_file::Failure::NotFlushed) {
      NoteTerrainKept();
      return ReportSavedUnconfirmed();
    }
    ReportWriteError();
  }
}
