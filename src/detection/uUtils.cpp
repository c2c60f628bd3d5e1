/*
 * Maps paths below a root, tests candidate folders, and lists folders and reads short files for
 * the search. Failure comes back as an empty value, so a caller of ReadSmallFile cannot tell a
 * missing file from an empty one.
 */
#include "uUtils.h"

#include <algorithm>
#include <filesystem>

#include "detection/FctsStr.h"
#include "platform/FileText.h"
#include "platform/Files.h"

namespace orvalis {

const std::vector<std::string> kProbeFile = {"COMM", "COMM_SqueeChirp.wav"};

namespace {

bool AllDigits(const std::string& name) {
  return !name.empty() &&
         std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool NaturalLess(const std::string& a, const std::string& b) {
  // Of two all-digit names the shorter comes first, so "9" sorts before "10", which byte order
  // would reverse.
  if (AllDigits(a) && AllDigits(b) && a.size() != b.size())
    return a.size() < b.size();
  return a < b;
}

} // namespace

std::string UnderRoot(const std::string& root, const std::string& absolutePath) {
  if (absolutePath.empty() || absolutePath[0] != '/')
    return {};
  // Root "/" becomes an empty base, so "/home" stays "/home"; root "/tmp/x/" gives "/tmp/x/home".
  std::string base = root;
  while (!base.empty() && base.back() == '/')
    base.pop_back();
  return base + absolutePath;
}

std::optional<std::string> ProbedFolder(PathLookup& files, const std::string& base,
                                        const std::vector<std::string>& components) {
  const std::optional<std::string> folder = files.FindFolder(base, components);
  if (!folder || !files.FindFile(*folder, kProbeFile))
    return std::nullopt;
  return WithTrailingSlash(*folder);
}

std::vector<std::string> SubFolderNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // The cap counts folders kept, not entries seen, and applies before the sort. An error ends the
  // walk but keeps the names already gathered.
  for (std::filesystem::directory_iterator it(PathFromUtf8(folder), error), end;
       !error && it != end && names.size() < kMaxListed; it.increment(error)) {
    // Kept apart from `error`, so an entry whose type cannot be read is skipped without ending the
    // walk.
    std::error_code typeError;
    if (it->is_directory(typeError))
      names.push_back(Utf8FromPath(it->path().filename()));
  }
  std::sort(names.begin(), names.end(), NaturalLess);
  return names;
}

std::string ReadSmallFile(const std::string& path, size_t maxBytes) {
  FileText file = ReadFileText(path, maxBytes);
  return file.status == ReadStatus::Ok ? std::move(file.text) : std::string();
}

} // namespace orvalis
