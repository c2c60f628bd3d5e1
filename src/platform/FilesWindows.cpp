/*
 * Does the file work through the wide-character Windows calls, converting each path first, and
 * replaces a file by filling a uniquely named temporary file in the same folder and moving it over
 * the target.
 */
#include "Files.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <system_error>

#include "platform/WindowsText.h"

namespace orvalis {

namespace {

std::string Reason(const std::string& what, DWORD error) {
  return what + ": " + std::system_category().message(static_cast<int>(error));
}

} // namespace

std::string WithNativeLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a bare '\n' gains a '\r': "a\nb\r\n" becomes "a\r\nb\r\n", so text that already has
    // Windows line ends is not doubled.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
      out += '\r';
    out += text[i];
  }
  return out;
}

FILE* OpenFile(const std::string& path, const char* mode) {
  return _wfopen(Wide(path).c_str(), Wide(mode).c_str());
}

Status WriteFileAtomically(const std::string& path, std::string_view text,
                           const std::string& what) {
  // The process id in the name keeps processes apart, the counter the calls and threads within
  // one; CREATE_NEW fails rather than reuse a file that is there.
  static std::atomic<unsigned> counter{0};
  const std::wstring target = Wide(path);
  const std::wstring temporary = target + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
                                 std::to_wstring(counter++) + L".tmp";
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return Failure{Reason("cannot write " + what, GetLastError())};
  size_t written = 0;
  bool ok = true;
  while (ok && written < text.size()) {
    // WriteFile takes a 32-bit count, so the text goes out in pieces of at most 1 MiB.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - written, 1u << 20));
    DWORD done = 0;
    ok = WriteFile(file, text.data() + written, chunk, &done, nullptr) && done > 0;
    written += done;
  }
  ok = ok && FlushFileBuffers(file);
  // Taken before CloseHandle, which could replace the last error.
  DWORD error = ok ? 0 : GetLastError();
  if (!CloseHandle(file) && ok) {
    ok = false;
    error = GetLastError();
  }
  std::optional<std::string> message;
  if (!ok)
    message = Reason("cannot write " + what, error);
  // std::rename cannot replace an existing file on Windows; MoveFileExW can, in one step.
  else if (!MoveFileExW(temporary.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    message = Reason("cannot replace " + what, GetLastError());
  if (!message)
    return {};
  DeleteFileW(temporary.c_str());
  return Failure{*message};
}

} // namespace orvalis
