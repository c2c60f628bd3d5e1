// What orvalis-render does with the names of its outputs: FIFOs and devices written in
// place, links followed, modes kept, temporary names nobody can plant, and a run stopped by
// a signal. Devices are the test's own nodes of the null and full devices, so that a fault
// can never replace the system's.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "Patience.h"
#include "ToolRun.h"

namespace orvalis::e2e {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> MenuRun(const std::string& duration, std::vector<std::string> outputs) {
  std::vector<std::string> args = {"--track", "MENU",          "--duration",
                                   duration,  "--data-folder", E2E_DEMO_DIR};
  args.insert(args.end(), outputs.begin(), outputs.end());
  return args;
}

mode_t ModeOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status.st_mode;
}

// The bytes of a 5 s MENU render written to a file, and its event log.
struct Reference {
  std::string wav;
  std::string log;
};
Reference RenderToFiles(const fs::path& dir) {
  const ToolResult run = RunTool(
      ORVALIS_RENDER,
      MenuRun("5s", {"--out", (dir / "ref.wav").string(), "--events", (dir / "ref.log").string()}),
      dir);
  EXPECT_EQ(run.status, 0) << run.err;
  Reference reference{ReadBytes(dir / "ref.wav"), ReadBytes(dir / "ref.log")};
  fs::remove(dir / "ref.wav");
  fs::remove(dir / "ref.log");
  return reference;
}

TEST(RenderOutput, AFifoStreamsWhatAFileWouldHold) {
  const fs::path dir = ScratchFolder();
  const Reference reference = RenderToFiles(dir);
  for (const char* name : {"stream.wav", "stream.flac", "events"}) {
    SCOPED_TRACE(name);
    const fs::path fifo = dir / name;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::future<std::string> read = std::async(std::launch::async, [&] { return ReadFifo(fifo); });
    const bool sound = std::string(name) != "events";
    const ToolResult run =
        RunTool(ORVALIS_RENDER, MenuRun("5s", {sound ? "--out" : "--events", fifo.string()}), dir);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string bytes = read.get();
    EXPECT_TRUE(S_ISFIFO(ModeOf(fifo))) << "the FIFO was replaced";
    if (!sound) {
      EXPECT_EQ(bytes, reference.log);
    } else if (fifo.extension() == ".wav") {
      EXPECT_TRUE(bytes == reference.wav) << "the WAV differs from the file's";
    } else {
      std::ofstream(dir / "copy.flac", std::ios::binary) << bytes;
      std::ofstream(dir / "copy.wav", std::ios::binary) << reference.wav;
      const Sound flac = ReadSound(dir / "copy.flac");
      EXPECT_TRUE(flac.opened);
      EXPECT_TRUE(flac.samples == ReadSound(dir / "copy.wav").samples);
      fs::remove(dir / "copy.flac");
      fs::remove(dir / "copy.wav");
    }
  }
  EXPECT_EQ(FilesBelow(dir), std::vector<fs::path>{});
}

TEST(RenderOutput, DevicesAreWrittenInPlace) {
  const fs::path dir = ScratchFolder();
  struct Node {
    const char* name;
    unsigned minor; // of the memory devices: 3 null, 7 full
  };
  for (const Node& node : {Node{"null", 3}, Node{"full", 7}, Node{"full.flac", 7}})
    if (mknod((dir / node.name).c_str(), S_IFCHR | 0666, makedev(1, node.minor)) != 0)
      GTEST_SKIP() << "cannot make device nodes here";
  struct Case {
    std::vector<std::string> outputs; // "@" stands for the folder
    int status;
    std::string err;
  };
  const std::string at = dir.string();
  const Case cases[] = {
      {{"--out", at + "/null", "--events", at + "/e.log"}, 0, ""},
      {{"--events", at + "/null"}, 0, ""},
      {{"--out", at + "/null", "--events", at + "/null", "--timeline", at + "/null"}, 0, ""},
      {{"--out", at + "/full"}, 1, "cannot write " + at + "/full: No space left on device"},
      {{"--out", at + "/full.flac"},
       1,
       "cannot write " + at + "/full.flac: No space left on device"},
      {{"--out", at + "/a.wav", "--events", at + "/full"},
       1,
       "cannot write " + at + "/full: No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outputs[1]);
    const ToolResult run = RunTool(ORVALIS_RENDER, MenuRun("5s", c.outputs), dir);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err.empty() ? "" : "orvalis-render: error: " + c.err + "\n");
    for (const Node& node : {Node{"null", 3}, Node{"full", 7}, Node{"full.flac", 7}})
      EXPECT_TRUE(S_ISCHR(ModeOf(dir / node.name))) << node.name << " was replaced";
    EXPECT_EQ(FilesBelow(dir), c.status == 0 && c.outputs.size() == 4
                                   ? std::vector<fs::path>{"e.log"}
                                   : std::vector<fs::path>{});
    fs::remove(dir / "e.log");
  }
  EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null")));
  EXPECT_TRUE(S_ISCHR(ModeOf("/dev/full")));
}

TEST(RenderOutput, ReplacingFollowsLinksAndKeepsModes) {
  const fs::path dir = ScratchFolder();
  const Reference reference = RenderToFiles(dir);
  fs::create_directory(dir / "music");
  std::ofstream(dir / "music/real.wav") << "old";
  std::ofstream(dir / "menu.log") << "old";
  ASSERT_EQ(chmod((dir / "music/real.wav").c_str(), 0640), 0);
  ASSERT_EQ(chmod((dir / "menu.log").c_str(), 0600), 0);
  fs::create_symlink("music/real.wav", dir / "menu.wav");
  const ToolResult run = RunTool(ORVALIS_RENDER,
                                 MenuRun("5s", {"--out", (dir / "menu.wav").string(), "--events",
                                                (dir / "menu.log").string()}),
                                 dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(dir / "menu.wav"));
  EXPECT_TRUE(ReadBytes(dir / "music/real.wav") == reference.wav);
  EXPECT_EQ(ReadBytes(dir / "menu.log"), reference.log);
  EXPECT_EQ(ModeOf(dir / "music/real.wav") & 07777, 0640u);
  EXPECT_EQ(ModeOf(dir / "menu.log") & 07777, 0600u);
  EXPECT_EQ(FilesBelow(dir), (std::vector<fs::path>{"menu.log", "music/real.wav"}));
}

// Links planted under the names a process id would give are never written through.
TEST(RenderOutput, PlantedTemporaryNamesAreNotFollowed) {
  const fs::path dir = ScratchFolder();
  std::ofstream(dir / "victim") << "keep";
  int last = 0;
  std::ifstream("/proc/sys/kernel/ns_last_pid") >> last;
  for (int pid = last + 1; pid <= last + 300; ++pid)
    for (const char* name : {"a.wav", "a.log"})
      fs::create_symlink(dir / "victim", dir / (name + std::string(".part") + std::to_string(pid)));
  const ToolResult run = RunTool(
      ORVALIS_RENDER,
      MenuRun("5s", {"--out", (dir / "a.wav").string(), "--events", (dir / "a.log").string()}),
      dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(dir / "victim"), "keep");
  EXPECT_EQ(FilesBelow(dir), (std::vector<fs::path>{"a.log", "a.wav", "victim"}));
}

TEST(RenderOutput, OneFileUnderTwoNamesIsBadInput) {
  const fs::path dir = ScratchFolder();
  std::ofstream(dir / "same.wav") << "old";
  fs::create_symlink("same.wav", dir / "link.wav");
  fs::create_directory(dir / "sub");
  const std::string at = dir.string();
  const std::string up = "../" + dir.filename().string();
  struct Case {
    const char* second; // the option naming the same file as --out
    std::string out;
    std::string other;
    std::string error;
  };
  const std::string both = "--out and --events both name ";
  const std::string chart = "--timeline names the file of another output: ";
  const Case cases[] = {
      {"--events", at + "/./same.wav", at + "/same.wav", both + at + "/./same.wav"},
      {"--events", at + "/same.wav", at + "/sub/../same.wav", both + at + "/same.wav"},
      {"--events", at + "/link.wav", at + "/same.wav", both + at + "/link.wav"},
      {"--events", at + "/new.wav", at + "/sub/../new.wav", both + at + "/new.wav"},
      // Names relative to the working folder, which is the test's folder here.
      {"--events", "same.wav", "./same.wav", both + "same.wav"},
      {"--events", "new.wav", up + "/new.wav", both + "new.wav"},
      {"--timeline", "new.wav", "./new.wav", chart + "./new.wav"},
      {"--timeline", "same.wav", "sub/../link.wav", chart + "sub/../link.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out + " and " + c.other);
    std::vector<std::string> args = {"-c", "cd \"$0\" && exec \"$@\"", at, ORVALIS_RENDER};
    for (const std::string& arg : MenuRun("5s", {"--out", c.out, c.second, c.other}))
      args.push_back(arg);
    const ToolResult run = RunTool("/bin/sh", args, dir);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "orvalis-render: error: " + c.error + "\n");
    EXPECT_EQ(ReadBytes(dir / "same.wav"), "old");
    EXPECT_EQ(FilesBelow(dir), std::vector<fs::path>{"same.wav"});
  }
}

// Users of the tests that act as two users (as root), with groups of the same numbers.
constexpr uid_t kVictim = 61234;
constexpr uid_t kOther = 61235;

// orvalis-render with args, run as the user uid.
ToolResult RenderAs(uid_t uid, const std::vector<std::string>& args, const fs::path& dir) {
  std::vector<std::string> all = {"--reuid=" + std::to_string(uid),
                                  "--regid=" + std::to_string(uid), "--clear-groups",
                                  ORVALIS_RENDER};
  all.insert(all.end(), args.begin(), args.end());
  return RunTool("/usr/bin/setpriv", all, dir);
}

// An output that cannot be written is refused at once, not after the run: the runs with
// only an event log would last a thousand hours (in minutes, with a small log). A file
// without a write permission bit is kept also for root.
TEST(RenderOutput, AnOutputThatCannotBeWrittenIsFoundBeforeTheRun) {
  const fs::path dir = ScratchFolder();
  for (const char* option : {"--events", "--out", "--timeline"}) {
    SCOPED_TRACE(option);
    const fs::path kept = dir / "kept";
    std::ofstream(kept) << "old";
    ASSERT_EQ(chmod(kept.c_str(), 0444), 0);
    const std::string duration = std::string(option) == "--events" ? "1000h" : "5s";
    const ToolResult run = RunTool(ORVALIS_RENDER, MenuRun(duration, {option, kept.string()}), dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "orvalis-render: error: " + kept.string() + " is read-only; it was not changed\n");
    EXPECT_EQ(ReadBytes(kept), "old");
    EXPECT_EQ(FilesBelow(dir), std::vector<fs::path>{"kept"});
    fs::remove(kept);
  }
  if (geteuid() != 0)
    GTEST_SKIP() << "acting as another user needs root";
  // Another user's file behind the user's own link, and a folder the user may not write.
  const fs::path theirs = dir / "theirs";
  const fs::path closed = dir / "closed";
  fs::create_directories(theirs);
  fs::create_directories(closed);
  std::ofstream(theirs / "song.wav") << "old";
  ASSERT_EQ(chown((theirs / "song.wav").c_str(), kOther, kOther), 0);
  ASSERT_EQ(chmod((theirs / "song.wav").c_str(), 0644), 0);
  ASSERT_EQ(chmod(theirs.c_str(), 0777), 0); // a rename could replace the file
  fs::create_symlink(theirs / "song.wav", dir / "link.wav");
  ASSERT_EQ(lchown((dir / "link.wav").c_str(), kVictim, kVictim), 0);
  for (const fs::path& name : {dir / "link.wav", closed / "new.log"}) {
    SCOPED_TRACE(name);
    const ToolResult run = RenderAs(kVictim, MenuRun("1000h", {"--events", name.string()}), dir);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "orvalis-render: error: cannot write " + name.string() + ": Permission denied\n");
  }
  EXPECT_EQ(ReadBytes(theirs / "song.wav"), "old");
  EXPECT_EQ(FilesBelow(dir), std::vector<fs::path>{"theirs/song.wav"});
}

// Two users and a shared folder with the sticky bit, as /tmp: the victim's outputs through
// the other user's link there are refused, as the system refuses such a link to any program,
// and the victim's own link there is followed. Needs root (to act as both) and the system's
// link protection (fs.protected_symlinks) on.
TEST(RenderOutput, AnotherUsersLinkInASharedFolderIsNotFollowed) {
  if (geteuid() != 0)
    GTEST_SKIP() << "acting as two users needs root";
  std::string protection;
  std::ifstream("/proc/sys/fs/protected_symlinks") >> protection;
  if (protection != "1")
    GTEST_SKIP() << "the system's link protection is off (fs.protected_symlinks)";
  const fs::path dir = ScratchFolder();
  const fs::path shared = dir / "shared";
  const fs::path home = dir / "home";
  fs::create_directories(shared);
  fs::create_directories(home);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  ASSERT_EQ(chown(home.c_str(), kVictim, kVictim), 0);
  std::ofstream(home / ".bashrc") << "keep";
  ASSERT_EQ(chown((home / ".bashrc").c_str(), kVictim, kVictim), 0);
  fs::create_symlink(home / ".bashrc", shared / "x.wav");
  ASSERT_EQ(lchown((shared / "x.wav").c_str(), kOther, kOther), 0);
  fs::create_symlink(home / "mine.log", shared / "mine.log");
  ASSERT_EQ(lchown((shared / "mine.log").c_str(), kVictim, kVictim), 0);
  const auto render = [&](const std::vector<std::string>& outputs) {
    return RenderAs(kVictim, MenuRun("5s", outputs), dir);
  };
  const std::string link = (shared / "x.wav").string();
  for (const char* option : {"--out", "--events", "--timeline"}) {
    SCOPED_TRACE(option);
    const ToolResult run = render({option, link});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "orvalis-render: error: cannot write " + link + ": Permission denied\n");
    EXPECT_EQ(ReadBytes(home / ".bashrc"), "keep");
  }
  const ToolResult run = render({"--events", (shared / "mine.log").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::is_symlink(shared / "mine.log"));
  EXPECT_NE(ReadBytes(home / "mine.log"), "");
}

// Polls until check holds; false only when the tool is stuck.
template <typename Check> bool Eventually(Check check) {
  const auto limit = std::chrono::steady_clock::now() + testing::kPatience;
  while (std::chrono::steady_clock::now() < limit) {
    if (check())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Sends signal until the tool ends (the first may come before it waits), and its result.
ToolResult StopWith(const RunningTool& tool, int signal) {
  std::future<ToolResult> result =
      std::async(std::launch::async, [&tool] { return FinishTool(tool); });
  while (result.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
    kill(tool.pid, signal);
  return result.get();
}

struct StopCase {
  int signal;
  int status;
  const char* message;
};
const StopCase kStopCases[] = {
    {SIGINT, 130, "interrupted"},  {SIGTERM, 143, "terminated"},
    {SIGHUP, 129, "hung up"},      {SIGPIPE, 141, "the reader of an output went away"},
    {SIGQUIT, 131, "quit"},        {SIGUSR1, 138, "user signal 1"},
    {SIGALRM, 142, "alarm clock"},
};

// Whether the running tool holds the sound file it writes into dir open, under its
// temporary name or none (then the system names it after its inode).
bool WritesSoundInto(const RunningTool& tool, const fs::path& dir) {
  std::error_code error;
  for (const auto& fd :
       fs::directory_iterator("/proc/" + std::to_string(tool.pid) + "/fd", error)) {
    const std::string target = fs::read_symlink(fd.path(), error).string();
    if (target.starts_with((dir / "a.wav.part").string()) ||
        target.starts_with((dir / "#").string()))
      return true;
  }
  return false;
}

// Stopped while it waits for the reader of its log, with its sound file begun.
TEST(RenderOutput, ASignalStopsTheRunAndRemovesItsFiles) {
  const fs::path dir = ScratchFolder();
  const fs::path fifo = dir / "events";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const StopCase& c : kStopCases) {
    SCOPED_TRACE(c.message);
    const RunningTool tool = StartTool(
        ORVALIS_RENDER,
        MenuRun("5s", {"--out", (dir / "a.wav").string(), "--events", fifo.string()}), dir);
    const bool begun = Eventually([&] { return WritesSoundInto(tool, dir); });
    if (!begun)
      kill(tool.pid, SIGKILL);
    const ToolResult run = StopWith(tool, c.signal);
    ASSERT_TRUE(begun) << "the sound file was never begun";
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, "orvalis-render: error: " + std::string(c.message) + "\n");
    EXPECT_EQ(FilesBelow(dir), std::vector<fs::path>{}) << "a temporary file was left";
    EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
  }
}

// Killed outright while it waits for the reader of its log, a run leaves no file, for its
// sound file has no name yet where the filesystem makes unnamed files.
TEST(RenderOutput, AKilledRunLeavesNoFile) {
  const fs::path dir = ScratchFolder();
  const int probe = open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (probe < 0)
    GTEST_SKIP() << "this filesystem makes no unnamed files";
  close(probe);
  const fs::path fifo = dir / "events";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const RunningTool tool =
      StartTool(ORVALIS_RENDER,
                MenuRun("5s", {"--out", (dir / "a.wav").string(), "--events", fifo.string()}), dir);
  const bool begun = Eventually([&] { return WritesSoundInto(tool, dir); });
  kill(tool.pid, SIGKILL);
  const ToolResult run = FinishTool(tool);
  ASSERT_TRUE(begun) << "the sound file was never begun";
  EXPECT_EQ(run.status, -1);
  EXPECT_EQ(FilesBelow(dir), std::vector<fs::path>{}) << "a killed run left a file";
}

// The sound goes to a FIFO that the test holds open and never reads, so the run shows its
// first progress and then waits on the full pipe until the signal comes, however fast it is.
TEST(RenderOutput, AnInterruptedRunEndsTheProgressLineFirst) {
  const fs::path dir = ScratchFolder();
  const fs::path fifo = dir / "stream.wav";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int unread = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(unread, 0);
  const RunningTool tool = StartTool(
      ORVALIS_RENDER,
      MenuRun("1h", {"--out", fifo.string(), "--events", (dir / "a.log").string(), "--progress"}),
      dir);
  EXPECT_TRUE(Eventually([&] { return !tool.ErrorSoFar().empty(); }));
  const ToolResult run = StopWith(tool, SIGINT);
  close(unread);
  EXPECT_EQ(run.status, 130);
  const std::string error = "orvalis-render: error: interrupted\n";
  ASSERT_GT(run.err.size(), error.size());
  EXPECT_EQ(run.err.substr(run.err.size() - error.size() - 1), "\n" + error) << run.err;
  EXPECT_EQ(FilesBelow(dir), std::vector<fs::path>{});
  EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
}

TEST(RenderOutput, AReaderThatGoesAwayStopsTheRun) {
  const fs::path dir = ScratchFolder();
  const fs::path fifo = dir / "stream.wav";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::future<std::string> read =
      std::async(std::launch::async, [&] { return ReadFifo(fifo, 1000); });
  const ToolResult run =
      RunTool(ORVALIS_RENDER,
              MenuRun("10m", {"--out", fifo.string(), "--events", (dir / "a.log").string()}), dir);
  EXPECT_EQ(read.get().size(), 1000u);
  EXPECT_EQ(run.status, 141);
  EXPECT_EQ(run.err, "orvalis-render: error: the reader of an output went away\n");
  EXPECT_EQ(FilesBelow(dir), std::vector<fs::path>{});
}

// A WAV of 7 hours passes 4 GiB: the run plans RF64, which a FIFO cannot take, and says so
// before writing a sample.
TEST(RenderOutput, AWavOverFourGibIsPlannedAsRf64) {
  const fs::path dir = ScratchFolder();
  const fs::path fifo = dir / "stream.wav";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::future<std::string> read = std::async(std::launch::async, [&] { return ReadFifo(fifo); });
  const ToolResult run = RunTool(ORVALIS_RENDER, MenuRun("7h", {"--out", fifo.string()}), dir);
  EXPECT_EQ(read.get(), "");
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("a WAV over 4 GiB needs a file"), std::string::npos) << run.err;
}

} // namespace
} // namespace orvalis::e2e
