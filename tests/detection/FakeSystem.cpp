/*
 * Builds the fake system on disk for the detection tests. File, Folder and Link place entries
 * below the temporary root, Game and Prefix combine them, and Context() hands the root and a small
 * environment to the search.
 */
#include "FakeSystem.h"

#include <filesystem>
#include <fstream>

namespace orvalis::testing {

namespace {

// A string as Wine writes it in a .reg file.
std::string RegString(const std::string& text) {
  std::string out;
  for (char c : text) {
    // C:\Myst is written as C:\\Myst, and a quote gets a backslash too, or it would end the string
    // early.
    if (c == '\\' || c == '"')
      out += '\\';
    out += c;
  }
  return out;
}

} // namespace

// root_ is read from folder_, so folder_ has to stay declared before it.
FakeSystem::FakeSystem() : root_(folder_.Utf8()) {
  Folder("/home/user");
}

void FakeSystem::File(const std::string& path, const std::string& contents) {
  const std::filesystem::path file = Real(path);
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << contents;
}

void FakeSystem::Folder(const std::string& path) {
  std::filesystem::create_directories(Real(path));
}

void FakeSystem::Link(const std::string& path, const std::string& target) {
  const std::filesystem::path link = Real(path);
  std::filesystem::create_directories(link.parent_path());
  // The target is stored as given, without the root. An existing link makes this throw, so a path
  // can be made a prefix only once.
  std::filesystem::create_symlink(target, link);
}

void FakeSystem::Game(const std::string& path, const std::string& probe) {
  File(path + "/" + probe, "RIFF");
}

void FakeSystem::Prefix(const std::string& path, bool win64, const std::vector<Key>& keys) {
  std::string reg = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n#arch=";
  reg += win64 ? "win64\n" : "win32\n";
  for (const Key& key : keys) {
    reg.append("\n[").append(RegString(key.name)).append("] 1700000000\n#time=1da00000\n");
    for (const auto& [name, value] : key.values)
      reg.append("\"")
          .append(RegString(name))
          .append("\"=\"")
          .append(RegString(value))
          .append("\"\n");
  }
  File(path + "/system.reg", reg);
  Folder(path + "/drive_c");
  Link(path + "/dosdevices/c:", "../drive_c");
  Link(path + "/dosdevices/z:", "/");
}

DetectionContext FakeSystem::Context() const {
  // HOME and the mount table carry no root; it is passed on its own.
  return {root_, {{"HOME", "/home/user"}}, "/proc/self/mounts"};
}

} // namespace orvalis::testing
