// Output files of the tools: what a name stands for, what is replaced and what is written
// in place, and what is left when writing fails. Devices are made in the test's own folder
// (the same devices as /dev/null and /dev/full), so that a fault never replaces the
// system's.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>

#include "StemFolder.h"
#include "platform/OutputFile.h"

namespace orvalis::testing {
namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status.st_mode;
}

size_t EntriesIn(const std::string& folder) {
  return static_cast<size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

void WriteAndCommit(const std::string& name, const std::string& text) {
  OutputFile file(ResolveOutput(name));
  EXPECT_TRUE(file.Write(text.data(), text.size()));
  file.Commit();
}

TEST(OutputFile, ANewFileAppearsOnlyAtCommitWithTheUsualMode) {
  StemFolder dir;
  const std::string path = dir.Path() + "out.wav";
  const mode_t mask = umask(022);
  {
    OutputFile file(ResolveOutput(path));
    ASSERT_TRUE(file.Write("abc", 3));
    EXPECT_FALSE(fs::exists(path));
    file.Commit();
  }
  umask(mask);
  EXPECT_EQ(ReadAll(path), "abc");
  EXPECT_EQ(ModeOf(path) & 07777, 0644u);
  EXPECT_EQ(EntriesIn(dir.Path()), 1u) << "a temporary file was left behind";
}

TEST(OutputFile, AnUncommittedFileLeavesTheOldOneAndNoTemporaryFile) {
  StemFolder dir;
  const std::string path = dir.AddFile("out.wav", "old");
  {
    OutputFile file(ResolveOutput(path));
    ASSERT_TRUE(file.Write("new", 3));
  }
  EXPECT_EQ(ReadAll(path), "old");
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(OutputFile, ReplacingKeepsThePermissionBits) {
  StemFolder dir;
  const std::string path = dir.AddFile("out.log", "old");
  for (const mode_t mode : {0600u, 0640u, 0755u}) {
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    WriteAndCommit(path, "new");
    EXPECT_EQ(ModeOf(path) & 07777, mode);
    EXPECT_EQ(ReadAll(path), "new");
  }
}

TEST(OutputFile, ALinkIsFollowedAndKept) {
  StemFolder dir;
  const std::string target = dir.AddFile("music/real.wav", "old");
  struct Case {
    const char* link;
    std::string to;
  };
  const Case cases[] = {
      {"absolute.wav", target},
      {"relative.wav", "music/real.wav"},
      {"twice.wav", "absolute.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    const std::string link = dir.Path() + c.link;
    fs::create_symlink(c.to, link);
    WriteAndCommit(link, c.link);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadAll(target), c.link);
  }
  // A link to a file not yet there makes the file.
  fs::create_symlink("music/new.wav", dir.Path() + "dangling.wav");
  WriteAndCommit(dir.Path() + "dangling.wav", "made");
  EXPECT_TRUE(fs::is_symlink(dir.Path() + "dangling.wav"));
  EXPECT_EQ(ReadAll(dir.Path() + "music/new.wav"), "made");
}

// Whether the folder's filesystem makes unnamed files (O_TMPFILE).
bool MakesUnnamedFiles(const std::string& folder) {
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  close(fd);
  return true;
}

// While it is written a file has no name (where the filesystem allows), so that a killed
// run leaves nothing; once closed it has one that nobody can have planted.
TEST(OutputFile, TemporaryFilesHaveNoNameOrOneNoOneCanPlant) {
  StemFolder dir;
  const std::string path = dir.Path() + "out.wav";
  OutputFile first(ResolveOutput(path));
  OutputFile second(ResolveOutput(path));
  EXPECT_EQ(EntriesIn(dir.Path()), MakesUnnamedFiles(dir.Path()) ? 0u : 2u);
  first.Close();
  second.Close();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.Path()))
    names.push_back(entry.path().filename().string());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_NE(names[0], names[1]);
  for (const std::string& name : names) {
    EXPECT_EQ(name.rfind("out.wav.part", 0), 0u) << name;
    EXPECT_EQ(name.size(), std::string("out.wav.part").size() + 6) << name;
  }
}

// A file without a write permission bit is refused before anything is written, also for
// root, as the settings files are.
TEST(OutputFile, AReadOnlyFileIsKept) {
  StemFolder dir;
  const std::string path = dir.AddFile("out.wav", "old");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  try {
    ResolveOutput(path);
    ADD_FAILURE() << "accepted";
  } catch (const BadOutput&) {
    ADD_FAILURE() << "taken for bad input";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), path + " is read-only; it was not changed");
  }
  EXPECT_EQ(ReadAll(path), "old");
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(OutputFile, FoldersSocketsAndBlockDevicesAreRefused) {
  StemFolder dir;
  fs::create_directory(dir.Path() + "folder.wav");
  const std::string socketPath = dir.Path() + "socket.wav";
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  struct Case {
    std::string name;
    const char* why;
  };
  std::vector<Case> cases = {
      {dir.Path() + "folder.wav", "it is a folder"},
      {socketPath, "it is a socket"},
  };
  // A link to one of the machine's disks: the name is only looked at, never opened.
  for (const char* disk : {"/dev/vda", "/dev/sda", "/dev/nvme0n1", "/dev/loop0"})
    if (struct stat status{}; stat(disk, &status) == 0 && S_ISBLK(status.st_mode)) {
      fs::create_symlink(disk, dir.Path() + "disk.wav");
      cases.push_back({dir.Path() + "disk.wav", "it is a block device"});
      break;
    }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ResolveOutput(c.name);
      ADD_FAILURE() << "accepted";
    } catch (const BadOutput& e) {
      EXPECT_EQ(std::string(e.what()), "cannot write " + c.name + ": " + c.why);
    }
  }
  close(sock);
  EXPECT_TRUE(S_ISSOCK(ModeOf(socketPath)));
}

TEST(OutputFile, AFifoIsWrittenInPlace) {
  StemFolder dir;
  const std::string fifo = dir.Path() + "stream.wav";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::future<std::string> read = std::async(std::launch::async, [&] { return ReadAll(fifo); });
  const OutputTarget target = ResolveOutput(fifo);
  EXPECT_TRUE(target.inPlace);
  {
    OutputFile file(target);
    EXPECT_FALSE(file.Seekable());
    ASSERT_TRUE(file.Write("streamed", 8));
    file.Commit();
  }
  EXPECT_EQ(read.get(), "streamed");
  EXPECT_TRUE(S_ISFIFO(ModeOf(fifo)));
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

// The test's own nodes of the null and full devices; empty when this user may not make them.
std::string DeviceNode(const StemFolder& dir, const char* name, unsigned minor) {
  const std::string path = dir.Path() + name;
  if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0)
    return {};
  return path;
}

TEST(OutputFile, TheNullDeviceDiscardsAndTheFullOneFailsClearly) {
  StemFolder dir;
  const std::string null = DeviceNode(dir, "null", 3);
  const std::string full = DeviceNode(dir, "full", 7);
  if (null.empty() || full.empty())
    GTEST_SKIP() << "cannot make device nodes here";
  WriteAndCommit(null, "gone");
  EXPECT_TRUE(S_ISCHR(ModeOf(null)));
  {
    OutputFile file(ResolveOutput(full));
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_FALSE(file.Write("y", 1));
    EXPECT_EQ(file.ErrorText(), "cannot write " + full + ": No space left on device");
    EXPECT_THROW(file.Commit(), std::runtime_error);
  }
  EXPECT_TRUE(S_ISCHR(ModeOf(full)));
  EXPECT_EQ(EntriesIn(dir.Path()), 2u);
}

TEST(OutputFile, OneFileUnderTwoNamesIsTheSameOutput) {
  StemFolder dir;
  const std::string path = dir.AddFile("same.wav", "x");
  fs::create_directory(dir.Path() + "sub");
  fs::create_symlink(path, dir.Path() + "link.wav");
  const OutputTarget same = ResolveOutput(path);
  for (const std::string& other :
       {dir.Path() + "sub/../same.wav", dir.Path() + "./same.wav", dir.Path() + "link.wav"})
    EXPECT_TRUE(SameOutput(same, ResolveOutput(other))) << other;
  EXPECT_TRUE(SameOutput(ResolveOutput(dir.Path() + "new.wav"),
                         ResolveOutput(dir.Path() + "sub/../new.wav")));
  EXPECT_FALSE(SameOutput(same, ResolveOutput(dir.Path() + "new.wav")));
  EXPECT_FALSE(SameOutput(same, ResolveOutput(dir.Path() + "sub/same.wav")));
  // Relative names, whether the file is there or not.
  const fs::path before = fs::current_path();
  fs::current_path(dir.Path() + "sub");
  for (const auto& [one, other] :
       {std::pair{"../same.wav", "./../same.wav"}, std::pair{"new.wav", "./new.wav"},
        std::pair{"new.wav", "../sub/new.wav"}})
    EXPECT_TRUE(SameOutput(ResolveOutput(one), ResolveOutput(other))) << one << " " << other;
  EXPECT_EQ(ResolveOutput("new.wav").path, dir.Path() + "sub/new.wav");
  fs::current_path(before);
  // Outputs to one character device each write as they would alone.
  EXPECT_FALSE(SameOutput(ResolveOutput("/dev/null"), ResolveOutput("/dev/null")));
}

TEST(OutputFile, AFileThatCannotBeMadeIsBadOutput) {
  StemFolder dir;
  try {
    OutputFile file(ResolveOutput(dir.Path() + "no/such/out.wav"));
    ADD_FAILURE() << "opened";
  } catch (const BadOutput& e) {
    EXPECT_EQ(std::string(e.what()),
              "cannot write " + dir.Path() + "no/such/out.wav: No such file or directory");
  }
}

} // namespace
} // namespace orvalis::testing
