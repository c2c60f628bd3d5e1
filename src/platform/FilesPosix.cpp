/*
 * Swaps in new file contents on POSIX systems by writing a temporary file beside the target and
 * renaming it over the target, so a reader finds the old text or the new, not a mixture.
 */
#include "Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvalis {

namespace {

std::string Reason(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

} // namespace

std::string WithNativeLineEnds(std::string_view text) {
  return std::string(text);
}

FILE* OpenFile(const std::string& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

Status WriteFileAtomically(const std::string& path, std::string_view text,
                           const std::string& what) {
  struct stat existing {};
  // mkstemp creates its file with mode 0600, so the old file's bits, or 0644 for a new file, have
  // to be put on it before the rename.
  const mode_t mode = stat(path.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0644;
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0)
    return Failure{Reason("cannot write " + what)};
  size_t written = 0;
  // write may take fewer bytes than asked; each round goes on after the part already written.
  while (written < text.size()) {
    const ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    written += static_cast<size_t>(n);
  }
  const bool ok = written == text.size() && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  // The message is built before close, which could change errno.
  std::string message = ok ? std::string() : Reason("cannot write " + what);
  if (close(fd) != 0 && ok)
    message = Reason("cannot write " + what);
  if (message.empty() && std::rename(temporary.c_str(), path.c_str()) != 0)
    message = Reason("cannot replace " + what);
  if (!message.empty()) {
    unlink(temporary.c_str());
    return Failure{message};
  }
  return {};
}

} // namespace orvalis
