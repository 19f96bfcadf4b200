#pragma once
// The mouse services over the driver's interrupt 33h.
#include <cstdint>

inline constexpr int16_t LeftButton = 0;
inline constexpr int16_t RightButton = 1;
inline constexpr int16_t MiddleButton = 2;
// Bits of the buttons held, as MouseGetState gives them.
inline constexpr uint16_t kLeftButtonHeld = 1, kRightButtonHeld = 2, kMiddleButtonHeld = 4;

extern bool MousePresent;

bool MouseInit();
void MouseShow();
void MouseHide();
void MouseGetPos(int16_t& x, int16_t& y);
void MouseSetPos(int16_t x, int16_t y);
bool MouseButtonPressed(int16_t button);
// The position and the buttons held now (function 3); none held without a driver.
uint16_t MouseGetState(int16_t& x, int16_t& y);
// Whether the button was pressed (released) since its last such query, and where the last press
// (release) was; each query starts the button's count again (functions 5 and 6).
bool MouseButtonPressedAt(int16_t button, int16_t& x, int16_t& y);
bool MouseButtonReleasedAt(int16_t button, int16_t& x, int16_t& y);
bool PointInRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t px, int16_t py);

// Internal to the mouse services.
void MouseCall(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx);
bool MouseReset();
