#pragma once

// uUtils: the helpers of the data-folder search: where it looks (DetectionContext), the
// probe of a candidate folder, folder listings and small files.

#include <optional>
#include <string>
#include <vector>

#include "platform/PathLookup.h"
#include "platform/SpecialFolders.h"

namespace orvalis {

// Where detection looks: every absolute path it meets (the environment's folders, paths
// named in launcher files, link targets, mount points) is taken below Root, so that tests
// can build a whole fake system in a temporary folder. Programs pass "/".
struct DetectionContext {
  std::string Root = "/";
  Environment Env;
  std::string MountTable = "/proc/self/mounts";
};

// The file whose presence marks a candidate folder as the game's data folder.
extern const std::vector<std::string> kProbeFile;

// absolutePath taken below root; empty when the path is not absolute.
std::string UnderRoot(const std::string& root, const std::string& absolutePath);

// base/components... (each name matched without regard to case) when that folder holds
// kProbeFile, as a path ending in '/'.
[[nodiscard]] std::optional<std::string> ProbedFolder(PathLookup& files, const std::string& base,
                                                      const std::vector<std::string>& components);

// The names of the folders in a folder, sorted (names of digits by their number), at most
// kMaxListed of them.
constexpr size_t kMaxListed = 4096;
std::vector<std::string> SubFolderNames(const std::string& folder);

// The text of a file of at most maxBytes; empty when it is missing, unreadable or larger.
std::string ReadSmallFile(const std::string& path, size_t maxBytes);

} // namespace orvalis
