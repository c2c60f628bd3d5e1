/*
 * Builds small file trees with StemFolder and looks paths up in them through PathLookup, one
 * component at a time. Lookups ignore case but return the name as it is on disk. A PathLookup
 * remembers the folders it has listed, so files are added before the first lookup, except in the
 * last test, which checks that very memory.
 */
#include <gtest/gtest.h>

#include "NamesBeyondAscii.h"
#include "StemFolder.h"
#include "platform/PathLookup.h"

namespace orvalis::testing {
namespace {

TEST(PathLookup, MatchesEveryComponentWithoutCase) {
  StemFolder dir;
  const std::string file = dir.AddFile("M3Data/comm/comm_squeechirp.wav");
  PathLookup lookup;
  EXPECT_EQ(lookup.FindFile(dir.Path(), {"M3DATA", "COMM", "COMM_SqueeChirp.wav"}), file);
  EXPECT_EQ(lookup.FindFolder(dir.Path(), {"m3data"}), dir.Path() + "M3Data");
}

TEST(PathLookup, ExactCaseWinsWhereBothExist) {
  if (FileNamesIgnoreCase())
    GTEST_SKIP() << "this file system cannot hold two names that differ only in case";
  StemFolder dir;
  dir.AddFile("LEIS/leis_a.mp3");
  const std::string exact = dir.AddFile("LEIS/LEIS_a.mp3");
  PathLookup lookup;
  EXPECT_EQ(lookup.FindFile(dir.Path(), {"LEIS", "LEIS_a.mp3"}), exact);
}

TEST(PathLookup, FilesAndFoldersAreNotConfused) {
  StemFolder dir;
  dir.AddFile("LEIS/LEIS_x/inner");
  PathLookup lookup;
  // LEIS_x is a folder, since it holds inner, so the same parts must fail as a file and succeed as
  // a folder.
  EXPECT_FALSE(lookup.FindFile(dir.Path(), {"LEIS", "LEIS_x"}));
  EXPECT_TRUE(lookup.FindFolder(dir.Path(), {"LEIS", "LEIS_x"}));
}

TEST(PathLookup, RefusesComponentsThatLeaveTheBase) {
  StemFolder dir;
  dir.AddFile("outside");
  dir.AddFile("base/LEIS/x");
  PathLookup lookup;
  const std::string base = dir.Path() + "base/";
  // The file outside lies beside base, so base/LEIS/../../outside would reach it if a component
  // could hold separators or dots that climb.
  for (const std::vector<std::string>& parts : std::vector<std::vector<std::string>>{
           {"..", "outside"}, {"LEIS", "../../outside"}, {"LEIS/..", "outside"}, {"."}, {""}}) {
    EXPECT_FALSE(lookup.FindFile(base, parts)) << parts.back();
  }
}

TEST(PathLookup, FindsFilesBelowNamesBeyondAscii) {
  for (const char* name : kNamesBeyondAscii) {
    SCOPED_TRACE(name);
    StemFolder dir;
    const std::string file = dir.AddFile(std::string(name) + "/M3DATA/LEIS/" + name + ".mp3");
    // This base has no trailing slash, unlike dir.Path(), and the result must still equal the full
    // path.
    const std::string base = dir.Path() + name;
    PathLookup lookup;
    EXPECT_EQ(lookup.FindFile(base, {"m3data", "leis", std::string(name) + ".MP3"}), file);
    EXPECT_EQ(lookup.FolderError(base), std::error_code());
  }
}

TEST(PathLookup, SaysWhyAFolderCannotBeListed) {
  StemFolder dir;
  dir.AddFile("file");
  PathLookup lookup;
  EXPECT_EQ(lookup.FolderError(dir.Path() + "none"), std::errc::no_such_file_or_directory);
  EXPECT_FALSE(lookup.FindFile(dir.Path() + "none", {"x"}));
  // Any error will do for a plain file; no particular code is asked for.
  EXPECT_TRUE(lookup.FolderError(dir.Path() + "file"));
  EXPECT_EQ(lookup.FolderError(dir.Path()), std::error_code());
}

TEST(PathLookup, KeepsListingsUntilCleared) {
  StemFolder dir;
  PathLookup lookup;
  dir.AddFile("LEIS/placeholder");
  // This miss makes the lookup list LEIS, which placeholder brought into being, so late.mp3 stays
  // unseen until Clear.
  EXPECT_FALSE(lookup.FindFile(dir.Path(), {"LEIS", "late.mp3"}));
  dir.AddFile("LEIS/late.mp3");
  EXPECT_FALSE(lookup.FindFile(dir.Path(), {"LEIS", "late.mp3"}));
  lookup.Clear();
  EXPECT_TRUE(lookup.FindFile(dir.Path(), {"LEIS", "late.mp3"}));
}

} // namespace
} // namespace orvalis::testing
