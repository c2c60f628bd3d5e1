/*
 * Holds a settings file in memory as a list of lines, each with its own line end, and edits that
 * list in place. Loading decodes the bytes to text, refuses what cannot be kept exactly, and
 * splits the rest; no parsed form is stored, so lookups and edits parse the lines again each time.
 * Saving joins the lines, encodes them as they were found and hands them to the atomic writer. A
 * failed load leaves its reason in loadError_, which blocks saving until a later load succeeds.
 */
#include "IniFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/FileText.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/Utf16.h"

namespace orvalis {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

constexpr const char* kSpaces = " \t\v\f";

std::string_view Trim(std::string_view text) {
  return Trimmed(text, kSpaces);
}

// A line as the profile functions see it: a section header, a key=value entry, or
// anything else (comments, blank lines, lines without '='), which is only kept.
struct ParsedLine {
  enum Kind { Other, Header, Entry } kind = Other;
  std::string_view name; // the section or the key
  std::string_view value;
};

// The name and value returned are views into the given line, so they are valid only while that
// line is unchanged.
ParsedLine Parse(std::string_view line) {
  const std::string_view text = Trim(line);
  if (text.empty() || text[0] == ';' || text[0] == '#')
    return {};
  if (text[0] == '[') {
    // The last ']' closes the header and anything after it is ignored: "[a]b] x" names the section
    // "a]b". Spaces inside the brackets stay part of the name.
    const size_t close = text.rfind(']');
    if (close == std::string_view::npos)
      return {};
    return {ParsedLine::Header, text.substr(1, close - 1), {}};
  }
  // The first '=' divides the line, so "a = b=c" gives key "a" and value "b=c". An empty value is
  // still an entry, an empty key is not.
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos)
    return {};
  const std::string_view key = Trim(text.substr(0, equals));
  if (key.empty())
    return {};
  return {ParsedLine::Entry, key, Trim(text.substr(equals + 1))};
}

bool IsEntry(const ParsedLine& line, std::string_view key) {
  return line.kind == ParsedLine::Entry && SameIgnoringCase(line.name, key);
}

// Bytes that no text file holds: the control characters but tab, the line ends, vertical
// tab and form feed. A NUL in particular would end the text for a C-string reader.
bool IsBinary(char c) {
  // Where char is signed, bytes from 0x80 up are negative and would pass as below 0x20; the cast
  // keeps UTF-8 letters from counting as binary.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f';
}

struct Decoded {
  std::string text; // UTF-8 for a file with a byte-order mark, the bytes as they are else
  IniFile::Encoding encoding = IniFile::Encoding::Plain;
  std::string problem; // why the bytes cannot be taken exactly; empty when they can
};

Decoded Decode(std::string_view bytes) {
  Decoded result;
  if (bytes.starts_with(kUtf8Bom)) {
    result.encoding = IniFile::Encoding::Utf8Bom;
    result.text = bytes.substr(kUtf8Bom.size());
  } else if (bytes.starts_with(kUtf16LeBom) || bytes.starts_with(kUtf16BeBom)) {
    const bool bigEndian = bytes.starts_with(kUtf16BeBom);
    result.encoding = bigEndian ? IniFile::Encoding::Utf16Be : IniFile::Encoding::Utf16Le;
    // Converted before the scan for binary bytes below, since plain ASCII letters in UTF-16 have a
    // zero byte each that would be reported as NUL.
    std::optional<std::string> text = Utf8FromUtf16(bytes.substr(2), bigEndian);
    if (!text) {
      result.problem = "is not valid UTF-16 text";
      return result;
    }
    result.text = std::move(*text);
  } else {
    result.text = bytes;
  }
  for (size_t i = 0, line = 1; i < result.text.size(); ++i) {
    const char c = result.text[i];
    // A "\r\n" pair is counted once, at its '\n'. Looking one past the last character is defined
    // for std::string and gives '\0', so a final '\r' counts as a line end.
    if (c == '\n' || (c == '\r' && result.text[i + 1] != '\n'))
      ++line;
    if (!IsBinary(c))
      continue;
    char what[64];
    if (c == '\0')
      std::snprintf(what, sizeof what, "holds a NUL byte in line %zu", line);
    else
      std::snprintf(what, sizeof what, "holds binary data (byte 0x%02X) in line %zu",
                    static_cast<unsigned>(c), line);
    result.problem = what;
    return result;
  }
  return result;
}

// The file a path leads to through its symbolic links (each taken relative to the folder
// of the link), so that writing replaces the target and keeps every link. Links that
// never end give an error.
Result<fs::path> WriteTarget(const std::string& path) {
  fs::path target = PathFromUtf8(path);
  // Bounds a loop of links: a chain of up to 39 links resolves, a longer one falls through to the
  // failure. A name that does not exist is no link, so it is returned as the file to create.
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code code;
    if (!fs::is_symlink(target, code))
      return target;
    const fs::path next = fs::read_symlink(target, code);
    if (code)
      return Failure{"cannot follow the link " + Utf8FromPath(target) + ": " + code.message()};
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return Failure{"settings file " + path + " is a link that leads to no file"};
}

// An existing target must be a regular file with a write permission bit. The bits decide,
// not whether the process may write, which grants root everything: a file made read-only
// (on Windows: with the read-only attribute) stays untouched.
Status CheckReplaceable(const fs::path& target, const std::string& path) {
  std::error_code code;
  const fs::file_status info = fs::status(target, code);
  // Tested before code, because status may set the error code for a missing file as well, and a
  // missing file is simply created.
  if (info.type() == fs::file_type::not_found)
    return {};
  if (code)
    return Failure{"cannot look at settings file " + path + ": " + code.message()};
  if (info.type() != fs::file_type::regular)
    return Failure{"settings file " + path + " is not a regular file; it was not replaced"};
  constexpr fs::perms kWrite =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  if ((info.permissions() & kWrite) == fs::perms::none)
    return Failure{"settings file " + path + " is read-only; it was not changed"};
  return {};
}

} // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

void IniFile::Clear() {
  lines_.clear();
  encoding_ = Encoding::Plain;
  loadError_.clear();
}

Status IniFile::Load() {
  Clear();
  FileText file = ReadFileText(path_, kMaxBytes);
  // A missing file leaves loadError_ empty, so a later Save may create it; the other failures set
  // it and thereby block Save.
  switch (file.status) {
  case ReadStatus::Ok:
    break;
  case ReadStatus::Missing:
    return {};
  case ReadStatus::TooLarge:
    loadError_ =
        "settings file " + path_ + " is too large (over " + std::to_string(kMaxBytes) + " bytes)";
    return Failure{loadError_};
  case ReadStatus::Failed:
    loadError_ = "settings file " + path_ + " cannot be read";
    return Failure{loadError_};
  }
  if (const Status text = LoadText(file.text); !text) {
    loadError_ = "settings file " + path_ + " " + text.Error();
    return Failure{loadError_};
  }
  return {};
}

Status IniFile::LoadText(std::string_view bytes) {
  Clear();
  Decoded decoded = Decode(bytes);
  if (!decoded.problem.empty()) {
    loadError_ = "text " + decoded.problem;
    return Failure{decoded.problem};
  }
  encoding_ = decoded.encoding;
  const std::string& text = decoded.text;
  // Splits without losing a byte: "a\r\nb" becomes {"a", "\r\n"} and {"b", ""}. Joining all texts
  // and ends gives the input back, and only the last line can lack an end.
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    size_t next = end;
    if (next < text.size())
      next += text.compare(next, 2, "\r\n") == 0 ? 2u : 1u;
    lines_.push_back({text.substr(start, end - start), text.substr(end, next - end)});
    start = next;
  }
  return {};
}

std::optional<IniFile::SectionSpan> IniFile::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const ParsedLine header = Parse(lines_[i].text);
    if (header.kind != ParsedLine::Header || !SameIgnoringCase(header.name, section))
      continue;
    size_t end = i + 1;
    // Any header ends the section, even one of the same name, so the entries under a repeated
    // section are not reached.
    while (end < lines_.size() && Parse(lines_[end].text).kind != ParsedLine::Header)
      ++end;
    return SectionSpan{i, end};
  }
  return std::nullopt;
}

std::string IniFile::NewLineEnd() const {
  // The first line end found decides for new lines, even in a file that mixes several kinds.
  for (const Line& line : lines_)
    if (!line.end.empty())
      return line.end;
  return WithNativeLineEnds("\n"); // a file without line ends gets the system's
}

// An entry "key=" gives an empty string, while an absent key or section gives nothing, so callers
// can tell them apart.
std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
  const std::optional<SectionSpan> span = FindSection(section);
  if (!span)
    return std::nullopt;
  for (size_t i = span->header + 1; i < span->end; ++i) {
    const ParsedLine line = Parse(lines_[i].text);
    if (IsEntry(line, key))
      return std::string(line.value);
  }
  return std::nullopt;
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  const std::optional<SectionSpan> span = FindSection(section);
  if (!span) {
    std::string header(1, '[');
    header.append(section).push_back(']');
    // The index is read afresh for each Insert, so the entry lands after the header just added.
    Insert(lines_.size(), std::move(header));
    Insert(lines_.size(), std::string(key) + "=" + std::string(value));
    return;
  }
  // Moves past each entry seen, so a new key goes before trailing blank lines or comments: with
  // "[s]", "a=1", "" and "[t]" it ends at 2, right after "a=1".
  size_t insertAt = span->header + 1; // after the section's last entry
  for (size_t i = span->header + 1; i < span->end; ++i) {
    const ParsedLine line = Parse(lines_[i].text);
    if (IsEntry(line, key)) {
      // Keeps the key's spelling in the file but drops the spaces around it: "  Key = 1" set to 2
      // becomes "Key=2". The new string is complete before the assignment overwrites the text that
      // line.name points into.
      lines_[i].text = std::string(line.name) + "=" + std::string(value);
      return;
    }
    if (line.kind == ParsedLine::Entry)
      insertAt = i + 1;
  }
  Insert(insertAt, std::string(key) + "=" + std::string(value));
}

void IniFile::Insert(size_t index, std::string text) {
  const std::string end = NewLineEnd();
  // Without this, a line appended to a file lacking a final line end would run on from the last
  // one: "a=1" and "b=2" would join as "a=1b=2".
  if (index == lines_.size() && !lines_.empty() && lines_.back().end.empty())
    lines_.back().end = end;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), {std::move(text), end});
}

void IniFile::Remove(std::string_view section, std::string_view key) {
  const std::optional<SectionSpan> span = FindSection(section);
  if (!span)
    return;
  const auto first = lines_.begin() + static_cast<std::ptrdiff_t>(span->header + 1);
  const auto last = lines_.begin() + static_cast<std::ptrdiff_t>(span->end);
  // remove_if keeps the remaining lines in order, and the erase stops at the section's end. The
  // header stays even when no entry is left.
  lines_.erase(
      std::remove_if(first, last, [&](const Line& line) { return IsEntry(Parse(line.text), key); }),
      last);
}

std::string IniFile::Text() const {
  std::string text;
  for (const Line& line : lines_)
    text += line.text + line.end;
  return text;
}

std::optional<std::string> IniFile::FileBytes() const {
  const std::string text = Text();
  switch (encoding_) {
  case Encoding::Plain:
    return text;
  case Encoding::Utf8Bom:
    return std::string(kUtf8Bom) + text;
  case Encoding::Utf16Le:
  case Encoding::Utf16Be: {
    const bool bigEndian = encoding_ == Encoding::Utf16Be;
    const std::optional<std::string> units = Utf16FromUtf8(text, bigEndian);
    if (!units)
      return std::nullopt;
    return std::string(bigEndian ? kUtf16BeBom : kUtf16LeBom) + *units;
  }
  }
  return std::nullopt;
}

// Every check that can refuse comes before the write, so a refused save leaves the existing file
// as it was.
Status IniFile::Save() const {
  if (!loadError_.empty())
    return Failure{loadError_ + "; it was not overwritten"};
  const std::optional<std::string> bytes = FileBytes();
  if (!bytes)
    return Failure{"settings file " + path_ +
                   " is UTF-16 and a value to be written is not UTF-8 text;"
                   " it was not changed"};
  const Result<fs::path> target = WriteTarget(path_);
  if (!target)
    return Failure{target.Error()};
  std::error_code code;
  // The folder is that of the resolved target, which may differ from that of path_. A bare file
  // name has no parent, and code then stays clear.
  if (target->has_parent_path())
    fs::create_directories(target->parent_path(), code);
  if (code)
    return Failure{"cannot create the folder of settings file " + path_ + ": " + code.message()};
  if (Status refused = CheckReplaceable(*target, path_); !refused)
    return refused;
  return WriteFileAtomically(Utf8FromPath(*target), *bytes, "settings file " + path_);
}

} // namespace orvalis
