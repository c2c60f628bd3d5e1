#include "platform/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "platform/Files.h"

namespace orvalis {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinks = 40; // as the kernel allows in one path

std::string CannotWrite(const std::string& name, int error) {
  return "cannot write " + name + ": " + std::strerror(error);
}

std::string ReadLink(const std::string& path, off_t size) {
  std::vector<char> text(static_cast<size_t>(size > 0 ? size : 255) + 1);
  const ssize_t length = readlink(path.c_str(), text.data(), text.size());
  if (length < 0 || static_cast<size_t>(length) >= text.size())
    return {};
  return std::string(text.data(), static_cast<size_t>(length));
}

// A descriptor opened for its path only, closed at the end of its scope.
class PathDescriptor {
public:
  explicit PathDescriptor(const std::string& path, int flags = 0)
      : fd_(open(path.c_str(), O_PATH | O_CLOEXEC | flags)) {}
  ~PathDescriptor() {
    if (fd_ >= 0)
      close(fd_);
  }
  PathDescriptor(const PathDescriptor&) = delete;
  PathDescriptor& operator=(const PathDescriptor&) = delete;
  int Get() const { return fd_; }

  // The absolute name, free of links, of what the kernel opened; empty when it has none.
  std::string RealName() const {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    return ReadLink(self, PATH_MAX);
  }

private:
  int fd_;
};

// Where a name that is not there yet makes its file. The kernel has already let every link
// along its last part be followed (it refuses a protected one before looking further), so
// only the place they lead to is worked out here, in the real folder it lies in.
std::string NewFilePath(const std::string& name) {
  fs::path path = PathFromUtf8(name);
  for (int hops = 0;; ++hops) {
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
      break;
    const std::string to = ReadLink(Utf8FromPath(path), link.st_size);
    if (hops == kMaxLinks || to.empty())
      throw BadOutput(CannotWrite(name, ELOOP));
    path = path.parent_path() / PathFromUtf8(to);
  }
  const fs::path file = path.filename();
  if (file.empty() || file == u8"." || file == u8"..")
    throw BadOutput("cannot write " + name + ": it is a folder");
  const PathDescriptor folder(path.has_parent_path() ? Utf8FromPath(path.parent_path()) : ".",
                              O_DIRECTORY);
  if (folder.Get() < 0)
    throw BadOutput(CannotWrite(name, errno));
  const std::string real = folder.RealName();
  if (real.empty())
    throw BadOutput(CannotWrite(name, errno));
  return Utf8FromPath(PathFromUtf8(real) / file);
}

const char* Refused(mode_t mode) {
  if (S_ISDIR(mode))
    return "it is a folder";
  if (S_ISSOCK(mode))
    return "it is a socket";
  if (S_ISBLK(mode))
    return "it is a block device";
  return nullptr;
}

bool WrittenInPlace(mode_t mode) {
  return S_ISCHR(mode) || S_ISFIFO(mode);
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Errors of an open with O_TMPFILE that say the folder's filesystem (or the kernel) makes no
// unnamed files, so a named temporary file is made instead.
bool NoUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Gives an unnamed file a name beside its target, of the kind mkostemp makes. linkat never
// replaces an entry, so a name someone planted there is passed over.
std::string NameUnnamed(int fd, const std::string& target, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temporary = target + ".part";
    for (int i = 0; i < 6; ++i)
      temporary += kLetters[pick(random)];
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return temporary;
    if (errno != EEXIST)
      throw std::runtime_error(CannotWrite(name, errno));
  }
  throw std::runtime_error(CannotWrite(name, EEXIST));
}

// A file is replaced only where this user may write it: one without a write permission bit
// (which root could write too) or one the system would not open for writing is refused
// before any work.
void CheckReplaceable(const std::string& name, const std::string& path, mode_t mode) {
  if (!S_ISREG(mode))
    return;
  if ((mode & 0222) == 0)
    throw std::runtime_error(name + " is read-only; it was not changed");
  if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
    throw BadOutput(CannotWrite(name, errno));
}

} // namespace

OutputTarget ResolveOutput(const std::string& name) {
  OutputTarget target;
  target.name = name;
  // The kernel follows the name's links, so that its protection of links in shared folders
  // holds here as it does for any program's output.
  const PathDescriptor opened(name);
  if (opened.Get() < 0) {
    if (errno != ENOENT)
      throw BadOutput(CannotWrite(name, errno));
    target.path = NewFilePath(name);
    return target;
  }
  struct stat status {};
  if (fstat(opened.Get(), &status) != 0)
    throw BadOutput(CannotWrite(name, errno));
  if (const char* why = Refused(status.st_mode))
    throw BadOutput("cannot write " + name + ": " + why);
  target.path = opened.RealName();
  if (target.path.empty())
    throw BadOutput(CannotWrite(name, errno));
  CheckReplaceable(name, target.path, status.st_mode);
  target.exists = true;
  target.inPlace = WrittenInPlace(status.st_mode);
  target.characterDevice = S_ISCHR(status.st_mode);
  target.device = status.st_dev;
  target.inode = status.st_ino;
  return target;
}

bool SameOutput(const OutputTarget& a, const OutputTarget& b) {
  // Outputs to one character device (the null device, a terminal) each write what they
  // would alone, since no file is replaced.
  if (a.exists && b.exists)
    return a.device == b.device && a.inode == b.inode && !a.characterDevice;
  return a.path == b.path;
}

OutputFile::OutputFile(OutputTarget target) : target_(std::move(target)) {
  if (target_.inPlace) {
    fd_ = open(target_.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0 && errno == EINTR)
      throw std::runtime_error("interrupted while waiting for a reader of " + target_.name);
    if (fd_ < 0)
      throw BadOutput(CannotWrite(target_.name, errno));
    struct stat status {};
    if (fstat(fd_, &status) != 0 || status.st_dev != target_.device ||
        status.st_ino != target_.inode)
      throw BadOutput("cannot write " + target_.name + ": it changed while being opened");
    seekable_ = lseek(fd_, 0, SEEK_CUR) >= 0;
    return;
  }
  // An unnamed file where the filesystem makes them, so that a run killed outright leaves
  // nothing; Close gives it its temporary name.
  fd_ = open(PathFromUtf8(target_.path).parent_path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC,
             0600);
  if (fd_ < 0 && !NoUnnamedFiles(errno))
    throw BadOutput(CannotWrite(target_.name, errno));
  unnamed_ = fd_ >= 0;
  if (!unnamed_) {
    std::string pattern = target_.path + ".partXXXXXX";
    fd_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0)
      throw BadOutput(CannotWrite(target_.name, errno));
    temporary_ = pattern;
  }
  seekable_ = true;
  struct stat old {};
  if (target_.exists && stat(target_.path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    // The owner first: changing it clears set-user-ID bits, which the mode then restores.
    if (old.st_uid != geteuid() || old.st_gid != getegid())
      static_cast<void>(fchown(fd_, old.st_uid, old.st_gid));
    fchmod(fd_, old.st_mode & 07777);
  } else {
    fchmod(fd_, NewFileMode());
  }
}

OutputFile::~OutputFile() {
  if (fd_ >= 0)
    close(fd_);
  if (!committed_ && !temporary_.empty())
    unlink(temporary_.c_str());
}

bool OutputFile::Write(const void* data, size_t bytes) {
  const auto* at = static_cast<const char*>(data);
  while (error_ == 0 && bytes > 0) {
    if (target_.stop && target_.stop->load() != 0) {
      error_ = EINTR;
      break;
    }
    const ssize_t written = write(fd_, at, bytes);
    if (written < 0) {
      error_ = errno;
      break;
    }
    at += written;
    bytes -= static_cast<size_t>(written);
  }
  return error_ == 0;
}

std::string OutputFile::ErrorText() const {
  return CannotWrite(target_.name, error_);
}

void OutputFile::Close() {
  if (error_ != 0)
    throw std::runtime_error(ErrorText());
  if (unnamed_) {
    temporary_ = NameUnnamed(fd_, target_.path, target_.name);
    unnamed_ = false;
  }
  const int closed = close(fd_);
  fd_ = -1;
  if (closed != 0)
    throw std::runtime_error(CannotWrite(target_.name, errno));
}

void OutputFile::Commit() {
  if (fd_ >= 0)
    Close();
  if (!temporary_.empty() && rename(temporary_.c_str(), target_.path.c_str()) != 0)
    throw std::runtime_error(CannotWrite(target_.name, errno));
  committed_ = true;
}

} // namespace orvalis
