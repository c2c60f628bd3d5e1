#pragma once

#include <cstddef>
#include <string>

namespace orvalis {

enum class ReadStatus {
  Ok,
  Missing,  // no file of that name
  Failed,   // there is something, but it cannot be read as a file
  TooLarge, // more than the caller's limit
};

struct FileText {
  ReadStatus status = ReadStatus::Missing;
  std::string text; // the whole file when status is Ok, else empty
};

// Reads a whole file, never more than maxBytes of it. Files of the kernel's pseudo file
// systems, which report a size of 0, are read to their end all the same.
[[nodiscard]] FileText ReadFileText(const std::string& path, size_t maxBytes);

} // namespace orvalis
