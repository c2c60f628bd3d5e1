#ifdef ENABLE_SNDFILE_WINDOWS_PROTOTYPES
#include <windows.h> // sndfile.h names the UTF-16 path type by its Windows name
#endif

#include "SoundFileOpen.h"

#include <filesystem>

namespace orvalis {

namespace {

// The system's own path characters pick the entry point.
[[maybe_unused]] SNDFILE* Open(const char* path, int mode, SF_INFO* info) {
  return sf_open(path, mode, info);
}
#ifdef ENABLE_SNDFILE_WINDOWS_PROTOTYPES
[[maybe_unused]] SNDFILE* Open(const wchar_t* path, int mode, SF_INFO* info) {
  return sf_wchar_open(path, mode, info);
}
#endif

} // namespace

SNDFILE* OpenSoundFile(const std::string& path, int mode, SF_INFO* info) {
  // A char8_t path converts exactly: to UTF-16 on Windows, unchanged elsewhere.
  const std::filesystem::path native(std::u8string(path.begin(), path.end()));
  return Open(native.c_str(), mode, info);
}

std::string SoundFileError(SNDFILE* file) {
  std::string message = sf_strerror(file);
  while (!message.empty() &&
         (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  return message;
}

} // namespace orvalis
