#pragma once

#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace orvalis {

// Finds files below a base folder the way the game's Windows installs expect: every
// component is matched without regard to letter case, folder by folder, and an exact-case
// match wins where both exist. Each folder is listed once, on first use, and the listing is
// kept, so repeated lookups of a missing file never touch the disk again.
class PathLookup {
public:
  // Returns the real path of base/components[0]/.../components[n-1], which must be a
  // regular file (or a link to one). Components holding a path separator, a NUL, or
  // naming "." or ".." are refused, so a lookup never leaves base.
  [[nodiscard]] std::optional<std::string> FindFile(const std::string& base,
                                                    const std::vector<std::string>& components);

  // As FindFile, for a folder.
  [[nodiscard]] std::optional<std::string> FindFolder(const std::string& base,
                                                      const std::vector<std::string>& components);

  // Why folder could not be listed (no such folder, access denied, ...); no error when
  // it could. A folder that cannot be listed is taken as empty by the lookups.
  [[nodiscard]] std::error_code FolderError(const std::string& folder);

  // Forgets every listing, for callers that expect the disk to have changed.
  void Clear() { listings_.clear(); }

private:
  struct Entry {
    std::string name;
    bool isFolder = false;
  };
  struct Folder {
    std::vector<Entry> entries;
    std::error_code error;
  };
  const Folder& Listing(const std::string& folder);
  [[nodiscard]] std::optional<std::string>
  Find(const std::string& base, const std::vector<std::string>& components, bool wantFolder);

  std::map<std::string, Folder> listings_;
};

// True when a single path component is safe to join below a folder.
bool IsPlainComponent(const std::string& component);

// Joins a folder and a name with exactly one '/' between them.
std::string JoinPath(const std::string& folder, const std::string& name);

} // namespace orvalis
