#pragma once

#include <span>

namespace orvalis {

// The cores this process may run on (affinity masks, taskset and cgroups narrow them), at
// least one.
unsigned UsableCores();

// True when standard error is a terminal (a console on Windows).
bool StandardErrorIsTerminal();

// The id of this process, for names of temporary files.
unsigned long ProcessId();

// A signal that asks a program to stop, and what the program says when it stops for it.
struct StopSignal {
  int signal;
  const char* message;
};

// Ctrl+C, a request to end, and on Linux a closed terminal and a reader of an output gone
// (Windows has no such signals).
std::span<const StopSignal> StopSignals();

// Has handler called for each of StopSignals. On Linux without SA_RESTART, so that a wait
// for a FIFO's reader ends at the signal.
void CatchStopSignals(void (*handler)(int));

} // namespace orvalis
