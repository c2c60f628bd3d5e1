#pragma once

#include <windows.h>

#include <span>

namespace orvalis {

// Every window is designed in pixels at 96 dpi and laid out at the dpi of the monitor it
// is on (the program is per-monitor aware): each length of its tables is scaled by dpi / 96.
inline constexpr int kDesignDpi = 96;

// A designed length at dpi, to the nearest pixel (halves away from zero).
int Scaled(int designed, int dpi);

// A control's place in a designed client area: its rectangle at 96 dpi, and whether it keeps
// its distance to the right and to the bottom edge when the client area grows or shrinks
// (it always keeps it to the left and top).
struct Placement {
  int id;
  int left, top, width, height;
  bool right = false, bottom = false;
};

// The control's rectangle in a client area of the given size at dpi: the designed one
// scaled, stretched to keep its scaled distances to the right and bottom edges of the
// designed client area (never below zero).
RECT PlacedRect(const Placement& place, SIZE designed, int dpi, SIZE client);

// Moves each control of the table to its place in the parent's client area.
void PlaceControls(HWND parent, std::span<const Placement> table, SIZE designed, int dpi,
                   bool repaint);

// The dpi a window is laid out at: its monitor's where the system tells it (Windows 10
// 1607 and later, Wine), else the system's.
int WindowDpi(HWND window);

// The outer size of a window whose client area is the designed size at dpi.
SIZE FrameSize(SIZE designed, DWORD style, DWORD extendedStyle, bool menu, int dpi);

// The program's font at dpi: Tahoma of 8 points (11 pixels at 96 dpi), as every window
// uses. The caller deletes it.
HFONT ProgramFont(int dpi);

// Of pictures drawn at 1, 1.5 and 2 times their designed size, which one a dpi shows: the
// largest not larger than the scale, so a picture never outgrows its place. 0, 1 or 2.
int PictureScaleIndex(int dpi);

} // namespace orvalis
