#include "machine/mouse_driver.h"

#include <algorithm>
#include <array>

#include "machine/video.h"

namespace machine {

const char* const kArrowShape[kArrowHeight] = {
    "X..........", "XX.........", "X#X........", "X##X.......", "X###X......", "X####X.....",
    "X#####X....", "X######X...", "X#######X..", "X########X.", "X#####XXXXX", "X##X##X....",
    "X#X.X##X...", "XX..X##X...", "X....X##X..", ".....XXX...",
};

int ArrowColorAt(int row, int col) {
  const char dot = kArrowShape[row][col];
  return dot == 'X' ? 0 : dot == '#' ? 15 : -1;
}

void DrawArrowRow(int row, int left, uint8_t* colors, int begin, int end) {
  for (int x = std::max(begin, left); x < std::min(end, left + kArrowWidth); ++x) {
    if (const int color = ArrowColorAt(row, x - left); color >= 0) colors[x] = static_cast<uint8_t>(color);
  }
}

namespace {

struct DriverState {
  bool installed = true;
  int x = 0, y = 0;
  // 0 shows the cursor; each hide takes one off, each show adds one back, never above 0.
  int hideCount = -1;
  std::array<bool, kTrackedButtonCount> down{};
  std::array<uint16_t, kTrackedButtonCount> presses{}, releases{};
  std::array<int, kTrackedButtonCount> lastPressX{}, lastPressY{}, lastReleaseX{}, lastReleaseY{};
  uint64_t cursorChanges = 0;
};

DriverState driver;

uint16_t ButtonBits() {
  return static_cast<uint16_t>((driver.down[0] ? 1 : 0) | (driver.down[1] ? 2 : 0) |
                               (driver.down[2] ? 4 : 0));
}

void SetPosition(int x, int y) {
  x = std::clamp(x, 0, kScreenWidth - 1);
  y = std::clamp(y, 0, kScreenHeight - 1);
  if (x == driver.x && y == driver.y) return;
  driver.x = x;
  driver.y = y;
  ++driver.cursorChanges;
}

void SetHideCount(int count) {
  const bool wasShown = driver.hideCount == 0;
  driver.hideCount = count;
  if (wasShown != (count == 0)) ++driver.cursorChanges;
}

// Functions 5 and 6: the count of one kind of event of the button in BX and where the last one was; the
// count starts again. A button the driver does not track has none.
void ReportButtonEvents(Registers& regs, std::array<uint16_t, kTrackedButtonCount>& counts,
                        const std::array<int, kTrackedButtonCount>& lastX,
                        const std::array<int, kTrackedButtonCount>& lastY) {
  const uint16_t button = regs.bx;
  regs.ax = ButtonBits();
  if (button >= kTrackedButtonCount) {
    regs.bx = 0;
    return;
  }
  regs.bx = counts[button];
  regs.cx = static_cast<uint16_t>(lastX[button]);
  regs.dx = static_cast<uint16_t>(lastY[button]);
  counts[button] = 0;
}

}  // namespace

void MouseDriverInterrupt(Registers& regs) {
  if (!driver.installed) {
    // Nothing answers on the vector: the registers come back as they went in, so a reset reads AX 0.
    return;
  }
  switch (regs.ax) {
    case 0:  // reset: cursor hidden in the middle of the screen, counters cleared
      SetHideCount(-1);
      SetPosition(kScreenWidth / 2, kScreenHeight / 2);
      driver.presses.fill(0);
      driver.releases.fill(0);
      regs.ax = 0xFFFF;
      regs.bx = kMouseButtonCount;
      break;
    case 1:  // show cursor
      if (driver.hideCount < 0) SetHideCount(driver.hideCount + 1);
      break;
    case 2:  // hide cursor
      SetHideCount(driver.hideCount - 1);
      break;
    case 3:  // position and buttons
      regs.bx = ButtonBits();
      regs.cx = static_cast<uint16_t>(driver.x);
      regs.dx = static_cast<uint16_t>(driver.y);
      break;
    case 4:  // set position
      SetPosition(static_cast<int16_t>(regs.cx), static_cast<int16_t>(regs.dx));
      break;
    case 5:  // press information for one button, and the count starts again
      ReportButtonEvents(regs, driver.presses, driver.lastPressX, driver.lastPressY);
      break;
    case 6:  // release information for one button, and the count starts again
      ReportButtonEvents(regs, driver.releases, driver.lastReleaseX, driver.lastReleaseY);
      break;
    default:
      break;
  }
}

void MouseMovedTo(int x, int y) {
  SetPosition(x, y);
}

void MouseButtonChanged(int button, bool down) {
  if (button < 0 || button >= kTrackedButtonCount) return;
  if (down && !driver.down[button]) {
    if (driver.presses[button] < 0xFFFF) ++driver.presses[button];
    driver.lastPressX[button] = driver.x;
    driver.lastPressY[button] = driver.y;
  } else if (!down && driver.down[button]) {
    if (driver.releases[button] < 0xFFFF) ++driver.releases[button];
    driver.lastReleaseX[button] = driver.x;
    driver.lastReleaseY[button] = driver.y;
  }
  driver.down[button] = down;
}

MouseCursorState MouseCursor() {
  return {driver.x, driver.y, driver.installed && driver.hideCount == 0};
}

uint64_t MouseCursorChanges() {
  return driver.cursorChanges;
}

void ResetMouseHardware(bool driverInstalled) {
  const uint64_t changes = driver.cursorChanges + 1;
  driver = DriverState{};
  driver.installed = driverInstalled;
  driver.cursorChanges = changes;
}

}  // namespace machine
