#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

namespace orvalis {

// A settings file in the INI format (sections in square brackets, key=value lines), read
// as the Windows profile functions read one: section and key names compare without regard
// to ASCII letter case, keys may hold spaces, and of two equal keys (or sections) the first
// one counts. A file with a UTF-16 or UTF-8 byte-order mark is read as such and written
// back in the same encoding.
//
// The file is kept as its lines: writing changes only the lines of the keys that are set or
// removed, and keeps every other line (comments, blank lines, lines that are no key=value,
// other sections) byte for byte, in its order. A file that cannot be read whole and exactly
// (too large, not a regular file, binary data, broken UTF-16) is never overwritten, nor is
// a read-only one. Saving replaces the file in one step (a temporary file renamed over it),
// so a crash never leaves half a file; a symbolic link is written through to its target.
class IniFile {
public:
  // Files larger than this are refused as too large.
  static constexpr size_t kMaxBytes = 1 << 20;

  enum class Encoding { Plain, Utf8Bom, Utf16Le, Utf16Be };

  explicit IniFile(std::string path);

  const std::string& Path() const { return path_; }

  // Reads the file. A missing file reads as empty. A file that exists but cannot be read
  // whole and exactly reads as empty too, fails with a message naming it and saying why,
  // and is never overwritten by Save.
  Status Load();
  // Reads the bytes of a file in place of the file; fails with why they cannot be taken
  // exactly (they then read as empty and Save refuses).
  Status LoadText(std::string_view bytes);

  [[nodiscard]] std::optional<std::string> Get(std::string_view section,
                                               std::string_view key) const;
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // Deletes the key (every copy of it in the section); nothing happens when it is absent.
  void Remove(std::string_view section, std::string_view key);

  // The lines as UTF-8 text, without a byte-order mark.
  std::string Text() const;
  // The bytes Save writes: the text in the file's encoding; nothing when a value cannot be
  // written in it (text that is not UTF-8 in a UTF-16 file).
  [[nodiscard]] std::optional<std::string> FileBytes() const;
  Encoding FileEncoding() const { return encoding_; }

  // Writes the file, creating its folder when missing. Fails with a message naming the file
  // when that fails, when Load could not read it, or when the file is read-only.
  Status Save() const;

private:
  struct Line {
    std::string text; // without its line end
    std::string end;  // "\n", "\r\n", "\r", or empty for a last line without one
  };
  struct SectionSpan {
    size_t header; // index of the header line
    size_t end;    // index of the next header line, or the number of lines
  };
  // No lines, plain text, no load error: the state of an empty or missing file.
  void Clear();
  [[nodiscard]] std::optional<SectionSpan> FindSection(std::string_view section) const;
  std::string NewLineEnd() const;
  // Inserts a line before lines_[index], with the file's line end.
  void Insert(size_t index, std::string text);

  std::string path_;
  std::vector<Line> lines_;
  Encoding encoding_ = Encoding::Plain;
  std::string loadError_; // why the file may not be overwritten; empty when it may
};

} // namespace orvalis
