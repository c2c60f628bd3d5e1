#pragma once

// POSIX only: starting a program of the build as a test's child process.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvalis::testing {

// Starts the program argv[0] (a path) with the arguments argv, its standard input from
// /dev/null and its standard output and error written into the files out and err (made or
// emptied). env, when given, is its whole environment; otherwise it has this process's.
// Nothing when the program cannot be started.
std::optional<pid_t> StartWithOutputs(std::vector<std::string> argv,
                                      std::optional<std::vector<std::string>> env,
                                      const std::filesystem::path& out,
                                      const std::filesystem::path& err);

} // namespace orvalis::testing
