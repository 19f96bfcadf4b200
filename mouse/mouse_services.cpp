// The mouse services over the resident driver on int 33h, and the rectangle hit test.
#include "mouse/mouse_services.h"

#include "machine/mouse_driver.h"
#include "mouse/soft_cursor.h"
#include "platform/runtime.h"

bool MousePresent = false;

namespace {

// Driver functions, by the value of AX.
constexpr uint16_t kResetDriver = 0;
constexpr uint16_t kShowCursor = 1;
constexpr uint16_t kHideCursor = 2;
constexpr uint16_t kGetPosition = 3;
constexpr uint16_t kSetPosition = 4;
constexpr uint16_t kPressInformation = 5;
constexpr uint16_t kReleaseInformation = 6;

void CallFunction(uint16_t function) {
  uint16_t ax = function, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
}

}  // namespace

void MouseCall(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx) {
  machine::Registers regs{ax, bx, cx, dx};
  Intr(machine::kMouseDriverVector, regs);
  ax = regs.ax;
  bx = regs.bx;
  cx = regs.cx;
  dx = regs.dx;
}

bool MouseReset() {
  uint16_t ax = kResetDriver, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  return ax != 0;
}

bool MouseInit() {
  MousePresent = true;
  if (MouseReset()) {
    // The reset left the driver's cursor hidden; it comes up in the top-left corner.
    MouseSetPos(0, 0);
    MouseShow();
    return true;
  }
  MousePresent = false;
  StartSoftCursor();
  return false;
}

void MouseShow() {
  if (MousePresent) {
    CallFunction(kShowCursor);
  } else {
    ToggleSoftCursor();
  }
}

void MouseHide() {
  if (MousePresent) {
    CallFunction(kHideCursor);
  } else {
    ToggleSoftCursor();
  }
}

void MouseGetPos(int16_t& x, int16_t& y) {
  if (!MousePresent) {
    // Nobody answers on the vector: the software cursor, which never moves, is where the mouse is.
    x = SoftCursorX;
    y = SoftCursorY;
    return;
  }
  uint16_t ax = kGetPosition, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  x = static_cast<int16_t>(cx);
  y = static_cast<int16_t>(dx);
}

void MouseSetPos(int16_t x, int16_t y) {
  if (!MousePresent) return;  // the software cursor stays where it was put
  uint16_t ax = kSetPosition, bx = 0;
  uint16_t cx = static_cast<uint16_t>(x), dx = static_cast<uint16_t>(y);
  MouseCall(ax, bx, cx, dx);
}

bool MouseButtonPressed(int16_t button) {
  if (!MousePresent) return false;  // without a driver there are no presses to report
  uint16_t ax = kPressInformation, bx = static_cast<uint16_t>(button), cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  return bx != 0;
}

uint16_t MouseGetState(int16_t& x, int16_t& y) {
  if (!MousePresent) {
    x = SoftCursorX;
    y = SoftCursorY;
    return 0;
  }
  uint16_t ax = kGetPosition, bx = 0, cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  x = static_cast<int16_t>(cx);
  y = static_cast<int16_t>(dx);
  return bx;
}

namespace {

bool ButtonInformation(uint16_t function, int16_t button, int16_t& x, int16_t& y) {
  if (!MousePresent) return false;
  uint16_t ax = function, bx = static_cast<uint16_t>(button), cx = 0, dx = 0;
  MouseCall(ax, bx, cx, dx);
  if (bx == 0) return false;
  x = static_cast<int16_t>(cx);
  y = static_cast<int16_t>(dx);
  return true;
}

}  // namespace

bool MouseButtonPressedAt(int16_t button, int16_t& x, int16_t& y) {
  return ButtonInformation(kPressInformation, button, x, y);
}

bool MouseButtonReleasedAt(int16_t button, int16_t& x, int16_t& y) {
  return ButtonInformation(kReleaseInformation, button, x, y);
}

bool PointInRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t px, int16_t py) {
  return x1 <= px && px <= x2 && y1 <= py && py <= y2;
}
