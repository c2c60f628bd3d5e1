#pragma once

#include <cstdio>
#include <span>

namespace orvalis {

// The cores this process may run on (affinity masks, taskset and cgroups narrow them), at
// least one.
unsigned UsableCores();

// While the object lives, what the process writes to standard error is discarded, and
// Terminal() writes to the standard error from before. Does nothing when quiet is false or
// the redirection fails (Terminal() is then stderr itself).
class QuietStandardError {
public:
  explicit QuietStandardError(bool quiet);
  ~QuietStandardError();
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

  FILE* Terminal() const { return terminal_ ? terminal_ : stderr; }
  // True when Terminal() is a terminal (a console on Windows).
  bool TerminalIsTerminal() const;

private:
  void Restore();
  int saved_ = -1;
  FILE* terminal_ = nullptr;
};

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
