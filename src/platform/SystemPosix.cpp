#include "System.h"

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

} // namespace orvalis
