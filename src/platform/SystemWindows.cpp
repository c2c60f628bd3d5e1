#include "System.h"

#include <windows.h>

#include <bit>
#include <csignal>
#include <io.h>
#include <stdio.h>

namespace orvalis {

unsigned UsableCores() {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
    return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
  return 1;
}

bool StandardErrorIsTerminal() {
  return _isatty(_fileno(stderr)) != 0;
}

unsigned long ProcessId() {
  return GetCurrentProcessId();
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
