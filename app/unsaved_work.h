#pragma once
// Whether the terrain holds work that ending now would lose: it differs from what was last loaded,
// saved or cleared. The machine is told at each change, so that its window can ask before it closes.

// The map was just loaded, saved or cleared: it is all kept.
void NoteTerrainKept();
// A cell may have changed.
void NoteTerrainPainted();
