#include "WineRegistry.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace orvalis {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Reads up to maxDigits digits of the given base from text at pos.
uint32_t ReadNumber(std::string_view text, size_t& pos, int base, int maxDigits) {
  uint32_t value = 0;
  for (int i = 0; i < maxDigits && pos < text.size(); ++i) {
    const int digit = HexDigit(text[pos]);
    if (digit < 0 || digit >= base)
      break;
    value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
    ++pos;
  }
  return value;
}

// Decodes escaped text from pos up to the first unescaped `end`; pos is left after it.
// Returns nothing when the line holds no such end.
[[nodiscard]] std::optional<std::string> Unescape(std::string_view text, size_t& pos, char end) {
  std::string out;
  while (pos < text.size()) {
    const char c = text[pos++];
    if (c == end)
      return out;
    if (c != '\\' || pos == text.size()) {
      out += c;
      continue;
    }
    const char e = text[pos++];
    switch (e) {
    case 'n':
      out += '\n';
      break;
    case 'r':
      out += '\r';
      break;
    case 't':
      out += '\t';
      break;
    case 'a':
      out += '\a';
      break;
    case 'b':
      out += '\b';
      break;
    case 'e':
      out += '\x1b';
      break;
    case 'f':
      out += '\f';
      break;
    case 'v':
      out += '\v';
      break;
    case 'x': {
      const size_t start = pos;
      uint32_t code = ReadNumber(text, pos, 16, 4);
      if (pos == start) {
        out += 'x';
        break;
      }
      // A UTF-16 pair written as two escapes makes one character.
      if (code >= 0xD800 && code < 0xDC00 && text.substr(pos, 2) == "\\x") {
        size_t next = pos + 2;
        const uint32_t low = ReadNumber(text, next, 16, 4);
        if (low >= 0xDC00 && low < 0xE000) {
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          pos = next;
        }
      }
      AppendUtf8(out, code >= 0xD800 && code < 0xE000 ? 0xFFFD : code);
      break;
    }
    default:
      if (e >= '0' && e <= '7') {
        --pos;
        AppendUtf8(out, ReadNumber(text, pos, 8, 3));
      } else {
        out += e;
      }
    }
  }
  return std::nullopt;
}

// Key names compare as Wine orders them: letter case aside (ASCII), shorter first when one
// name starts the other.
int CompareNames(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
    const auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (x != y)
      return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Compares two key paths in the order in which Wine writes its keys: name by name, a key
// before its subkeys. The names of `a` are separated by `separator` backslashes (two in
// the file's escaped text, one in decoded text), those of `b` by one.
int CompareKeys(std::string_view a, size_t separator, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  for (;;) {
    const size_t endA = std::min(a.find('\\', i), a.size());
    const size_t endB = std::min(b.find('\\', j), b.size());
    if (const int order = CompareNames(a.substr(i, endA - i), b.substr(j, endB - j)))
      return order;
    const bool lastA = endA == a.size();
    const bool lastB = endB == b.size();
    if (lastA || lastB)
      return lastA == lastB ? 0 : (lastA ? -1 : 1);
    i = endA + separator;
    j = endB + 1;
  }
}

// Where a character of a key name ranks in that order: the name's end first, then the
// backslash between names, then the characters by their upper case.
int Rank(char c) {
  return c == '\\' ? 1 : static_cast<unsigned char>(AsciiUpper(c)) + 2;
}

// Where two texts first differ byte for byte, from `start` on, eight bytes at a time.
size_t FirstDifference(std::string_view a, std::string_view b, size_t start) {
  const size_t end = std::min(a.size(), b.size());
  size_t i = start;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= end; i += 8) {
      uint64_t x = 0;
      uint64_t y = 0;
      std::memcpy(&x, a.data() + i, 8);
      std::memcpy(&y, b.data() + i, 8);
      if (x != y)
        return i + static_cast<size_t>(std::countr_zero(x ^ y)) / 8;
    }
  }
  while (i < end && a[i] == b[i])
    ++i;
  return i;
}

// Compares the key name at the start of `raw` (a key line after its '[', as written) with
// a wanted key written the same way (doubled backslashes between names), in the order of
// CompareKeys, from `start` on, where both are known to agree so far; `mismatch` is set
// to where they first differ. Nothing when the name holds an escape other than the
// doubled backslash or its line has no ']': then the name has to be decoded first.
[[nodiscard]] std::optional<int> CompareWritten(std::string_view raw, std::string_view wanted,
                                                size_t start, size_t& mismatch) {
  // Bytes that are equal rank equal; the walk below settles the rest (letter case, the
  // name's end, escapes), from the first byte that differs, or from `start` again when that
  // is a backslash, whose pairs the walk must see from their first half.
  const size_t differs = FirstDifference(raw, wanted, start);
  const bool atBackslash = (differs < raw.size() && raw[differs] == '\\') ||
                           (differs < wanted.size() && wanted[differs] == '\\');
  for (size_t i = atBackslash ? start : differs; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\n' || (c == '\\' && (i + 1 >= raw.size() || raw[i + 1] != '\\')))
      return std::nullopt;
    const int a = c == ']' ? 0 : Rank(c);
    const int b = i < wanted.size() ? Rank(wanted[i]) : 0;
    mismatch = i;
    if (a != b)
      return a < b ? -1 : 1;
    if (a == 0)
      return 0;
    if (a == 1)
      ++i; // both at a doubled backslash
  }
  return std::nullopt;
}

std::string Written(const std::string& key) {
  std::string written;
  for (const char c : key) {
    written += c;
    if (c == '\\')
      written += c;
  }
  return written;
}

} // namespace

// Reads registry text line by line. Between the keys that are wanted only key lines
// matter, so it jumps from one to the next. In a file whose keys are sorted, as Wine
// writes them, nothing can be wanted after a key line that sorts after every wanted key,
// and it can stop there.
class WineRegistry::Scanner {
public:
  // With stopWhenPast it stops at the first key line that sorts after every wanted key.
  Scanner(const std::vector<std::string>& wantedKeys, WineRegistry& registry, bool stopWhenPast)
      : registry_(registry), stopWhenPast_(stopWhenPast) {
    for (const std::string& key : wantedKeys)
      wanted_.push_back({&key, Written(key), 0});
    std::sort(wanted_.begin(), wanted_.end(),
              [](const Wanted& a, const Wanted& b) { return CompareKeys(*a.key, 1, *b.key) < 0; });
    for (size_t k = 1; k < wanted_.size(); ++k) {
      const std::string& a = wanted_[k - 1].written;
      const std::string& b = wanted_[k].written;
      size_t& common = wanted_[k].common;
      while (common < a.size() && common < b.size() &&
             AsciiUpper(a[common]) == AsciiUpper(b[common]))
        ++common;
    }
  }

  // Takes whole lines; false once nothing after them can be wanted.
  bool Feed(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
      if (seenKey_ && !key_) {
        const void* found = std::memchr(text.data() + pos, '[', text.size() - pos);
        if (!found)
          return true;
        const size_t at = static_cast<size_t>(static_cast<const char*>(found) - text.data());
        pos = at + 1;
        if (at > 0 && text[at - 1] != '\n')
          continue;
        pos = at;
      }
      if (text[pos] == '[') {
        if (!KeyLine(text, pos) && stopWhenPast_) {
          stoppedAt_ = pos;
          return false;
        }
        // Unless the key is wanted, the jump to the next key line starts right here.
        if (!key_) {
          ++pos;
          continue;
        }
      }
      size_t lineEnd = text.find('\n', pos);
      if (lineEnd == std::string_view::npos)
        lineEnd = text.size();
      std::string_view line = text.substr(pos, lineEnd - pos);
      pos = lineEnd + 1;
      if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
      if (line.empty() || line[0] == '[')
        continue;
      if (!seenKey_ && line == "#arch=win64")
        registry_.is64Bit_ = true;
      else if (key_ && (line[0] == '"' || line[0] == '@'))
        ValueLine(line);
    }
    return true;
  }

  // Where in the text of the last Feed the key line lies that ended the reading.
  size_t StoppedAt() const { return stoppedAt_; }

private:
  struct Wanted {
    const std::string* key;
    std::string written; // as a key line writes it
    size_t common;       // how far it agrees with the wanted key before it, letter case aside
  };

  // Picks the wanted key of the key line at `at`, if any; false when the line sorts after
  // them all. Wanted keys come in order, each compared from where it differs from the one
  // before, so most lines are settled after a few characters.
  bool KeyLine(std::string_view text, size_t at) {
    seenKey_ = true;
    key_ = nullptr;
    const std::string_view raw = text.substr(at + 1);
    std::optional<std::string> decoded;
    size_t agreed = 0; // how far the line agrees with the wanted key compared last
    for (const Wanted& wanted : wanted_) {
      std::optional<int> order;
      if (!decoded) {
        size_t mismatch = 0;
        order = CompareWritten(raw, wanted.written, std::min(agreed, wanted.common), mismatch);
        agreed = mismatch;
      }
      if (!order) {
        if (!decoded && !(decoded = Decode(text, at)))
          return true;
        order = CompareKeys(*decoded, 1, *wanted.key);
      }
      if (*order == 0)
        key_ = wanted.key;
      if (*order <= 0)
        return true;
    }
    return false;
  }

  // The decoded name of the key line at `at`; nothing when it has no ']'.
  [[nodiscard]] static std::optional<std::string> Decode(std::string_view text, size_t at) {
    std::string_view line = text.substr(at, text.find('\n', at) - at);
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    size_t pos = 1;
    return Unescape(line, pos, ']');
  }

  void ValueLine(std::string_view line) {
    size_t pos = 1;
    std::string name;
    if (line[0] == '"') {
      std::optional<std::string> quoted = Unescape(line, pos, '"');
      if (!quoted)
        return;
      name = std::move(*quoted);
    }
    const std::string_view rest = line.substr(pos);
    if (rest.substr(0, 2) == "=\"")
      pos = 2;
    else if (rest.substr(0, 9) == "=str(2):\"")
      pos = 9;
    else
      return;
    std::optional<std::string> data = Unescape(rest, pos, '"');
    if (data)
      registry_.entries_.push_back({*key_, std::move(name), std::move(*data)});
  }

  WineRegistry& registry_;
  bool stopWhenPast_;
  size_t stoppedAt_ = 0;
  std::vector<Wanted> wanted_;       // in the order Wine writes keys
  const std::string* key_ = nullptr; // the wanted key whose values follow, if any
  bool seenKey_ = false;
};

WineRegistry WineRegistry::Parse(std::string_view text,
                                 const std::vector<std::string>& wantedKeys) {
  WineRegistry registry;
  Scanner(wantedKeys, registry, false).Feed(text);
  return registry;
}

// A registry file read by position, for a search by key that needs only a few pieces of it.
class WineRegistry::File {
public:
  File(std::ifstream& stream, uint64_t size) : stream_(stream), size_(size) {}

  uint64_t Size() const { return size_; }

  // Feeds the scanner the lines from `offset` (a line start) on, until it stops or the file
  // ends; returns the offset of the key line that stopped it, or the file's size.
  uint64_t Scan(uint64_t offset, Scanner& scanner) {
    std::vector<char> buffer(16 * 1024);
    size_t held = 0; // bytes of a line not yet ended, at the buffer's start
    for (uint64_t base = offset;;) {
      if (held == buffer.size())
        buffer.resize(buffer.size() * 2); // one line longer than the buffer
      const size_t got = ReadAt(base + held, buffer.data() + held, buffer.size() - held);
      const std::string_view text(buffer.data(), held + got);
      if (got == 0) // the end, after a last line without its line end
        return scanner.Feed(text) ? size_ : base + scanner.StoppedAt();
      const size_t lastEnd = text.rfind('\n');
      if (lastEnd == std::string_view::npos) {
        held = text.size();
        continue;
      }
      if (!scanner.Feed(text.substr(0, lastEnd + 1)))
        return base + scanner.StoppedAt();
      held = text.size() - lastEnd - 1;
      std::memmove(buffer.data(), buffer.data() + lastEnd + 1, held);
      base += lastEnd + 1;
    }
  }

  struct KeyLineAt {
    uint64_t offset;
    std::string name; // decoded
  };

  // The first key line that starts at or after `offset`; nothing when there is none.
  [[nodiscard]] std::optional<KeyLineAt> KeyAt(uint64_t offset) {
    char block[4096];
    for (uint64_t pos = offset; pos < size_;) {
      // One byte before, to see whether `pos` starts a line.
      const uint64_t from = pos == 0 ? 0 : pos - 1;
      const size_t got = ReadAt(from, block, sizeof block);
      if (from + got <= pos) // the file has become shorter
        return std::nullopt;
      for (size_t i = static_cast<size_t>(pos - from); i < got; ++i) {
        if (block[i] != '[' || (from + i > 0 && (i == 0 || block[i - 1] != '\n')))
          continue;
        if (std::optional<std::string> name = NameAt(from + i))
          return KeyLineAt{from + i, std::move(*name)};
      }
      pos = from + got;
    }
    return std::nullopt;
  }

  // The name of the last key line, when it lies in the file's last 64 KiB.
  [[nodiscard]] std::optional<std::string> LastKey() {
    std::vector<char> tail(std::min<uint64_t>(size_, 64 * 1024));
    const uint64_t from = size_ - tail.size();
    const size_t got = ReadAt(from, tail.data(), tail.size());
    for (size_t i = got; i-- > 0;)
      if (tail[i] == '[' && (from + i == 0 || (i > 0 && tail[i - 1] == '\n')))
        return NameAt(from + i);
    return std::nullopt;
  }

private:
  size_t ReadAt(uint64_t offset, char* out, size_t count) {
    if (offset >= size_)
      return 0;
    stream_.clear();
    stream_.seekg(static_cast<std::streamoff>(offset));
    stream_.read(out, static_cast<std::streamsize>(std::min<uint64_t>(count, size_ - offset)));
    return static_cast<size_t>(stream_.gcount());
  }

  // The decoded name of the key line at `offset`; nothing when it has no ']' within its
  // first 64 KiB.
  [[nodiscard]] std::optional<std::string> NameAt(uint64_t offset) {
    std::string line;
    for (size_t want = 256;; want *= 2) {
      line.resize(std::min<uint64_t>(want, size_ - offset));
      line.resize(ReadAt(offset, line.data(), line.size()));
      const size_t end = line.find('\n');
      if (end != std::string::npos) {
        line.resize(end);
        break;
      }
      if (line.size() < want || want >= 64 * 1024)
        break;
    }
    size_t pos = 1;
    return Unescape(line, pos, ']');
  }

  std::ifstream& stream_;
  uint64_t size_;
};

namespace {

// Below this size a file is read whole; above it the wanted keys are looked up by bisection.
constexpr uint64_t kBisectFrom = 256 * 1024;
// A bisection ends when the span that can hold the key is this small; the span is read.
constexpr uint64_t kScanSpan = 32 * 1024;

} // namespace

WineRegistry WineRegistry::Read(const std::string& path,
                                const std::vector<std::string>& wantedKeys) {
  WineRegistry registry;
  const std::filesystem::path name = PathFromUtf8(path);
  std::error_code error;
  if (!std::filesystem::is_regular_file(name, error))
    return registry;
  const uintmax_t size = std::filesystem::file_size(name, error);
  if (error || size > kMaxBytes)
    return registry;
  std::ifstream stream;
  stream.rdbuf()->pubsetbuf(nullptr, 0); // each read takes only the bytes it asks for
  stream.open(name, std::ios::binary);
  if (!stream)
    return registry;
  File file(stream, size);
  if (file.Size() < kBisectFrom || !registry.Bisect(file, wantedKeys)) {
    registry = WineRegistry();
    Scanner scanner(wantedKeys, registry, false);
    file.Scan(0, scanner);
  }
  return registry;
}

// Looks each wanted key up by bisection over the key lines, which Wine writes sorted, then
// reads the span where it lies. The key lines met on the way must come in order (and
// before the file's last one); false when they do not, and the file is then read whole.
bool WineRegistry::Bisect(File& file, const std::vector<std::string>& wantedKeys) {
  const std::vector<std::string> none;
  Scanner head(none, *this, true); // the #arch line, up to the first key line
  uint64_t low = file.Scan(0, head);
  std::optional<std::string> lowName;
  const std::optional<std::string> last = file.LastKey();
  std::vector<const std::string*> wanted;
  for (const std::string& key : wantedKeys)
    wanted.push_back(&key);
  std::sort(wanted.begin(), wanted.end(),
            [](const std::string* a, const std::string* b) { return CompareKeys(*a, 1, *b) < 0; });
  for (const std::string* key : wanted) {
    uint64_t high = file.Size();
    while (high - low > kScanSpan) {
      const uint64_t middle = low + (high - low) / 2;
      std::optional<File::KeyLineAt> line = file.KeyAt(middle);
      if (!line || line->offset >= high) {
        high = middle;
        continue;
      }
      if ((lowName && CompareKeys(line->name, 1, *lowName) < 0) ||
          (last && CompareKeys(line->name, 1, *last) > 0))
        return false;
      if (CompareKeys(line->name, 1, *key) < 0) {
        low = line->offset;
        lowName = std::move(line->name);
      } else {
        high = line->offset;
      }
    }
    const std::vector<std::string> one = {*key};
    Scanner scanner(one, *this, true);
    low = file.Scan(low, scanner);
    lowName = *key;
  }
  return true;
}

std::optional<std::string> WineRegistry::Value(std::string_view key, std::string_view name) const {
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
    if (SameIgnoringCase(it->key, key) && SameIgnoringCase(it->name, name))
      return it->data;
  return std::nullopt;
}

} // namespace orvalis
