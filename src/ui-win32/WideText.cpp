/*
 * Converts between UTF-8 and UTF-16 by calling the system twice, first to measure and then to fill
 * a string of that length. Lengths are passed explicitly, so embedded nulls survive and no
 * terminator is counted. WindowText reads UTF-16 and returns it through Narrow.
 */
#include "ui-win32/WideText.h"

#include <windows.h>

#include <climits>

namespace orvalis {

std::wstring Widen(const std::string& text) {
  // The system call takes an int length and treats zero as an error, so both extremes give an
  // empty string.
  if (text.empty() || text.size() > INT_MAX)
    return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (length <= 0)
    return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Narrow(const std::wstring& text) {
  if (text.empty() || text.size() > INT_MAX)
    return {};
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0)
    return {};
  std::string narrow(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

std::string WindowText(void* window) {
  const HWND hwnd = static_cast<HWND>(window);
  const int length = GetWindowTextLengthW(hwnd);
  if (length <= 0)
    return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(hwnd, text.data(), length + 1);
  // Drops the terminator's place and whatever the reported length overstated.
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return Narrow(text);
}

} // namespace orvalis
