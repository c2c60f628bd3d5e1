#include "System.h"

#include <csignal>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <thread>

namespace orvalis {

unsigned UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

bool StandardErrorIsTerminal() {
  return isatty(STDERR_FILENO) != 0;
}

unsigned long ProcessId() {
  return static_cast<unsigned long>(getpid());
}

namespace {

constexpr StopSignal kStopSignals[] = {
    {SIGINT, "interrupted"},
    {SIGTERM, "terminated"},
    {SIGHUP, "hung up"},
    {SIGPIPE, "the reader of an output went away"},
};

} // namespace

std::span<const StopSignal> StopSignals() {
  return kStopSignals;
}

void CatchStopSignals(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (const StopSignal& s : kStopSignals)
    sigaction(s.signal, &action, nullptr);
}

} // namespace orvalis
