/*
 * Starts a child process with posix_spawn, its three standard descriptors redirected by file
 * actions that run in the child, so this process's own descriptors stay as they are.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>

extern char** environ;

namespace orvalis::testing {

namespace {

// The texts as the null-ended list of pointers that exec takes.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  // The pointers lead into the strings of `texts`, so that vector must stay alive and unchanged
  // until the spawn call has returned.
  std::vector<char*> pointers;
  for (std::string& text : texts)
    pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

} // namespace

std::optional<pid_t> StartWithOutputs(std::vector<std::string> argv,
                                      std::optional<std::vector<std::string>> env,
                                      const std::filesystem::path& out,
                                      const std::filesystem::path& err) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argPointers = Pointers(argv);
  // A given but empty list still becomes one null pointer, so the child gets an empty environment
  // and not this process's.
  std::vector<char*> envPointers = env ? Pointers(*env) : std::vector<char*>{};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argPointers.data(),
                                  env ? envPointers.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself and does not report through errno.
  if (spawned != 0)
    return std::nullopt;
  // The caller owns the child from here on and has to wait for it, or it stays a zombie.
  return pid;
}

} // namespace orvalis::testing
