#include "FileText.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace orvalis {

FileText ReadFileText(const std::string& path, size_t maxBytes) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0)
    return {errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed, {}};
  if (!S_ISREG(info.st_mode))
    return {ReadStatus::Failed, {}};
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file)
    return {ReadStatus::Failed, {}};
  FileText result{ReadStatus::Ok, {}};
  char chunk[65536];
  for (;;) {
    const size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
    if (got > maxBytes - result.text.size())
      return {ReadStatus::TooLarge, {}};
    result.text.append(chunk, got);
    if (got < sizeof chunk)
      break;
  }
  if (std::ferror(file.get()))
    return {ReadStatus::Failed, {}};
  return result;
}

} // namespace orvalis
