#pragma once

#include <string>
#include <vector>

#include "TempFolder.h"

namespace orvalis::testing {

// A temporary data folder, removed with the object. Stems are empty files; their length
// lives in the fake audio library.
class StemFolder {
public:
  StemFolder();

  // The data folder, ending in '/'.
  const std::string& Path() const { return path_; }
  // Writes DataFolder/<first four>/<name><extension> and returns its path.
  std::string AddStem(const std::string& name, const std::string& extension = ".mp3");
  // Writes any file below the folder and returns its path.
  std::string AddFile(const std::string& relative, const std::string& contents = {});

private:
  TempFolder folder_;
  std::string path_;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadAll(const std::string& path);

// The lines of a text without the blank ones, whose number an INI writer chooses.
std::vector<std::string> Lines(const std::string& text);

// True when the temporary folder's file system takes names that differ only in case for
// one name (as Windows does).
bool FileNamesIgnoreCase();

} // namespace orvalis::testing
