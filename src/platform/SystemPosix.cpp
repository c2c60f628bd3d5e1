/*
 * Answers the platform calls through POSIX and Linux interfaces. QuietStandardError holds the
 * original standard error in saved_, points the descriptor at /dev/null and opens a stream on a
 * second duplicate; Restore undoes this, both at destruction and when the constructor fails
 * midway. CatchStopSignals installs one handler for the whole table that StopSignals builds on
 * first use.
 */
#include "System.h"

#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace orvalis {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // The min covers an argc of 0, where skipping a program name would start the range past its end.
  return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

std::string FolderAsTyped(std::string_view folder) {
  return std::string(folder);
}

unsigned UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of one.
  return std::max(1u, std::thread::hardware_concurrency());
}

unsigned long ProcessId() {
  return static_cast<unsigned long>(getpid());
}

QuietStandardError::QuietStandardError(bool quiet) {
  if (!quiet)
    return;
  // Text buffered so far belongs to the old standard error, so it must leave before the descriptor
  // changes.
  std::fflush(stderr);
  saved_ = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  // The stream needs a descriptor of its own: fclose in Restore closes it, and saved_ must still
  // be open for the dup2 after that.
  const int copy = saved_ >= 0 ? fcntl(saved_, F_DUPFD_CLOEXEC, 0) : -1;
  terminal_ = copy >= 0 ? fdopen(copy, "w") : nullptr;
  if (copy >= 0 && !terminal_)
    close(copy);
  if (null < 0 || !terminal_ || dup2(null, STDERR_FILENO) < 0)
    Restore();
  if (null >= 0)
    close(null);
}

QuietStandardError::~QuietStandardError() {
  Restore();
}

bool QuietStandardError::TerminalIsTerminal() const {
  return isatty(fileno(Terminal())) != 0;
}

void QuietStandardError::Restore() {
  if (terminal_)
    std::fclose(terminal_);
  terminal_ = nullptr;
  if (saved_ < 0)
    return;
  // Anything still buffered while quiet goes to the null device here instead of showing up once
  // the descriptor is back.
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
  // Makes a second call harmless, as when the destructor runs after the constructor has already
  // restored.
  saved_ = -1;
}

namespace {

// Every signal whose default is to end the process and that comes from outside (not a fault
// of the program's own, as SIGSEGV is), so that a run stopped by any of them removes its
// temporary files.
std::vector<StopSignal> MakeStopSignals() {
  std::vector<StopSignal> signals = {
      {SIGINT, "interrupted"},
      {SIGTERM, "terminated"},
      {SIGHUP, "hung up"},
      {SIGPIPE, "the reader of an output went away"},
      {SIGQUIT, "quit"},
      {SIGALRM, "alarm clock"},
      {SIGUSR1, "user signal 1"},
      {SIGUSR2, "user signal 2"},
      {SIGVTALRM, "virtual timer expired"},
      {SIGPROF, "profiling timer expired"},
      {SIGXCPU, "CPU time limit exceeded"},
      {SIGXFSZ, "file size limit exceeded"},
      {SIGIO, "I/O possible"},
      {SIGPWR, "power failure"},
      {SIGSTKFLT, "stack fault"},
  };
  // SIGRTMIN and SIGRTMAX are run-time values in glibc, so the range is walked here.
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
    signals.push_back({signal, "real-time signal"});
  return signals;
}

} // namespace

std::span<const StopSignal> StopSignals() {
  static const std::vector<StopSignal> signals = MakeStopSignals();
  return signals;
}

void CatchStopSignals(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (const StopSignal& s : StopSignals())
    sigaction(s.signal, &action, nullptr);
}

} // namespace orvalis
