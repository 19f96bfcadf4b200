// Undo and redo of the grid's changes, as steps of changed cells.
#include "app/edit_history.h"

#include <deque>
#include <vector>

#include "app/unsaved_work.h"
#include "mouse/mouse_services.h"

namespace {

struct CellChange {
  uint16_t cell;
  TileId before, after;
};
using EditStep = std::vector<CellChange>;

// The oldest step first; steps from applied on are the ones undone, which a redo puts forward.
std::deque<EditStep> steps;
std::size_t applied = 0;
EditStep openStep;
bool stepOpen = false;

void KeepStep(EditStep&& step) {
  if (step.empty()) return;
  steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(applied), steps.end());
  steps.push_back(std::move(step));
  if (steps.size() > static_cast<std::size_t>(kKeptEditSteps)) steps.pop_front();
  applied = steps.size();
}

void SetCell(uint16_t cell, TileId tile) {
  TerrainMap[cell] = tile;
  DrawMapCell(static_cast<int16_t>(cell % kMapColumns), static_cast<int16_t>(cell / kMapColumns), tile);
}

}  // namespace

void BeginEditStep() {
  if (stepOpen) EndEditStep();
  openStep.clear();
  stepOpen = true;
}

bool EditStepOpen() {
  return stepOpen;
}

void RecordCellChange(int cell, TileId before, TileId after) {
  if (before == after) return;
  const CellChange change{static_cast<uint16_t>(cell), before, after};
  if (stepOpen) {
    openStep.push_back(change);
  } else {
    KeepStep(EditStep{change});
  }
}

void EndEditStep() {
  if (!stepOpen) return;
  stepOpen = false;
  KeepStep(std::move(openStep));
  openStep = {};
  NoteTerrainPainted();
}

void RecordMapChange(const std::array<TileId, kMapCells>& before) {
  if (stepOpen) EndEditStep();
  EditStep step;
  for (int cell = 0; cell < kMapCells; ++cell) {
    if (before[cell] != TerrainMap[cell])
      step.push_back({static_cast<uint16_t>(cell), before[cell], TerrainMap[cell]});
  }
  KeepStep(std::move(step));
}

bool UndoEditStep() {
  if (stepOpen) EndEditStep();
  if (applied == 0) return false;
  const EditStep& step = steps[--applied];
  MouseHide();  // one hide around the whole step, as DrawMap does
  // Backwards, so that a cell changed twice in one step gets its first value back.
  for (auto change = step.rbegin(); change != step.rend(); ++change) SetCell(change->cell, change->before);
  MouseShow();
  NoteTerrainPainted();
  return true;
}

bool RedoEditStep() {
  if (stepOpen) EndEditStep();
  if (applied == steps.size()) return false;
  const EditStep& step = steps[applied++];
  MouseHide();
  for (const CellChange& change : step) SetCell(change.cell, change.after);
  MouseShow();
  NoteTerrainPainted();
  return true;
}

int UndoableEditSteps() {
  return static_cast<int>(applied);
}
int RedoableEditSteps() {
  return static_cast<int>(steps.size() - applied);
}

void ClearEditHistory() {
  steps.clear();
  applied = 0;
  openStep.clear();
  stepOpen = false;
}
