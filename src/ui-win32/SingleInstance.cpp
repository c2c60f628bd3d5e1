#include "ui-win32/SingleInstance.h"

#include "ui-win32/ResourceIds.h"

namespace orvalis {

namespace {

// "Local\": the namespace of the user's logon session, so another user's Orvalis on the same
// machine (fast user switching, a terminal server) is not this one.
constexpr const wchar_t* kMutexName = L"Local\\Thandry.Orvalis";

} // namespace

SingleInstance::SingleInstance() {
  mutex_ = CreateMutexW(nullptr, FALSE, kMutexName);
  // Without a mutex (no rights to the namespace) the program runs as it did before there
  // was one, rather than not at all.
  claimed_ = mutex_ == nullptr || GetLastError() != ERROR_ALREADY_EXISTS;
}

SingleInstance::~SingleInstance() {
  if (mutex_ != nullptr)
    CloseHandle(mutex_);
}

void SingleInstance::RaiseOther() {
  const HWND window = FindWindowW(ORVALIS_WINDOW_CLASS, nullptr);
  if (window == nullptr)
    return;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  // This start has the user's right to take the foreground; it hands that right on, so the
  // running Orvalis may come forward itself as well.
  AllowSetForegroundWindow(process);
  if (IsIconic(window))
    ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
}

} // namespace orvalis
