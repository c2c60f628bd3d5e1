/*
 * Gathers the Wine prefixes that several launchers leave on a machine. Launcher files are scanned
 * as text by two narrow parsers, one for YAML lines and one for JSON tokens, which pick out prefix
 * values without checking the rest of the syntax. WinePrefixes joins these with environment
 * variables, fixed folders and the Steam libraries, and passes each candidate through one check
 * that it is a prefix not yet listed. The sources are visited in a fixed order, which is also the
 * order of the result.
 */
#include "WinePrefixes.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "platform/Files.h"
#include "platform/Text.h"

namespace orvalis {

namespace {

std::string_view Trim(std::string_view text) {
  return Trimmed(text, " \t\r");
}

// Keeps the slash: "~/Games" with home "/home/u" becomes "/home/u/Games". Other forms, such as
// "~name/x", and any path when home is empty stay unchanged.
std::string ExpandHome(std::string path, const std::string& home) {
  if (path.rfind("~/", 0) == 0 && !home.empty())
    path = home + path.substr(1);
  return path;
}

// The next token of JSON text: a decoded string (isString), or one other character.
class JsonScanner {
public:
  explicit JsonScanner(std::string_view text) : text_(text) {}

  // False means the end of the text. Outside strings each character is its own token, so true
  // arrives as four; the caller looks only for strings and colons, so that is enough.
  bool Next(std::string& token, bool& isString) {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\r' || text_[pos_] == '\n'))
      ++pos_;
    if (pos_ >= text_.size())
      return false;
    token.clear();
    isString = text_[pos_] == '"';
    if (!isString) {
      token = text_[pos_++];
      return true;
    }
    ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      const char c = text_[pos_++];
      if (c != '\\' || pos_ >= text_.size()) {
        token += c;
        continue;
      }
      const char e = text_[pos_++];
      switch (e) {
      case 'b':
        token += '\b';
        break;
      case 'f':
        token += '\f';
        break;
      case 'n':
        token += '\n';
        break;
      case 'r':
        token += '\r';
        break;
      case 't':
        token += '\t';
        break;
      case 'u': {
        uint32_t code = Hex4();
        if (code >= 0xD800 && code < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
          pos_ += 2;
          const uint32_t low = Hex4();
          code = low >= 0xDC00 && low < 0xE000 ? 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00)
                                               : 0xFFFD;
        }
        // A surrogate left alone has no valid UTF-8 form, so it is replaced as well.
        AppendUtf8(token, code >= 0xD800 && code < 0xE000 ? 0xFFFD : code);
        break;
      }
      default:
        token += e;
      }
    }
    if (pos_ < text_.size())
      ++pos_;
    return true;
  }

private:
  // Four hex digits; a shorter or broken run gives the replacement character.
  uint32_t Hex4() {
    uint32_t code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = pos_ < text_.size() ? text_[pos_] : '\0';
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0)
        return 0xFFFD;
      code = code * 16 + static_cast<uint32_t>(digit);
      ++pos_;
    }
    return code;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

} // namespace

std::vector<std::string> ParseLutrisPrefixes(std::string_view yml, const std::string& home) {
  std::vector<std::string> prefixes;
  size_t lineStart = 0;
  while (lineStart < yml.size()) {
    size_t lineEnd = yml.find('\n', lineStart);
    if (lineEnd == std::string_view::npos)
      lineEnd = yml.size();
    const std::string_view line = Trim(yml.substr(lineStart, lineEnd - lineStart));
    // For a last line without a newline this goes one past the end, which stops the loop.
    lineStart = lineEnd + 1;
    // The line is already trimmed, so the key matches at any indentation, whatever section it
    // stands in.
    if (line.substr(0, 7) != "prefix:")
      continue;
    std::string_view value = Trim(line.substr(7));
    // A quoted value ends at the next quote of the same kind, with no escapes decoded; a line
    // without that closing quote is skipped.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'')) {
      const size_t close = value.find(value[0], 1);
      if (close == std::string_view::npos)
        continue;
      value = value.substr(1, close - 1);
    } else {
      // A # starts a comment only after a space: "/a/b # note" gives "/a/b", while "/a/b#1" stays
      // whole. Without a comment, find gives npos and substr takes everything.
      value = Trim(value.substr(0, value.find(" #")));
    }
    if (!value.empty())
      prefixes.push_back(ExpandHome(std::string(value), home));
  }
  return prefixes;
}

std::vector<std::string> ParseHeroicWinePrefixes(std::string_view json) {
  std::vector<std::string> prefixes;
  JsonScanner scanner(json);
  // The last three tokens: a "winePrefix" string, a colon, then the value.
  std::string token;
  bool isString = false;
  // Counts how much of the pattern has been seen: 1 after the key, 2 after its colon. A string
  // arriving at 2 is the value; anything else there, such as null, drops the match, and the key is
  // found at any nesting depth.
  int matched = 0;
  while (scanner.Next(token, isString)) {
    if (matched == 2 && isString)
      prefixes.push_back(token);
    if (matched == 1 && !isString && token == ":")
      matched = 2;
    else
      matched = isString && token == "winePrefix" ? 1 : 0;
  }
  return prefixes;
}

std::vector<std::string> WinePrefixes(const DetectionContext& context,
                                      const std::vector<std::string>& steamLibraries,
                                      PathLookup& files) {
  namespace fs = std::filesystem;
  const std::string home = HomeFolder(context.Env);
  const std::string configHome = ConfigHome(context.Env);
  const std::string dataHome = DataHome(context.Env);
  const std::string& root = context.Root;

  std::vector<std::string> prefixes;
  std::vector<fs::path> seen;
  // Takes a real path; keeps it when it is a prefix not seen before.
  auto add = [&](const std::string& path) {
    std::error_code error;
    if (path.empty() || (!fs::exists(PathFromUtf8(path + "/system.reg"), error) &&
                         !fs::is_directory(PathFromUtf8(path + "/drive_c"), error)))
      return;
    // Compares resolved paths, so a prefix reached through a link is listed once, under the path
    // that came first.
    const fs::path real = fs::canonical(PathFromUtf8(path), error);
    if (error || std::find(seen.begin(), seen.end(), real) != seen.end())
      return;
    seen.push_back(real);
    prefixes.push_back(path);
  };
  // For absolute paths from the environment or a launcher file. Steam libraries have been through
  // UnderRoot already, so their sub-folders go to add directly; addEach likewise expects a folder
  // already below the root, while addNamed applies the root itself.
  auto addAbsolute = [&](const std::string& absolute) { add(UnderRoot(root, absolute)); };
  // Every folder in a folder, as a prefix, or its `inner` sub-folder.
  auto addEach = [&](const std::string& folder, const std::string& inner = {}) {
    for (const std::string& name : SubFolderNames(folder))
      add(folder + "/" + name + inner);
  };
  // The prefixes named in the launcher files (of the given ending) of a folder.
  auto addNamed = [&](const std::string& absoluteFolder, const std::string& ending, auto parse) {
    const std::string folder = UnderRoot(root, absoluteFolder);
    std::vector<std::string> names;
    std::error_code error;
    // The error-code forms keep a missing or unreadable folder from throwing; the loop then ends
    // with the names read so far. The limit counts matching names, not all entries.
    for (fs::directory_iterator it(PathFromUtf8(folder), error), end;
         !error && it != end && names.size() < kMaxListed; it.increment(error)) {
      const std::string name = Utf8FromPath(it->path().filename());
      if (name.size() > ending.size() && name.ends_with(ending))
        names.push_back(name);
    }
    // Directory order is unspecified, so sorting makes the order of the prefixes repeatable.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
      for (const std::string& prefix :
           parse(ReadSmallFile(folder + "/" + name, kMaxLauncherFileBytes)))
        addAbsolute(ExpandHome(prefix, home));
  };
  auto lutris = [&](std::string_view text) { return ParseLutrisPrefixes(text, home); };
  auto heroic = [](std::string_view text) { return ParseHeroicWinePrefixes(text); };

  addAbsolute(Variable(context.Env, "WINEPREFIX"));
  if (!home.empty())
    addAbsolute(home + "/.wine");
  // Proton keeps one folder for each game, with the prefix inside it:
  // steamapps/compatdata/<id>/pfx.
  for (const std::string& library : steamLibraries)
    if (const std::optional<std::string> compat =
            files.FindFolder(library, {"steamapps", "compatdata"}))
      addEach(*compat, "/pfx");
  // Any sub-folder may be proposed here, since add drops those without system.reg or drive_c.
  if (!home.empty())
    addEach(UnderRoot(root, home + "/Games"));
  if (!configHome.empty())
    addNamed(configHome + "/lutris/games", ".yml", lutris);
  if (!dataHome.empty())
    addNamed(dataHome + "/lutris/games", ".yml", lutris);
  if (!home.empty()) {
    addEach(UnderRoot(root, home + "/Games/Heroic/Prefixes"));
    // Prefixes may lie one level deeper, in "default", and addEach does not descend by itself.
    addEach(UnderRoot(root, home + "/Games/Heroic/Prefixes/default"));
  }
  if (!configHome.empty())
    addNamed(configHome + "/heroic/GamesConfig", ".json", heroic);
  if (!home.empty())
    addNamed(home + "/.var/app/com.heroicgameslauncher.hgl/config/heroic/GamesConfig", ".json",
             heroic);
  if (!dataHome.empty())
    addEach(UnderRoot(root, dataHome + "/bottles/bottles"));
  if (!home.empty())
    addEach(UnderRoot(root, home + "/.var/app/com.usebottles.bottles/data/bottles/bottles"));
  return prefixes;
}

} // namespace orvalis
