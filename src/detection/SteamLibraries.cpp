/*
 * Finds the Steam libraries on a machine by reading the libraryfolders.vdf of each Steam folder.
 * VdfReader cuts the text into tokens, and ParseLibraryFolders follows them with just a brace
 * depth and a pending key, so no tree is built. SteamLibraries feeds both the Steam folders and
 * the parsed paths through one check that drops missing folders and repeats. Malformed text ends
 * or skews the parse without an error, and the paths gathered so far are still returned.
 */
#include "SteamLibraries.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "detection/FctsStr.h"
#include "platform/Files.h"

namespace orvalis {

namespace {

// Nesting deeper than any real file is cut off, however the text goes on.
constexpr int kMaxDepth = 32;

struct VdfToken {
  enum Kind { Text, Open, Close, End } kind = End;
  std::string text;
};

// The tokens of Valve's KeyValues text: quoted or bare strings, braces, // comments.
class VdfReader {
public:
  explicit VdfReader(std::string_view text) : text_(text) {}

  VdfToken Next() {
    for (;;) {
      while (pos_ < text_.size() && IsSpace(text_[pos_]))
        ++pos_;
      if (text_.substr(pos_, 2) != "//")
        break;
      // A comment on the last line may have no newline; find then gives npos, and the clamp to the
      // text's size keeps the next substr from throwing.
      pos_ = std::min(text_.find('\n', pos_), text_.size());
    }
    if (pos_ >= text_.size())
      return {};
    const char c = text_[pos_];
    if (c == '{' || c == '}') {
      ++pos_;
      return {c == '{' ? VdfToken::Open : VdfToken::Close, {}};
    }
    if (c == '"')
      return {VdfToken::Text, Quoted()};
    const size_t start = pos_;
    // At least one character is consumed, since spaces, quotes and braces were handled above. A
    // bare word also ends at a quote or brace, so path{ gives the text "path" and then Open.
    while (pos_ < text_.size() && !IsSpace(text_[pos_]) && text_[pos_] != '"' &&
           text_[pos_] != '{' && text_[pos_] != '}')
      ++pos_;
    return {VdfToken::Text, std::string(text_.substr(start, pos_ - start))};
  }

private:
  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  // Expects pos_ on the opening quote. An unclosed string runs to the end of the text, and a
  // backslash that is the very last character is kept as it is.
  std::string Quoted() {
    std::string out;
    ++pos_;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      char c = text_[pos_++];
      if (c == '\\' && pos_ < text_.size()) {
        const char e = text_[pos_++];
        c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
      }
      out += c;
    }
    if (pos_ < text_.size())
      ++pos_; // the closing quote
    return out;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

bool IsNumber(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::vector<std::string> ParseLibraryFolders(std::string_view vdf) {
  std::vector<std::string> paths;
  VdfReader reader(vdf);
  int depth = 0;
  std::optional<std::string> key; // a key waiting for its value
  std::string entry;              // the key of the depth-1 object we are in
  for (VdfToken token = reader.Next(); token.kind != VdfToken::End; token = reader.Next()) {
    switch (token.kind) {
    case VdfToken::Open:
      if (++depth > kMaxDepth)
        return paths;
      // The object opened at depth 2 is named by the key before it, such as "1" { ... }. Deeper
      // objects leave entry alone, so it is still right once they close.
      if (depth == 2)
        entry = key.value_or(std::string());
      key.reset();
      break;
    case VdfToken::Close:
      if (depth == 0)
        return paths;
      --depth;
      key.reset();
      break;
    case VdfToken::Text:
      if (!key) {
        key = std::move(token.text);
        break;
      }
      // With "1" "/mnt/games" at depth 1 the value itself is a library; with "1" { "path"
      // "/mnt/games" } it is found at depth 2. Numeric keys at depth 3 match neither case.
      if ((depth == 1 && IsNumber(*key)) ||
          (depth == 2 && IsNumber(entry) && SameIgnoringCase(*key, "path")))
        paths.push_back(std::move(token.text));
      key.reset();
      break;
    case VdfToken::End:
      break;
    }
  }
  return paths;
}

std::vector<std::string> SteamLibraries(const DetectionContext& context, PathLookup& files) {
  const std::string home = HomeFolder(context.Env);
  const std::string dataHome = DataHome(context.Env);
  std::vector<std::string> steamFolders;
  if (!home.empty())
    steamFolders.push_back(home + "/.steam/steam");
  if (!dataHome.empty())
    steamFolders.push_back(dataHome + "/Steam");
  if (!home.empty())
    steamFolders.push_back(home + "/.var/app/com.valvesoftware.Steam/.local/share/Steam");

  std::vector<std::string> libraries;
  std::vector<std::filesystem::path> seen;
  // Tells whether the folder exists, not whether it was added: a repeat also gives true, so its
  // libraryfolders.vdf is still read.
  auto add = [&](const std::string& absolute) {
    const std::string path = UnderRoot(context.Root, absolute);
    std::error_code error;
    if (path.empty() || !std::filesystem::is_directory(PathFromUtf8(path), error))
      return false;
    // Symbolic links are resolved for the comparison, so ~/.steam/steam linking to another Steam
    // folder counts once. The list keeps the path as it was first reached.
    const std::filesystem::path real = std::filesystem::canonical(PathFromUtf8(path), error);
    if (error || std::find(seen.begin(), seen.end(), real) != seen.end())
      return true;
    seen.push_back(real);
    libraries.push_back(path);
    return true;
  };
  for (const std::string& steam : steamFolders) {
    if (!add(steam))
      continue;
    const std::optional<std::string> vdf =
        files.FindFile(UnderRoot(context.Root, steam), {"steamapps", "libraryfolders.vdf"});
    if (!vdf)
      continue;
    for (const std::string& library : ParseLibraryFolders(ReadSmallFile(*vdf, kMaxVdfBytes)))
      add(library);
  }
  return libraries;
}

} // namespace orvalis
