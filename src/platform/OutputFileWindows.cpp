#include "platform/OutputFile.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/WindowsText.h"

// The Windows side of the outputs: no links, FIFOs or permission bits to keep; the device
// NUL is written in place, and a file is replaced with MoveFileExW, since a rename cannot
// replace an existing file there.
namespace orvalis {

namespace {

namespace fs = std::filesystem;

std::string CannotWrite(const std::string& name, int error) {
  return "cannot write " + name + ": " + std::strerror(error);
}

} // namespace

OutputTarget ResolveOutput(const std::string& name) {
  OutputTarget target;
  target.name = name;
  target.path = name;
  if (SameIgnoringCase(name, "NUL")) {
    target.exists = true;
    target.inPlace = true;
    return target;
  }
  std::error_code error;
  // Absolute first: a relative name would otherwise stay relative where no part of it
  // exists yet, and one file could pass under two names.
  const fs::path canonical = fs::weakly_canonical(fs::absolute(PathFromUtf8(name), error), error);
  if (!error)
    target.path = Utf8FromPath(canonical);
  const fs::file_status status = fs::status(PathFromUtf8(target.path), error);
  if (status.type() == fs::file_type::not_found)
    return target;
  if (status.type() == fs::file_type::directory)
    throw BadOutput("cannot write " + name + ": it is a folder");
  if ((status.permissions() & fs::perms::owner_write) == fs::perms::none)
    throw std::runtime_error(name + " is read-only; it was not changed");
  target.exists = true;
  return target;
}

bool SameOutput(const OutputTarget& a, const OutputTarget& b) {
  std::error_code error;
  if (a.exists && b.exists && !a.inPlace && !b.inPlace)
    return fs::equivalent(PathFromUtf8(a.path), PathFromUtf8(b.path), error);
  return SameIgnoringCase(a.path, b.path); // Windows file names ignore case
}

OutputFile::OutputFile(OutputTarget target) : target_(std::move(target)) {
  if (target_.inPlace) {
    fd_ = _wopen(Wide(target_.path).c_str(), _O_WRONLY | _O_BINARY);
    if (fd_ < 0)
      throw BadOutput(CannotWrite(target_.name, errno));
    return;
  }
  static std::atomic<unsigned> counter{0};
  temporary_ = target_.path + ".part" + std::to_string(GetCurrentProcessId()) + "." +
               std::to_string(counter++);
  fd_ = _wopen(Wide(temporary_).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
               _S_IREAD | _S_IWRITE);
  if (fd_ < 0) {
    temporary_.clear();
    throw BadOutput(CannotWrite(target_.name, errno));
  }
  seekable_ = true;
}

OutputFile::~OutputFile() {
  if (fd_ >= 0)
    _close(fd_);
  if (!committed_ && !temporary_.empty())
    _wunlink(Wide(temporary_).c_str());
}

bool OutputFile::Write(const void* data, size_t bytes) {
  const auto* at = static_cast<const char*>(data);
  while (error_ == 0 && bytes > 0) {
    if (target_.stop && target_.stop->load() != 0) {
      error_ = EINTR;
      break;
    }
    const unsigned chunk = static_cast<unsigned>(std::min<size_t>(bytes, 1u << 30));
    const int written = _write(fd_, at, chunk);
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
  const int closed = _close(fd_);
  fd_ = -1;
  if (closed != 0)
    throw std::runtime_error(CannotWrite(target_.name, errno));
}

void OutputFile::Commit() {
  if (fd_ >= 0)
    Close();
  if (!temporary_.empty() && !MoveFileExW(Wide(temporary_).c_str(), Wide(target_.path).c_str(),
                                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    throw std::runtime_error("cannot write " + target_.name + ": " +
                             std::system_category().message(static_cast<int>(GetLastError())));
  committed_ = true;
}

} // namespace orvalis
