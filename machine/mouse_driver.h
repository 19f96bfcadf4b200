#pragma once
// The resident mouse driver on int 33h (functions 0 to 5), and the hardware side that hosts feed.
// Its cursor is drawn by the host over the picture; it never enters video memory.
#include <cstdint>

namespace machine {

// The interrupt the resident mouse driver answers on.
inline constexpr uint8_t kMouseDriverVector = 0x33;

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

inline constexpr int kMouseButtonCount = 2;  // 0 left, 1 right: what a reset reports
// The middle button, 2, is counted as well and shows as bit 2 of the button state; programs that ask only
// for the first two never see it.
inline constexpr int kMiddleButton = 2;
inline constexpr int kTrackedButtonCount = 3;

// Software interrupt 33h: functions 0 to 6 (6: release information, as 5 gives presses).
// Software interrupt 33h. With no driver installed nothing answers: AX comes back 0 from function 0.
void MouseDriverInterrupt(Registers& regs);

// The mouse itself, as the host sees it. Positions are clamped to the screen.
void MouseMovedTo(int x, int y);
void MouseButtonChanged(int button, bool down);

struct MouseCursorState {
  int x = 0, y = 0;
  bool shown = false;  // installed, reset, and the hide count is 0
};
MouseCursorState MouseCursor();
// Bumped whenever the cursor's position or visibility changes.
uint64_t MouseCursorChanges();

// The arrow the driver draws, hot spot at its top-left pixel: 'X' black outline, '#' white, '.' clear.
inline constexpr int kArrowWidth = 11;
inline constexpr int kArrowHeight = 16;
extern const char* const kArrowShape[kArrowHeight];
// The color number a dot of the arrow puts over the picture: 0 for its outline, 15 inside it, -1 where
// the picture shows through.
int ArrowColorAt(int row, int col);
// The one way the arrow is drawn over a picture: its row `row`, with its left edge at column `left`,
// over the color numbers of a screen row, from column `begin` to `end` (excluded).
void DrawArrowRow(int row, int left, uint8_t* colors, int begin, int end);

void ResetMouseHardware(bool driverInstalled);

}  // namespace machine
