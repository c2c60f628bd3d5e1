#include "PrivateBus.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

extern char** environ;

namespace orvalis::testing {

PrivateBus::PrivateBus() {
  int pipeFds[2];
  if (pipe(pipeFds) != 0)
    throw std::runtime_error("no pipe for dbus-daemon");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The daemon writes its address on descriptor 3, the pipe's write end.
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
  if (pipeFds[1] != 3)
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Nor is the test's output the daemon's: a daemon left behind by a test that was killed
  // would otherwise keep CTest's pipe open, and CTest would wait for it for ever.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  // The daemon's notes (it cannot raise its file limit as root in a container) are not the
  // test's.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string program = "dbus-daemon";
  std::string session = "--session";
  std::string noFork = "--nofork";
  std::string printAddress = "--print-address=3";
  char* argv[] = {program.data(), session.data(), noFork.data(), printAddress.data(), nullptr};
  const int spawned = posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    throw std::runtime_error("cannot start dbus-daemon (package dbus)");
  }
  char c = 0;
  while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
    address_ += c;
  close(pipeFds[0]);
  if (address_.empty()) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error("dbus-daemon gave no address");
  }
}

PrivateBus::~PrivateBus() {
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

} // namespace orvalis::testing
