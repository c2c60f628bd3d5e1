#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvalis {

struct Mount {
  std::string device;
  std::string mountPoint;
  std::string type;
};

// The mounted file systems listed in a mount table (/proc/self/mounts, fstab format), in
// the table's order. The kernel writes space, tab, newline and backslash in a field as
// octal escapes (\040); they are decoded. Lines with fewer than three fields are skipped.
constexpr size_t kMaxMountTableBytes = 4u << 20;
std::vector<Mount> ParseMountTable(std::string_view text);

} // namespace orvalis
