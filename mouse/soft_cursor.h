#pragma once
// The cursor the mouse services draw themselves when no driver answers.
#include <cstdint>

extern int16_t SoftCursorX;
extern int16_t SoftCursorY;
extern void* CursorImage;
extern void* SaveUnder;
extern bool CursorDrawn;

// The continuation of MouseInit when the reset finds no driver: the cursor set up and shown in the
// top-left corner. MouseInit then returns false.
void StartSoftCursor();
void SetUpSoftCursor();
void DrawArrow(int16_t x, int16_t y);
void ToggleSoftCursor();
