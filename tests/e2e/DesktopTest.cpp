// The orvalis program in a desktop session of its own (a private session bus, the window
// offscreen, a silent sound device): playerctl drives it, a second start hands over to it,
// and a first instance killed outright leaves nothing that stops the next start.

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Patience.h"
#include "PrivateBus.h"
#include "ToolRun.h"

namespace orvalis::e2e {
namespace {

namespace fs = std::filesystem;
constexpr double kPatienceSeconds = testing::kPatience.count();

// The user's runtime folder, below /tmp: a socket's path must stay within 108 bytes.
struct RuntimeFolder {
  RuntimeFolder() {
    char pattern[] = "/tmp/orvalis-e2e-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~RuntimeFolder() { fs::remove_all(path); }
  fs::path path;
};

// A desktop session: a home, a runtime folder and, when `withBus`, a session bus; without
// it, a console's environment, which names no bus.
struct Session {
  explicit Session(bool withBus) {
    fs::create_directories(home);
    env = {"HOME=" + home.string(),     "XDG_RUNTIME_DIR=" + runtime.path.string(),
           "QT_QPA_PLATFORM=offscreen", "SDL_AUDIODRIVER=dummy",
           "PATH=/usr/bin:/bin",        ORVALIS_LSAN_OPTIONS};
    if (withBus)
      env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus.Address());
  }

  ToolResult Playerctl(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--player=orvalis"};
    all.insert(all.end(), args.begin(), args.end());
    return RunTool("/usr/bin/playerctl", all, scratch, env);
  }
  // Until pred() holds; false only when the program is stuck.
  template <typename Pred> static bool Eventually(Pred pred) {
    const auto limit = std::chrono::steady_clock::now() + testing::kPatience;
    while (!pred()) {
      if (std::chrono::steady_clock::now() > limit)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  // Until playerctl lists exactly `players` on the bus.
  bool PlayersOnBus(const std::string& players) {
    return Eventually(
        [&] { return RunTool("/usr/bin/playerctl", {"--list-all"}, scratch, env).out == players; });
  }
  // The socket takes connections (a stale one refuses them).
  bool SocketListens() {
    const std::string path = (runtime.path / "orvalis.socket").string();
    return Eventually([&] {
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
      const bool listening =
          connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
      close(fd);
      return listening;
    });
  }

  fs::path scratch = ScratchFolder();
  fs::path home = scratch / "home";
  RuntimeFolder runtime;
  testing::PrivateBus bus;
  std::vector<std::string> env;
};

// What the program wrote on its error stream, but for the offscreen platform's own notes.
std::string OwnErrors(const std::string& err) {
  std::istringstream lines(err);
  std::string line;
  std::string own;
  while (std::getline(lines, line))
    if (line.rfind("This plugin does not support", 0) != 0)
      own += line + "\n";
  return own;
}

TEST(Desktop, PlayerctlDrivesARunningOrvalis) {
  Session session(true);
  StartedTool first(ORVALIS_PLAYER, {"--data-folder", E2E_DEMO_DIR}, session.scratch, "first",
                    session.env);
  ASSERT_TRUE(session.PlayersOnBus("orvalis\n")) << first.Err();
  EXPECT_EQ(session.Playerctl({"status"}).out, "Stopped\n");
  // Stopped, the panel shows the row selected at start, which Play plays.
  EXPECT_EQ(session.Playerctl({"metadata", "title"}).out, "MENU\n");
  EXPECT_EQ(session.Playerctl({"metadata", "artist"}).out, "Myst III: Exile\n");
  EXPECT_EQ(session.Playerctl({"metadata", "mpris:artUrl"}).out.rfind("file:///", 0), 0u);
  EXPECT_EQ(session.Playerctl({"play-pause"}).status, 0);
  EXPECT_EQ(session.Playerctl({"status"}).out, "Playing\n");
  EXPECT_EQ(session.Playerctl({"metadata", "title"}).out, "MENU\n");
  EXPECT_EQ(session.Playerctl({"metadata", "album"}).out, "Myst III: Exile\n");
  EXPECT_EQ(session.Playerctl({"next"}).status, 0);
  EXPECT_EQ(session.Playerctl({"metadata", "title"}).out, "LEIS_SAAV1\n");
  EXPECT_EQ(session.Playerctl({"volume", "0.25"}).status, 0);
  EXPECT_EQ(session.Playerctl({"volume"}).out, "0.250000\n");
  EXPECT_EQ(session.Playerctl({"play-pause"}).status, 0);
  EXPECT_EQ(session.Playerctl({"status"}).out, "Paused\n");

  // A second start raises the first and ends; the first plays on as it was.
  const std::vector<fs::path> before = FilesBelow(session.home);
  const auto start = std::chrono::steady_clock::now();
  StartedTool second(ORVALIS_PLAYER, {}, session.scratch, "second", session.env);
  EXPECT_EQ(second.WaitExit(kPatienceSeconds), 0);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("[ measured ] second start beside a running orvalis: exit after %.0f ms\n", ms);
  ::testing::Test::RecordProperty("second_start_ms", static_cast<int>(ms));
  EXPECT_EQ(second.Err(), "");
  EXPECT_EQ(session.Playerctl({"status"}).out, "Paused\n");

  // With the folder it plays from, as ./run.sh may give it, the same.
  const ToolResult same =
      RunTool(ORVALIS_PLAYER, {"--data-folder", E2E_DEMO_DIR}, session.scratch, session.env);
  EXPECT_EQ(same.status, 0) << same.err;
  EXPECT_EQ(same.err, "");

  // With another data folder it says so in one line and changes nothing.
  const fs::path other = session.scratch / "other";
  fs::create_directories(other / "COMM");
  std::ofstream(other / "COMM/COMM_SqueeChirp.wav") << "";
  const ToolResult refused =
      RunTool(ORVALIS_PLAYER, {"--data-folder", other.string()}, session.scratch, session.env);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err.find("Orvalis is already running"), 16u) << refused.err;
  EXPECT_EQ(refused.err.find('\n'), refused.err.size() - 1) << refused.err;
  EXPECT_EQ(FilesBelow(session.home), before);

  // Quit closes the window as its close box does, and the program ends.
  const ToolResult quit =
      RunTool("/usr/bin/dbus-send",
              {"--session", "--print-reply", "--dest=org.mpris.MediaPlayer2.orvalis",
               "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Quit"},
              session.scratch, session.env);
  EXPECT_EQ(quit.status, 0) << quit.err;
  EXPECT_EQ(first.WaitExit(kPatienceSeconds), 0);
  EXPECT_EQ(OwnErrors(first.Err()), "");
}

TEST(Desktop, AKilledFirstInstanceLeavesNothingThatBlocks) {
  for (const bool withBus : {true, false}) {
    SCOPED_TRACE(withBus ? "session bus" : "no session bus");
    Session session(withBus);
    auto ready = [&] {
      return withBus ? session.PlayersOnBus("orvalis\n") : session.SocketListens();
    };
    {
      StartedTool killed(ORVALIS_PLAYER, {"--data-folder", E2E_DEMO_DIR}, session.scratch, "killed",
                         session.env);
      ASSERT_TRUE(ready()) << killed.Err();
      killed.Signal(SIGKILL);
      EXPECT_EQ(killed.WaitExit(kPatienceSeconds), -1);
    }
    // The bus lets the name go once it sees the connection end.
    if (withBus) {
      EXPECT_TRUE(session.PlayersOnBus(""));
    }
    StartedTool next(ORVALIS_PLAYER, {"--data-folder", E2E_DEMO_DIR}, session.scratch, "next",
                     session.env);
    ASSERT_TRUE(ready()) << next.Err();
    const ToolResult later = RunTool(ORVALIS_PLAYER, {}, session.scratch, session.env);
    EXPECT_EQ(later.status, 0) << later.err;
    EXPECT_EQ(next.WaitExit(0), std::nullopt) << "the next start did not stay";
    // Without a bus nothing is said about it.
    EXPECT_EQ(OwnErrors(next.Err()), "");
  }
}

} // namespace
} // namespace orvalis::e2e
