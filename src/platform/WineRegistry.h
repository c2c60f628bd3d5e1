#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvalis {

// The string values of chosen keys of a Wine registry file (system.reg of a prefix, whose
// keys are relative to HKEY_LOCAL_MACHINE). Key and value names compare without regard to
// ASCII letter case; the file's escapes (\\, \", \n, \xNNNN, octal) are decoded, and text
// comes out as UTF-8. Values of other types (dword, hex) are skipped.
class WineRegistry {
public:
  static constexpr size_t kMaxBytes = 64u << 20;

  // Keeps the values of the keys named in wantedKeys only ("Software\\Ubi Soft\\...",
  // single backslashes between the names); any other key costs no memory.
  static WineRegistry Parse(std::string_view text, const std::vector<std::string>& wantedKeys);
  // The same, from a file of at most kMaxBytes (else nothing). Wine writes its keys sorted,
  // so in a large file each wanted key is looked up by bisection and only the pieces of
  // the file on the way are read; a file whose keys turn out not to be sorted is read whole.
  static WineRegistry Read(const std::string& path, const std::vector<std::string>& wantedKeys);

  // True for a prefix made for 64-bit Windows ("#arch=win64"); a 32-bit program sees
  // HKLM\Software of such a prefix under Software\Wow6432Node.
  bool Is64Bit() const { return is64Bit_; }

  [[nodiscard]] std::optional<std::string> Value(std::string_view key, std::string_view name) const;

private:
  class Scanner;
  class File;
  [[nodiscard]] bool Bisect(File& file, const std::vector<std::string>& wantedKeys);

  struct Entry {
    std::string key;
    std::string name;
    std::string data;
  };
  std::vector<Entry> entries_;
  bool is64Bit_ = false;
};

} // namespace orvalis
