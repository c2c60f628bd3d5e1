/*
 * Reads a regular file in chunks into a string and turns each outcome into a status, going by the
 * bytes that arrive and not by a reported size.
 */
#include "FileText.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/Files.h"

namespace orvalis {

FileText ReadFileText(const std::string& path, size_t maxBytes) {
  std::error_code error;
  const std::filesystem::file_status info = std::filesystem::status(PathFromUtf8(path), error);
  // Comes before the test of error, which may also be set when the file does not exist.
  if (info.type() == std::filesystem::file_type::not_found)
    return {ReadStatus::Missing, {}};
  if (error || info.type() != std::filesystem::file_type::regular)
    return {ReadStatus::Failed, {}};
  std::unique_ptr<FILE, int (*)(FILE*)> file(OpenFile(path, "rb"), &std::fclose);
  if (!file)
    return {ReadStatus::Failed, {}};
  FileText result{ReadStatus::Ok, {}};
  char chunk[65536];
  for (;;) {
    const size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
    // The text never exceeds maxBytes, so the subtraction cannot wrap. A file of exactly maxBytes
    // is accepted.
    if (got > maxBytes - result.text.size())
      return {ReadStatus::TooLarge, {}};
    result.text.append(chunk, got);
    if (got < sizeof chunk)
      break;
  }
  // A short read ends the loop at the end of the file and on an error alike; ferror tells them
  // apart.
  if (std::ferror(file.get()))
    return {ReadStatus::Failed, {}};
  return result;
}

} // namespace orvalis
