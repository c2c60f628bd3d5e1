#include "PathLookup.h"

#include "platform/Text.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace orvalis {

bool IsPlainComponent(const std::string& component) {
  if (component.empty() || component == "." || component == "..")
    return false;
  return component.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty())
    return name;
  if (folder.back() == '/')
    return folder + name;
  return folder + "/" + name;
}

const std::vector<PathLookup::Entry>& PathLookup::Listing(const std::string& folder) {
  auto found = listings_.find(folder);
  if (found != listings_.end())
    return found->second;
  std::vector<Entry> entries;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code typeError;
    const bool isFolder = it->is_directory(typeError);
    const bool isFile = !isFolder && it->is_regular_file(typeError);
    if (isFolder || isFile)
      entries.push_back({it->path().filename().string(), isFolder});
  }
  return listings_.emplace(folder, std::move(entries)).first->second;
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
    for (const Entry& entry : Listing(path)) {
      if (entry.isFolder != needFolder || !SameIgnoringCase(entry.name, wanted))
        continue;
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
  if (components.empty())
    return std::nullopt;
  return Find(base, components, false);
}

std::optional<std::string> PathLookup::FindFolder(const std::string& base,
                                                  const std::vector<std::string>& components) {
  return Find(base, components, true);
}

} // namespace orvalis
