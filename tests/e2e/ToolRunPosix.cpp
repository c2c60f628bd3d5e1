// The POSIX side of the launcher: child processes, waitpid, signals and FIFOs.

#include "ToolRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "ChildProcess.h"

namespace orvalis::e2e {

namespace fs = std::filesystem;

namespace {

// The program with its arguments, started; one that cannot start fails the test.
pid_t Start(const std::string& program, const std::vector<std::string>& args,
            const std::optional<std::vector<std::string>>& env, const fs::path& out,
            const fs::path& err) {
  // The program's own path goes first, as argv[0], and the arguments follow it.
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  const std::optional<pid_t> pid = testing::StartWithOutputs(std::move(argv), env, out, err);
  if (!pid)
    throw std::runtime_error("cannot start " + program);
  return *pid;
}

} // namespace

RunningTool StartTool(const std::string& program, const std::vector<std::string>& args,
                      const fs::path& scratch, const std::optional<std::vector<std::string>>& env) {
  return {Start(program, args, env, scratch / "stdout.txt", scratch / "stderr.txt"), program,
          scratch};
}

ToolResult FinishTool(const RunningTool& tool) {
  const std::string outPath = (tool.scratch / "stdout.txt").string();
  const std::string errPath = (tool.scratch / "stderr.txt").string();
  int wait = 0;
  // Waits without a time limit and reaps the child, so a second FinishTool on the same tool throws
  // here.
  if (waitpid(tool.pid, &wait, 0) != tool.pid)
    throw std::runtime_error("lost " + tool.program);
  ToolResult result;
  result.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
  result.out = ReadBytes(outPath);
  result.err = ReadBytes(errPath);
  // Removed once read, so that FilesBelow on the scratch folder lists only what the program itself
  // left there.
  fs::remove(outPath);
  fs::remove(errPath);
  return result;
}

StartedTool::StartedTool(const std::string& program, const std::vector<std::string>& args,
                         const fs::path& scratch, const std::string& name,
                         const std::vector<std::string>& env)
    : err_(scratch / (name + ".err")) {
  pid_ = Start(program, args, env, scratch / (name + ".out"), err_);
}

StartedTool::~StartedTool() {
  // Once WaitExit has reaped the child, its pid may belong to another process and must not be
  // signalled.
  if (ended_)
    return;
  kill(pid_, SIGKILL);
  // Reaps the killed child, which would otherwise stay a zombie until the test process ends.
  waitpid(pid_, nullptr, 0);
}

std::optional<int> StartedTool::WaitExit(double seconds) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!ended_) {
    int wait = 0;
    // With WNOHANG, waitpid gives 0 while the child runs. It is asked before the clock is looked
    // at, so even a limit of 0 seconds notices a child that has already ended.
    if (waitpid(pid_, &wait, WNOHANG) == pid_) {
      ended_ = true;
      status_ = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    } else if (std::chrono::steady_clock::now() > limit) {
      return std::nullopt;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // Kept from the call that reaped the child, so later calls return the same status without
  // waiting again.
  return status_;
}

void StartedTool::Signal(int signal) {
  if (!ended_)
    kill(pid_, signal);
}

std::string StartedTool::Err() const {
  return ReadBytes(err_);
}

std::string ReadFifo(const fs::path& path, size_t maxBytes) {
  // Opened without waiting, so that a writer that never comes cannot hang the test.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return {};
  std::string bytes;
  char buffer[1 << 16];
  pollfd ready{fd, POLLIN, 0};
  // The 30 s start anew with each poll, so a slow writer may take longer in all.
  while (bytes.size() < maxBytes && poll(&ready, 1, 30000) > 0) {
    // Never asks for more than is still wanted: with maxBytes 100000, a full first read of 65536
    // leaves at most 34464 for the next.
    const ssize_t got = read(fd, buffer, std::min(sizeof buffer, maxBytes - bytes.size()));
    // A hang-up alone does not end the loop, since bytes may still be in the FIFO; only a read of
    // 0 along with it does.
    if (got == 0 && (ready.revents & POLLHUP) != 0)
      break;
    if (got > 0)
      bytes.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return bytes;
}

} // namespace orvalis::e2e
