#pragma once
// Undo and redo of the grid's changes. A step is the cells one change of the grid set, each with what it
// held before and after: a whole stroke from press to release, a fill, a rectangle, a clear, a load.
// Only changed cells are stored, never copies of the grid. The latest kKeptEditSteps steps are kept; a
// new step after an undo drops the steps that could have been redone.
//
// Making a step:
//   BeginEditStep();
//   PaintMapCell(...) for each cell (grid_stroke.h), or RecordCellChange for a cell set otherwise;
//   EndEditStep();
// A step that changed nothing is dropped. Whole-map commands record their difference at once with
// RecordMapChange.
#include <array>
#include <cstdint>

#include "app/terrain_map.h"

inline constexpr int kKeptEditSteps = 1000;

// Opens a step; one already open is ended first.
void BeginEditStep();
bool EditStepOpen();
// A cell (byte row * 30 + col of the map) changed from before to after within the open step. Without an
// open step the change makes a step of its own.
void RecordCellChange(int cell, TileId before, TileId after);
// Closes the open step; the map's unsaved-work state is brought up to date.
void EndEditStep();
// The map changed as a whole from before to what it holds now: one step of the cells that differ.
void RecordMapChange(const std::array<TileId, kMapCells>& before);

// Takes back the latest step (puts forward the latest one undone), on the map and on the screen, and
// brings the unsaved-work state up to date. False when there is none.
bool UndoEditStep();
bool RedoEditStep();

int UndoableEditSteps();
int RedoableEditSteps();
void ClearEditHistory();
