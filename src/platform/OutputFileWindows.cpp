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

// The device names Windows reserves in every folder, whatever the extension ("nul.wav" is
// the device NUL too), the superscript digits included.
constexpr const char* kDeviceNames[] = {
    "CON",       "PRN",       "AUX",       "NUL",       "CONIN$",    "CONOUT$",   "COM1", "COM2",
    "COM3",      "COM4",      "COM5",      "COM6",      "COM7",      "COM8",      "COM9", "LPT1",
    "LPT2",      "LPT3",      "LPT4",      "LPT5",      "LPT6",      "LPT7",      "LPT8", "LPT9",
    "COM\u00b9", "COM\u00b2", "COM\u00b3", "LPT\u00b9", "LPT\u00b2", "LPT\u00b3",
};

// The reserved device that a path's last part names, or none: that part up to its first
// dot, spaces at its end not counting.
const char* DeviceNamed(const std::string& path) {
  std::string base = Utf8FromPath(PathFromUtf8(path).filename());
  base = base.substr(0, base.find('.'));
  while (!base.empty() && base.back() == ' ')
    base.pop_back();
  for (const char* device : kDeviceNames)
    if (SameIgnoringCase(base, device))
      return device;
  return nullptr;
}

// An absolute path in the form that reaches past MAX_PATH (260 characters): \\?\C:\... or
// \\?\UNC\server\share\...; that form takes no "." or "..", so the path is normalised first.
std::wstring LongForm(const std::string& path) {
  const std::wstring plain = PathFromUtf8(path).lexically_normal().make_preferred().wstring();
  if (plain.starts_with(L"\\\\?\\") || plain.starts_with(L"\\\\.\\"))
    return plain;
  if (plain.starts_with(L"\\\\"))
    return L"\\\\?\\UNC\\" + plain.substr(2);
  if (plain.size() >= 3 && plain[1] == L':' && plain[2] == L'\\')
    return L"\\\\?\\" + plain;
  return plain;
}

} // namespace

OutputTarget ResolveOutput(const std::string& name) {
  OutputTarget target;
  target.name = name;
  target.path = name;
  // Windows' own null device, written through and discarded as /dev/null is; the other
  // devices (a console, a serial or printer port) are no place for a render's output.
  if (const char* device = DeviceNamed(name)) {
    if (std::string(device) != "NUL")
      throw BadOutput("cannot write " + name + ": " + device +
                      " is a device name that Windows reserves");
    target.path = "NUL";
    target.exists = true;
    target.inPlace = true;
    target.characterDevice = true;
    return target;
  }
  std::error_code error;
  // Absolute first: a relative name would otherwise stay relative where no part of it
  // exists yet, and one file could pass under two names.
  const fs::path absolute = fs::absolute(PathFromUtf8(name), error);
  if (!error)
    target.path = Utf8FromPath(absolute.lexically_normal());
  // A name that cannot be looked at is taken for a new file; making it then says why not.
  const DWORD attributes = GetFileAttributesW(LongForm(target.path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES)
    return target;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    throw BadOutput("cannot write " + name + ": it is a folder");
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0)
    throw std::runtime_error(name + " is read-only; it was not changed");
  target.exists = true;
  return target;
}

bool SameOutput(const OutputTarget& a, const OutputTarget& b) {
  // NUL, the one device written in place, takes any number of outputs.
  if (a.inPlace || b.inPlace)
    return false;
  std::error_code error;
  if (a.exists && b.exists)
    return fs::equivalent(LongForm(a.path), LongForm(b.path), error);
  return SameIgnoringCase(a.path, b.path); // Windows file names ignore case
}

OutputFile::OutputFile(OutputTarget target) : target_(std::move(target)) {
  if (target_.inPlace) {
    fd_ = _wopen(L"NUL", _O_WRONLY | _O_BINARY);
    if (fd_ < 0)
      throw BadOutput(CannotWrite(target_.name, errno));
    return;
  }
  static std::atomic<unsigned> counter{0};
  temporary_ = target_.path + ".part" + std::to_string(GetCurrentProcessId()) + "." +
               std::to_string(counter++);
  fd_ = _wopen(LongForm(temporary_).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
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
    _wunlink(LongForm(temporary_).c_str());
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
  if (!temporary_.empty() &&
      !MoveFileExW(LongForm(temporary_).c_str(), LongForm(target_.path).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    throw std::runtime_error("cannot write " + target_.name + ": " +
                             std::system_category().message(static_cast<int>(GetLastError())));
  committed_ = true;
}

} // namespace orvalis
