#pragma once

#include <windows.h>

namespace orvalis {

// Registers a window class of the program: the arrow cursor, `proc`, and the face colour of
// dialogs as its background unless `background` says otherwise (nullptr: the window paints
// all of itself). Registering a class twice changes nothing.
inline void RegisterWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc,
                                HBRUSH background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)) {
  WNDCLASSEXW kind{};
  kind.cbSize = sizeof kind;
  kind.lpfnWndProc = proc;
  kind.hInstance = instance;
  kind.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  kind.hbrBackground = background;
  kind.lpszClassName = name;
  RegisterClassExW(&kind);
}

} // namespace orvalis
