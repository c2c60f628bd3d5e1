/*
 * Answers the platform calls through Win32 and the C runtime. ProgramArguments splits the wide
 * command line and converts each word with Utf8. QuietStandardError duplicates standard error into
 * saved_ and once more for its stream, then points the descriptor at NUL; Restore reverses that
 * from the destructor, or from the constructor when a step fails.
 */
#include "System.h"

#include <windows.h>

#include <shellapi.h>

#include <bit>
#include <csignal>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>

namespace orvalis {

namespace {

// UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8(const wchar_t* text) {
  // Passing -1 makes the length count the terminating NUL: "ü" gives 3, of which two bytes remain
  // after pop_back. A 0 means failure and a 1 an empty text.
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1)
    return {};
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
  utf8.pop_back(); // the terminating NUL
  return utf8;
}

} // namespace

std::vector<std::string> ProgramArguments(int, char**) {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  // Word 0 is the program's name. When the split fails, words is null and the list stays empty.
  for (int i = 1; words != nullptr && i < count; ++i)
    arguments.push_back(Utf8(words[i]));
  LocalFree(words);
  return arguments;
}

std::string FolderAsTyped(std::string_view folder) {
  std::string typed(folder);
  if (typed.ends_with('"'))
    typed.back() = '\\';
  return typed;
}

unsigned UsableCores() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  // Each set bit is one core, so a mask of binary 1011 gives 3. A zero mask falls through to 1.
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
    return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
  return 1;
}

unsigned long ProcessId() {
  return GetCurrentProcessId();
}

QuietStandardError::QuietStandardError(bool quiet) {
  if (!quiet)
    return;
  std::fflush(stderr);
  saved_ = _dup(_fileno(stderr));
  const int null = _open("NUL", _O_WRONLY | _O_NOINHERIT);
  // A separate duplicate for the stream, because fclose closes its descriptor while saved_ is
  // still needed to restore.
  const int copy = saved_ >= 0 ? _dup(saved_) : -1;
  terminal_ = copy >= 0 ? _fdopen(copy, "w") : nullptr;
  if (copy >= 0 && !terminal_)
    _close(copy);
  if (null < 0 || !terminal_ || _dup2(null, _fileno(stderr)) < 0)
    Restore();
  if (null >= 0)
    _close(null);
}

QuietStandardError::~QuietStandardError() {
  Restore();
}

bool QuietStandardError::TerminalIsTerminal() const {
  return _isatty(_fileno(Terminal())) != 0;
}

void QuietStandardError::Restore() {
  if (terminal_)
    std::fclose(terminal_);
  terminal_ = nullptr;
  if (saved_ < 0)
    return;
  // Flushed while the descriptor still leads to NUL, so leftovers from the quiet time are dropped.
  std::fflush(stderr);
  _dup2(saved_, _fileno(stderr));
  _close(saved_);
  // Marks the work as done, so that a later Restore returns early.
  saved_ = -1;
}

namespace {

constexpr StopSignal kStopSignals[] = {
    {SIGINT, "interrupted"},
    {SIGTERM, "terminated"},
};

} // namespace

std::span<const StopSignal> StopSignals() {
  return kStopSignals;
}

void CatchStopSignals(void (*handler)(int)) {
  for (const StopSignal& s : kStopSignals)
    std::signal(s.signal, handler);
}

} // namespace orvalis
