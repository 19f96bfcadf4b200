#pragma once
// The mouse services over the driver's interrupt 33h.
#include <cstdint>

inline constexpr int16_t LeftButton = 0;
inline constexpr int16_t RightButton = 1;

extern bool MousePresent;

bool MouseInit();
void MouseShow();
void MouseHide();
void MouseGetPos(int16_t& x, int16_t& y);
void MouseSetPos(int16_t x, int16_t y);
bool MouseButtonPressed(int16_t button);
bool PointInRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t px, int16_t py);

// Internal to the mouse services.
void MouseCall(uint16_t& ax, uint16_t& bx, uint16_t& cx, uint16_t& dx);
bool MouseReset();
