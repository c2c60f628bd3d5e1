#pragma once

#include <windows.h>

#include <optional>

#include "player/ViewSettings.h"

namespace orvalis {

// A window's remembered place is the place of its normal state, also while it is minimised
// or maximised: its frame's position on the desktop, and its client size at 96 dpi, so that
// a size taken on one monitor fits another of another dpi. `style`, `extendedStyle` and
// `menu` are the window's, for the size its frame adds; `dpi` the one it is laid out at.
struct WindowFrame {
  DWORD style;
  DWORD extendedStyle;
  bool menu;
};

// Puts the window at `place` when one of the monitors there are now shows its title bar
// there; false, and the window left where it is, when none does or there is no place.
bool RestorePlace(HWND window, const std::optional<WindowPlace>& place, WindowFrame frame, int dpi);

// The window's place now; nothing when the system cannot tell it.
std::optional<WindowPlace> PlaceOf(HWND window, WindowFrame frame, int dpi);

} // namespace orvalis
