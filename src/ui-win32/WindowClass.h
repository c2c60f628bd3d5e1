#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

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

// A visible child control of `parent`, placed later by its layout; `owner` names the
// window in the error when the system cannot make it.
inline HWND MakeControl(HWND parent, HINSTANCE instance, const wchar_t* kind, DWORD style,
                        DWORD extended, int id, const char* owner) {
  HWND control =
      CreateWindowExW(extended, kind, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  if (control == nullptr)
    throw std::runtime_error(std::string("A control of ") + owner + " cannot be created.");
  return control;
}

} // namespace orvalis
