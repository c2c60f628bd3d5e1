/*
 * Builds the folders of stem files that tests run on, and reads text files back. Stems go through
 * the general file writer, and the case probe makes a folder of its own.
 */
#include "StemFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Files.h"

namespace orvalis::testing {

// folder_ is declared before path_, so its path exists by now.
StemFolder::StemFolder() : path_(folder_.Utf8() + "/") {}

std::string StemFolder::AddFile(const std::string& relative, const std::string& contents) {
  const std::filesystem::path file = PathFromUtf8(path_) / PathFromUtf8(relative);
  std::filesystem::create_directories(file.parent_path());
  // The unnamed stream closes at the end of this statement, so the contents are written out before
  // the path is returned.
  std::ofstream(file, std::ios::binary) << contents;
  return Utf8FromPath(file);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back(); // a Windows line end
    if (!line.empty())
      lines.push_back(line);
  }
  return lines;
}

bool FileNamesIgnoreCase() {
  StemFolder dir;
  dir.AddFile("case");
  // With an error code, a failed lookup gives false instead of throwing.
  std::error_code error;
  return std::filesystem::exists(PathFromUtf8(dir.Path() + "CASE"), error);
}

std::string StemFolder::AddStem(const std::string& name, const std::string& extension) {
  // "MA_M2_seagull2" becomes "MA_M/MA_M2_seagull2.mp3".
  return AddFile(name.substr(0, 4) + "/" + name + extension);
}

} // namespace orvalis::testing
