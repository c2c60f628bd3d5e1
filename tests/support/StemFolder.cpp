#include "StemFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orvalis::testing {

StemFolder::StemFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvalis-test-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern + "/";
}

StemFolder::~StemFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string StemFolder::AddFile(const std::string& relative, const std::string& contents) {
  const std::filesystem::path file = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << contents;
  return file.string();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty())
      lines.push_back(line);
  return lines;
}

std::string StemFolder::AddStem(const std::string& name, const std::string& extension) {
  return AddFile(name.substr(0, 4) + "/" + name + extension);
}

} // namespace orvalis::testing
