// One Orvalis per user: the first start (here, the test itself) claims the instance, and a
// real second start of the program asks it to show its window and ends at once, through
// the session bus or the local socket, before it looks for the game.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDialog>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Patience.h"
#include "PrivateBus.h"
#include "TempFolder.h"
#include "ui/SingleInstance.h"

namespace orvalis::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh folder for a test, with a home and a runtime folder, below /tmp: a socket's path
// must stay within 108 bytes, which the build tree's folders may not.
struct ScratchFolder {
  ScratchFolder() {
    fs::create_directories(path / "home");
    fs::create_directories(path / "run");
    chmod((path / "run").c_str(), 0700);
  }
  TempFolder folder{"/tmp"};
  const fs::path& path = folder.Path();
};

struct Finished {
  int status = -1; // -1: killed as stuck
  std::string out;
  std::string err;
  double milliseconds = 0;
};

// Runs the orvalis program with only the environment given, serving this process's events
// meanwhile, as the first instance would.
Finished RunOrvalis(const std::vector<std::string>& args, const std::vector<std::string>& env,
                    const fs::path& scratch) {
  const fs::path outPath = scratch / "stdout.txt";
  const fs::path errPath = scratch / "stderr.txt";
  std::vector<std::string> argv = {ORVALIS_PLAYER};
  argv.insert(argv.end(), args.begin(), args.end());
  const auto start = std::chrono::steady_clock::now();
  const std::optional<pid_t> started = StartWithOutputs(std::move(argv), env, outPath, errPath);
  Finished finished;
  if (!started)
    return finished;
  const pid_t pid = *started;
  int wait = 0;
  const auto limit = start + kPatience;
  while (waitpid(pid, &wait, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > limit) {
      kill(pid, SIGKILL);
      waitpid(pid, &wait, 0);
      wait = -1;
      break;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
  }
  finished.milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  finished.status = wait != -1 && WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
  finished.out = ReadAll(outPath);
  finished.err = ReadAll(errPath);
  // The first instance's answer may still be on its way when the second has gone.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  return finished;
}

// How the two starts meet.
struct Way {
  const char* what;
  bool firstOnBus;
  bool secondOnBus;
};
const Way kWays[] = {
    {"through the session bus", true, true},
    {"through the local socket", false, false},
    {"a start without the bus finds one started with it", true, false},
};

// The test as the first instance, on a private bus, and the environment of a later start.
struct Rig {
  explicit Rig(const Way& way) : onBus(way.firstOnBus) {
    static int count = 0;
    connectionName = "instance-test-" + QString::number(++count);
    const QString address =
        way.firstOnBus ? QString::fromStdString(bus.Address()) : "unix:path=/nonexistent/bus";
    connection =
        std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, connectionName));
    instance = std::make_unique<SingleInstance>(
        *connection, QString::fromStdString((scratch / "run").string()), Settings());
    instance->onRaise = [this] { ++raises; };
    env = {"HOME=" + (scratch / "home").string(),
           "XDG_RUNTIME_DIR=" + (scratch / "run").string(),
           "QT_QPA_PLATFORM=offscreen",
           "SDL_AUDIODRIVER=dummy",
           "PATH=/usr/bin:/bin",
           ORVALIS_LSAN_OPTIONS};
    if (way.secondOnBus)
      env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus.Address());
  }
  // Serves events until the first instance was asked to show its window (the request may
  // still be on its way when the second start has ended); false only if it never comes.
  bool Raised() {
    const auto limit = std::chrono::steady_clock::now() + kPatience;
    while (raises == 0 && std::chrono::steady_clock::now() < limit)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return raises > 0;
  }
  // The folder of the per-user settings file that the program uses for this home.
  QString Settings() const {
    return QString::fromStdString((scratch / "home/.local/share/Thandry/Orvalis").string());
  }
  ~Rig() {
    instance.reset();
    connection.reset();
    QDBusConnection::disconnectFromBus(connectionName);
  }

  bool onBus;
  ScratchFolder folder;
  fs::path scratch = folder.path;
  PrivateBus bus;
  QString connectionName;
  std::unique_ptr<QDBusConnection> connection;
  std::unique_ptr<SingleInstance> instance;
  int raises = 0;
  std::vector<std::string> env;
};

TEST(SingleInstance, ASecondStartRaisesTheFirstAndEndsAtOnce) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.what);
    Rig rig(way);
    ASSERT_TRUE(rig.instance->Claim());
    const Finished second = RunOrvalis({}, rig.env, rig.scratch);
    EXPECT_EQ(second.status, 0);
    EXPECT_TRUE(rig.Raised());
    EXPECT_EQ(rig.raises, 1);
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err, "");
    // Nothing of the game's search or the settings was touched.
    EXPECT_TRUE(fs::is_empty(rig.scratch / "home"));
    std::printf("[ measured ] second start %s: exit after %.0f ms\n", way.what,
                second.milliseconds);
    ::testing::Test::RecordProperty(std::string("second_start_ms ") + way.what,
                                    static_cast<int>(second.milliseconds));
  }
}

TEST(SingleInstance, ADataFolderForASecondStartIsRefusedInOneLine) {
  Rig rig(kWays[0]);
  ASSERT_TRUE(rig.instance->Claim());
  const fs::path game = rig.scratch / "game";
  fs::create_directories(game / "COMM");
  std::ofstream(game / "COMM/COMM_SqueeChirp.wav") << "";
  const Finished second = RunOrvalis({"--data-folder", game.string()}, rig.env, rig.scratch);
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.out, "");
  EXPECT_NE(second.err.find("Orvalis is already running"), std::string::npos) << second.err;
  EXPECT_EQ(second.err.find('\n'), second.err.size() - 1) << "not one line: " << second.err;
  EXPECT_EQ(rig.raises, 0);
  EXPECT_TRUE(fs::is_empty(rig.scratch / "home"));
}

// A start naming the folder the first one plays from is a plain second start, on every
// way the two meet: ./run.sh may pass the folder it made the demo stems in.
TEST(SingleInstance, ASecondStartWithTheRunningOnesDataFolderHandsOver) {
  for (const Way& way : kWays) {
    SCOPED_TRACE(way.what);
    Rig rig(way);
    const fs::path game = rig.scratch / "game";
    fs::create_directories(game / "COMM");
    std::ofstream(game / "COMM/COMM_SqueeChirp.wav") << "";
    fs::create_directories(game / "sub");
    rig.instance->SetDataFolder(QString::fromStdString((game / "sub/..").string() + "/"));
    ASSERT_TRUE(rig.instance->Claim());
    const Finished second = RunOrvalis({"--data-folder", game.string()}, rig.env, rig.scratch);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err, "");
    EXPECT_TRUE(rig.Raised());
    EXPECT_EQ(rig.raises, 1);
  }
}

TEST(SingleInstance, HelpVersionAndPrintDataFolderDoNotHandOver) {
  Rig rig(kWays[0]);
  ASSERT_TRUE(rig.instance->Claim());
  struct Case {
    const char* arg;
    int status;
    std::string out; // what standard output begins with
  };
  const Case cases[] = {
      {"--help", 0, "Usage: orvalis"},
      {"--version", 0, "orvalis "},
      {"--print-data-folder", 1, ""}, // an empty home holds no game
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    const Finished run = RunOrvalis({c.arg}, rig.env, rig.scratch);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
  }
  EXPECT_EQ(rig.raises, 0);
}

// A socket file left by a killed instance, and its unlocked lock file, are taken over.
TEST(SingleInstance, AStaleSocketDoesNotStopTheFirstStart) {
  Rig rig(kWays[1]);
  const fs::path socketPath = rig.scratch / "run/orvalis.socket";
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  close(fd); // the file stays, with nobody listening
  std::ofstream(rig.scratch / "run/orvalis.lock") << "";
  ASSERT_TRUE(rig.instance->Claim());
  const Finished second = RunOrvalis({}, rig.env, rig.scratch);
  EXPECT_EQ(second.status, 0);
  EXPECT_TRUE(rig.Raised());
  EXPECT_EQ(rig.raises, 1);
}

TEST(SingleInstance, OnlyOneClaimHoldsAtATime) {
  for (const Way& way : {kWays[0], kWays[1]}) {
    SCOPED_TRACE(way.what);
    Rig rig(way);
    ASSERT_TRUE(rig.instance->Claim());
    const QString other = rig.connectionName + "-other";
    {
      SingleInstance second(
          QDBusConnection::connectToBus(
              rig.onBus ? QString::fromStdString(rig.bus.Address()) : "none", other),
          QString::fromStdString((rig.scratch / "run").string()), rig.Settings());
      EXPECT_FALSE(second.Claim());
      if (!rig.onBus) {
        second.RaiseOther();
        EXPECT_TRUE(rig.Raised());
        EXPECT_EQ(rig.raises, 1);
      }
    }
    QDBusConnection::disconnectFromBus(other);
    // Once the first lets go, the next claim holds.
    rig.instance.reset();
    SingleInstance next(*rig.connection, QString::fromStdString((rig.scratch / "run").string()),
                        rig.Settings());
    EXPECT_TRUE(next.Claim());
  }
}

TEST(SingleInstance, WithNeitherBusNorAnyFolderEveryStartIsFirst) {
  QDBusConnection none = QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "no-bus-1");
  SingleInstance first(none, "", "");
  SingleInstance second(none, "", "");
  EXPECT_TRUE(first.Claim());
  EXPECT_TRUE(second.Claim());
  QDBusConnection::disconnectFromBus("no-bus-1");
}

// Without a bus and without a runtime folder that can be written (none set, or one that
// is not there), a lock beside the settings file keeps a second start from running; it
// has no way to raise the first, so it ends at once.
TEST(SingleInstance, WithoutBusOrRuntimeFolderALockBesideTheSettingsFileHolds) {
  for (const char* runtime : {"", "/nonexistent/run"}) {
    SCOPED_TRACE(runtime);
    Rig rig(kWays[1]);
    rig.instance = std::make_unique<SingleInstance>(*rig.connection, runtime, rig.Settings());
    ASSERT_TRUE(rig.instance->Claim());
    EXPECT_TRUE(fs::exists(rig.Settings().toStdString() + "/orvalis.lock"));
    std::erase_if(rig.env, [](const std::string& e) { return e.starts_with("XDG_RUNTIME_DIR="); });
    if (*runtime != '\0')
      rig.env.push_back(std::string("XDG_RUNTIME_DIR=") + runtime);
    const fs::path data = rig.scratch / "game";
    fs::create_directories(data / "COMM");
    std::ofstream(data / "COMM/COMM_SqueeChirp.wav") << "";
    const Finished refused = RunOrvalis({"--data-folder", data.string()}, rig.env, rig.scratch);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Orvalis is already running"), std::string::npos) << refused.err;
    const Finished second = RunOrvalis({}, rig.env, rig.scratch);
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(rig.raises, 0);
  }
}

// While the first start still asks for the game's folder, a later start brings up that
// dialog.
TEST(SingleInstance, BeforeTheWindowExistsTheDialogIsRaised) {
  Rig rig(kWays[1]);
  rig.instance->onRaise = nullptr;
  ASSERT_TRUE(rig.instance->Claim());
  QDialog dialog;
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.showMinimized();
  ASSERT_TRUE(dialog.isMinimized());
  const Finished second = RunOrvalis({}, rig.env, rig.scratch);
  EXPECT_EQ(second.status, 0);
  EXPECT_FALSE(dialog.isMinimized());
  EXPECT_TRUE(dialog.isVisible());
}

} // namespace
} // namespace orvalis::testing
