#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orvalis {

// A settings file in the INI format (sections in square brackets, key=value lines), read
// and written through SimpleIni. Section and key names compare without regard to ASCII
// letter case, as the Windows profile functions do, and keys may hold spaces. Writing keeps
// every section, key and comment the program did not touch, and replaces the file in one
// step (a temporary file renamed over it), so a crash never leaves half a file.
class IniFile {
public:
  // Files larger than this are refused as unreadable.
  static constexpr size_t kMaxBytes = 1 << 20;

  explicit IniFile(std::string path);
  ~IniFile();
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  const std::string& Path() const { return path_; }

  // Reads the file. A missing file reads as empty. A file that exists but cannot be read
  // (or is too large) reads as empty too, returns a message naming it, and is never
  // overwritten by Save.
  std::optional<std::string> Load();
  // Reads INI text in place of the file.
  void LoadText(std::string_view text);

  std::optional<std::string> Get(const std::string& section, const std::string& key) const;
  void Set(const std::string& section, const std::string& key, const std::string& value);
  // Deletes the key; nothing happens when it is absent.
  void Remove(const std::string& section, const std::string& key);

  // The text Save writes.
  std::string Text() const;
  // Writes the file, creating its folder when missing. Returns a message naming the file
  // when that fails or when Load found the file unreadable.
  std::optional<std::string> Save() const;

private:
  struct Data;
  std::string path_;
  std::unique_ptr<Data> data_;
  // Comments after the last entry, which SimpleIni does not keep on its own.
  std::string trailingComments_;
  bool refuseSave_ = false;
};

} // namespace orvalis
