#pragma once

#include <filesystem>
#include <string>

namespace orvalis::testing {

// A new, empty folder of a random name, removed with everything below it when the object
// goes: below the system's temporary folder, or below `parent` where a test needs short
// paths (a socket's path must stay within 108 bytes).
class TempFolder {
public:
  TempFolder();
  explicit TempFolder(const std::filesystem::path& parent);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The path as UTF-8 text, without a trailing separator.
  std::string Utf8() const;

private:
  std::filesystem::path path_;
};

} // namespace orvalis::testing
