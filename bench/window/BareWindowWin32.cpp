// The yardstick of bench/window under Wine: a bare Win32 window whose frame timer (the
// player's own) posts its 60 events a second to an empty handler, or with --no-frames none,
// so that what Wine costs can be told apart from what the player's own work costs.
//
//   orvalis-bare-window.exe [--no-frames]

#include <windows.h>

#include <cstring>
#include <memory>

#include "ui-win32/FrameTimer.h"

namespace {

constexpr UINT kFrameMessage = WM_APP + 1;
orvalis::FrameTimer* frameTimer = nullptr;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
  case kFrameMessage:
    if (frameTimer != nullptr)
      (void)frameTimer->TakeEvent();
    return 0;
  case WM_DESTROY:
    PostQuitMessage(0);
    return 0;
  default:
    return DefWindowProcW(window, message, w, l);
  }
}

} // namespace

int main(int argc, char** argv) {
  const bool frames = !(argc > 1 && std::strcmp(argv[1], "--no-frames") == 0);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW kind{};
  kind.cbSize = sizeof kind;
  kind.lpfnWndProc = WindowProc;
  kind.hInstance = instance;
  kind.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  kind.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  kind.lpszClassName = L"OrvalisBareWindow";
  RegisterClassExW(&kind);
  const HWND window = CreateWindowExW(0, kind.lpszClassName, L"Bare window", WS_OVERLAPPEDWINDOW,
                                      184, 128, 217, 451, nullptr, nullptr, instance, nullptr);
  if (window == nullptr)
    return 1;
  ShowWindow(window, SW_SHOWNORMAL);
  const auto timer = std::make_unique<orvalis::FrameTimer>(window, kFrameMessage);
  frameTimer = timer.get();
  timer->SetEnabled(frames);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  frameTimer = nullptr;
  return 0;
}
