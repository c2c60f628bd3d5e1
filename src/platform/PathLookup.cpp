/*
 * Resolves path components below a base folder against cached directory listings. FindFile and
 * FindFolder both go through Find, which steps down one folder per component and takes the entries
 * of each from Listing. Listing reads the disk for a folder string it does not hold yet and keeps
 * the outcome, an error included, until Clear.
 */
#include "PathLookup.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace orvalis {

bool IsPlainComponent(const std::string& component) {
  if (component.empty() || component == "." || component == "..")
    return false;
  // The explicit length 3 keeps the NUL in the set; without it the literal would end after the
  // backslash.
  return component.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty())
    return name;
  if (folder.back() == '/')
    return folder + name;
  return folder + "/" + name;
}

const PathLookup::Folder& PathLookup::Listing(const std::string& folder) {
  auto found = listings_.find(folder);
  if (found != listings_.end())
    return found->second;
  Folder listing;
  std::error_code& error = listing.error;
  for (std::filesystem::directory_iterator it(PathFromUtf8(folder), error), end;
       !error && it != end; it.increment(error)) {
    // Kept apart from the listing's own error, so an entry that cannot be examined, such as a
    // dangling link, is skipped without ending the loop.
    std::error_code typeError;
    const bool isFolder = it->is_directory(typeError);
    const bool isFile = !isFolder && it->is_regular_file(typeError);
    if (isFolder || isFile)
      listing.entries.push_back({Utf8FromPath(it->path().filename()), isFolder});
  }
  // Map nodes do not move, so the returned reference outlasts later insertions, until Clear.
  return listings_.emplace(folder, std::move(listing)).first->second;
}

std::error_code PathLookup::FolderError(const std::string& folder) {
  return Listing(folder).error;
}

std::optional<std::string> PathLookup::Find(const std::string& base,
                                            const std::vector<std::string>& components,
                                            bool wantFolder) {
  std::string path = base;
  for (size_t i = 0; i < components.size(); ++i) {
    const std::string& wanted = components[i];
    if (!IsPlainComponent(wanted))
      return std::nullopt;
    const bool last = i + 1 == components.size();
    const bool needFolder = !last || wantFolder;
    const Entry* match = nullptr;
    for (const Entry& entry : Listing(path).entries) {
      if (entry.isFolder != needFolder || !SameIgnoringCase(entry.name, wanted))
        continue;
      // With "DATA" listed before "data" and "data" wanted, DATA is held first and then gives way
      // to the exact name.
      if (entry.name == wanted) {
        match = &entry;
        break;
      }
      if (!match)
        match = &entry;
    }
    if (!match)
      return std::nullopt;
    path = JoinPath(path, match->name);
  }
  return path;
}

std::optional<std::string> PathLookup::FindFile(const std::string& base,
                                                const std::vector<std::string>& components) {
  // Find gives back base itself for an empty list, without a look at the disk; FindFolder lets
  // that through.
  if (components.empty())
    return std::nullopt;
  return Find(base, components, false);
}

std::optional<std::string> PathLookup::FindFolder(const std::string& base,
                                                  const std::vector<std::string>& components) {
  return Find(base, components, true);
}

} // namespace orvalis
