#pragma once

#include <windows.h>

#include <exception>
#include <string>

namespace orvalis {

// The application's handler of exceptions that no handler caught: the message in a plain
// box titled "Orvalis", and the program goes on.
void ApplicationException(HWND owner, const std::string& message);

// Runs a window procedure's body. Nothing may unwind through the system's frames, so every
// window and dialog procedure runs its work through here.
template <typename Result, typename Body>
[[nodiscard]] Result Guarded(HWND window, Result failed, Body&& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    ApplicationException(window, e.what());
  } catch (...) {
    ApplicationException(window, "An unexpected error occurred.");
  }
  return failed;
}

} // namespace orvalis
