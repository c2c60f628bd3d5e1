/*
 * Makes a randomly named folder and deletes it with its owner. The default constructor delegates
 * to the one that takes a parent.
 */
#include "TempFolder.h"

#include <random>
#include <stdexcept>
#include <system_error>

#include "platform/Files.h"

namespace orvalis::testing {

TempFolder::TempFolder() : TempFolder(std::filesystem::temp_directory_path()) {}

// create_directory fails on a folder that exists, so two tests never share one.
TempFolder::TempFolder(const std::filesystem::path& parent) {
  std::random_device random;
  std::error_code error;
  // A name already taken returns false without an error, so another is tried; a real error ends
  // the loop at once.
  for (int attempt = 0; attempt < 100 && !error; ++attempt) {
    const std::filesystem::path folder = parent / ("orvalis-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(folder, error)) {
      path_ = folder;
      return;
    }
  }
  throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder() {
  // Taking an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Utf8() const {
  return Utf8FromPath(path_);
}

} // namespace orvalis::testing
