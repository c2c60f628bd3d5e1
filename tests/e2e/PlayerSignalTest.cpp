// The orvalis program itself, without a display (Qt's offscreen platform, SDL's dummy
// sound driver): the signals a session sends at logout or a terminal sends at Ctrl+C
// close its window as the close box does, so the program ends normally and saves.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Patience.h"
#include "ToolRun.h"

namespace orvalis::e2e {
namespace {

namespace fs = std::filesystem;

pid_t Start(const std::string& program, const fs::path& scratch, std::vector<std::string> env) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  const std::string log = (scratch / "output.txt").string();
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::string name = program;
  std::vector<char*> argv = {name.data(), nullptr};
  std::vector<char*> envp;
  for (std::string& entry : env)
    envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// Whether the process has a handler of its own for the signal, from /proc.
bool Catches(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1u;
  return false;
}

TEST(PlayerProgram, SignalsCloseTheWindowSoTheDataFolderIsSaved) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    const fs::path dir = ScratchFolder();
    const fs::path home = dir / "home";
    const fs::path install = home / ".wine/drive_c/Program Files/Myst III Exile";
    fs::create_directories(install);
    fs::create_directory_symlink(fs::path(E2E_DEMO_DIR) / "M3DATA", install / "M3DATA");
    const fs::path runtime = dir / "runtime";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const pid_t pid = Start(ORVALIS_PLAYER, dir,
                            {"HOME=" + home.string(), "PATH=/usr/bin:/bin",
                             "QT_QPA_PLATFORM=offscreen", "SDL_AUDIODRIVER=dummy",
                             "XDG_RUNTIME_DIR=" + runtime.string(), ORVALIS_LSAN_OPTIONS});
    ASSERT_GT(pid, 0);
    // The handlers are in place once the window is up; SIGHUP is caught by nothing else.
    const auto deadline = std::chrono::steady_clock::now() + testing::kPatience;
    while (!Catches(pid, SIGHUP) && std::chrono::steady_clock::now() < deadline &&
           waitpid(pid, nullptr, WNOHANG) == 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(Catches(pid, SIGHUP)) << "signal " << signal << ": the window never came up";
    kill(pid, signal);
    int wait = 0;
    ASSERT_EQ(waitpid(pid, &wait, 0), pid);
    EXPECT_TRUE(WIFEXITED(wait) && WEXITSTATUS(wait) == 0)
        << "signal " << signal << ": " << ReadBytes(dir / "output.txt");
    const std::string settings = ReadBytes(home / ".config/Thandry/Orvalis/config.ini");
    EXPECT_EQ(settings, "[config]\nsource=" + (install / "M3DATA").string() + "/\n")
        << "signal " << signal;
  }
}

} // namespace
} // namespace orvalis::e2e
