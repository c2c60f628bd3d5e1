#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// The program's arguments, its name left out, as UTF-8: argc and argv as main got them.
// Windows hands main its arguments in the ANSI code page, where a "Ж" or an "ü" outside it
// becomes "?", so there they are read from the wide command line instead (and argv is not
// used).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// A folder named on the command line as the user typed it. On Windows the command line's
// quoting rule reads a backslash before a quote as a quote, so "C:\Games\Exile\" arrives
// as C:\Games\Exile" : a trailing quote, which no Windows name can hold, is the backslash
// the user meant. Elsewhere the folder as given.
std::string FolderAsTyped(std::string_view folder);

// The id of this process, for names of temporary files.
unsigned long ProcessId();

// A signal that asks a program to stop, and what the program says when it stops for it.
struct StopSignal {
  int signal;
  const char* message;
};

// Ctrl+C, a request to end, and on Linux a closed terminal, a reader of an output gone and
// every other signal from outside whose default is to end the process (SIGUSR1, SIGALRM,
// SIGXFSZ, the real-time signals, ...); Windows has no such signals.
std::span<const StopSignal> StopSignals();

// Has handler called for each of StopSignals. On Linux without SA_RESTART, so that a wait
// for a FIFO's reader ends at the signal.
void CatchStopSignals(void (*handler)(int));

} // namespace orvalis
