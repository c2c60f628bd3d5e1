#pragma once

#include <string>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "detection/uUtils.h"

namespace orvalis::testing {

// A whole fake system in a temporary folder, removed with the object: a home folder, Wine
// prefixes, Steam libraries, a mount table. Paths are given as the programs see them
// ("/home/user/.wine"); Real() gives where they lie on disk.
class FakeSystem {
public:
  FakeSystem();

  // The root folder, without a trailing '/'.
  const std::string& Root() const { return root_; }
  std::string Real(const std::string& path) const { return root_ + path; }

  void File(const std::string& path, const std::string& contents = {});
  void Folder(const std::string& path);
  void Link(const std::string& path, const std::string& target);

  // A game data folder: path/COMM/COMM_SqueeChirp.wav (probe spelled as given).
  void Game(const std::string& path, const std::string& probe = "COMM/COMM_SqueeChirp.wav");
  // A prefix with its drive links (c: -> ../drive_c, z: -> /) and a system.reg holding the
  // given keys, each with string values.
  struct Key {
    std::string name; // single backslashes
    std::vector<std::pair<std::string, std::string>> values;
  };
  void Prefix(const std::string& path, bool win64, const std::vector<Key>& keys = {});

  // HOME=/home/user, with the mount table at /proc/self/mounts.
  DetectionContext Context() const;

private:
  TempFolder folder_;
  std::string root_;
};

} // namespace orvalis::testing
