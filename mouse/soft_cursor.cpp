// The cursor the mouse services draw themselves when no driver answers: a 9 x 9 arrow put over the
// screen, with the square under it saved so that taking it off leaves the screen as it was.
#include "mouse/soft_cursor.h"

#include "platform/graph.h"
#include "platform/runtime.h"

int16_t SoftCursorX = 0;
int16_t SoftCursorY = 0;
void* CursorImage = nullptr;
void* SaveUnder = nullptr;
bool CursorDrawn = false;

namespace {

constexpr int16_t kCursorSpan = 8;  // the square runs from (x, y) to (x + 8, y + 8)

struct ArrowSegment {
  int16_t x1, y1, x2, y2;
};

// Shaft along the diagonal first, then the head in the top-left corner; the tip is at (1, 1).
constexpr ArrowSegment kArrowSegments[] = {
    {1, 1, 7, 7}, {2, 1, 7, 6}, {1, 2, 6, 7}, {2, 1, 2, 5}, {1, 1, 1, 5}, {1, 1, 5, 1}, {1, 2, 5, 2},
};

}  // namespace

void StartSoftCursor() {
  SoftCursorX = 0;
  SoftCursorY = 0;
  SetUpSoftCursor();
  CursorDrawn = false;
  ToggleSoftCursor();  // shown, as MouseShow shows it without a driver
}

void SetUpSoftCursor() {
  const int16_t x = SoftCursorX, y = SoftCursorY;
  const uint16_t size = ImageSize(0, 0, kCursorSpan, kCursorSpan);
  CursorImage = TryAllocateBlock(size);
  SaveUnder = TryAllocateBlock(size);
  if (!CursorImage || !SaveUnder) {
    CloseGraph();
    WriteText("Not enough memory for program.");
    EndLine();
    EndProgram(1);
  }
  GetImage(x, y, x + kCursorSpan, y + kCursorSpan, SaveUnder);
  // The arrow image needs lines exactly one pixel wide.
  SetLineStyle(SolidLn, 0, 0);
  SetFillStyle(SolidFill, Black);
  Bar(x, y, x + kCursorSpan, y + kCursorSpan);
  DrawArrow(x, y);
  GetImage(x, y, x + kCursorSpan, y + kCursorSpan, CursorImage);
  PutImage(x, y, SaveUnder, CopyPut);
}

void DrawArrow(int16_t x, int16_t y) {
  SetColor(GetMaxColor());
  for (const ArrowSegment& s : kArrowSegments) {
    Line(static_cast<int16_t>(x + s.x1), static_cast<int16_t>(y + s.y1), static_cast<int16_t>(x + s.x2),
         static_cast<int16_t>(y + s.y2));
  }
}

void ToggleSoftCursor() {
  const int16_t x = SoftCursorX, y = SoftCursorY;
  ViewPortType viewport;
  GetViewSettings(viewport);
  const int16_t oldX = GetX(), oldY = GetY();
  SetViewPort(0, 0, GetMaxX(), GetMaxY(), true);
  if (CursorDrawn) {
    PutImage(x, y, SaveUnder, CopyPut);
    CursorDrawn = false;
  } else {
    GetImage(x, y, x + kCursorSpan, y + kCursorSpan, SaveUnder);
    PutImage(x, y, CursorImage, CopyPut);
    CursorDrawn = true;
  }
  SetViewPort(viewport.x1, viewport.y1, viewport.x2, viewport.y2, true);
  // Setting the viewport moved the current position; put it back.
  MoveTo(oldX, oldY);
}
