#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "StemFolder.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

namespace orvalis::testing {
namespace {

TEST(IniFile, NamesCompareWithoutCaseAndKeysMayHoldSpaces) {
  IniFile ini("unused");
  ini.LoadText("[Tracks]\nEnd Credits = The end \nMENU=\n");
  EXPECT_EQ(ini.Get("tracks", "END CREDITS"), "The end");
  EXPECT_EQ(ini.Get("Tracks", "menu"), "");
  EXPECT_EQ(ini.Get("Tracks", "LEIS_SAAV1"), std::nullopt);
  ini.Set("TRACKS", "end credits", "Fin");
  ini.Remove("tracks", "Menu");
  ini.Remove("tracks", "absent");
  EXPECT_EQ(ini.Text(), "[Tracks]\nEnd Credits=Fin\n");
}

TEST(IniFile, SaveKeepsWhatItDidNotTouch) {
  StemFolder dir;
  const std::string path = dir.AddFile("config.ini", "# top\n[config]\n; about source\nsource=/a/\n"
                                                     "[Tracks]\nMENU=Start\n\n; the end\n");
  IniFile ini(path);
  ASSERT_EQ(ini.Load(), std::nullopt);
  ini.Set("config", "source", "/b/");
  ASSERT_EQ(ini.Save(), std::nullopt);
  EXPECT_EQ(Lines(ReadAll(path)),
            (std::vector<std::string>{"# top", "[config]", "; about source", "source=/b/",
                                      "[Tracks]", "MENU=Start", "; the end"}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1)
      << "a temporary file was left behind";
}

// A lone carriage return ends a line for the reader, so what follows it in a closing
// comment is an entry, never kept as comment text that would override a new value.
TEST(IniFile, ACarriageReturnInAClosingCommentEndsTheComment) {
  IniFile ini("unused");
  ini.LoadText("; note\rsource=old\n");
  ini.Set("config", "source", "/new/");
  ini.LoadText(ini.Text());
  EXPECT_EQ(ini.Get("config", "source"), "/new/");
}

TEST(IniFile, MissingFileReadsEmptyAndIsCreatedWithItsFolders) {
  StemFolder dir;
  IniFile ini(dir.Path() + "a/b/config.ini");
  ASSERT_EQ(ini.Load(), std::nullopt);
  EXPECT_EQ(ini.Get("config", "source"), std::nullopt);
  ini.Set("config", "source", "/x/");
  ASSERT_EQ(ini.Save(), std::nullopt);
  EXPECT_EQ(ReadAll(dir.Path() + "a/b/config.ini"), WithNativeLineEnds("[config]\nsource=/x/\n"));
}

// A profile named "Jürgen": the UTF-8 path reaches the file system intact (as UTF-16 on
// Windows), for writing, replacing and reading.
TEST(IniFile, APathBeyondAsciiIsWrittenReplacedAndRead) {
  StemFolder dir;
  const std::string path = dir.Path() + "J\xC3\xBCrgen/Thandry/config.ini";
  for (const char* value : {"1", "2"}) {
    IniFile ini(path);
    ASSERT_EQ(ini.Load(), std::nullopt);
    ini.Set("a", "k", value);
    ASSERT_EQ(ini.Save(), std::nullopt);
  }
  std::error_code error;
  EXPECT_TRUE(std::filesystem::is_regular_file(PathFromUtf8(path), error));
  EXPECT_TRUE(std::filesystem::is_directory(
      std::filesystem::path(PathFromUtf8(dir.Path())) / std::u8string(u8"J\u00fcrgen"), error));
  IniFile ini(path);
  ASSERT_EQ(ini.Load(), std::nullopt);
  EXPECT_EQ(ini.Get("a", "k"), "2");
}

TEST(IniFile, SavingThroughALinkKeepsTheLink) {
#ifdef _WIN32
  GTEST_SKIP() << "making symbolic links needs a privilege on Windows";
#endif
  StemFolder dir;
  const std::string target = dir.AddFile("real.ini", "[a]\nk=1\n");
  std::filesystem::create_symlink(target, dir.Path() + "config.ini");
  IniFile ini(dir.Path() + "config.ini");
  ASSERT_EQ(ini.Load(), std::nullopt);
  ini.Set("a", "k", "2");
  ASSERT_EQ(ini.Save(), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() + "config.ini"));
  EXPECT_EQ(ReadAll(target), "[a]\nk=2\n");
}

TEST(IniFile, UnreadableFileIsNeverOverwritten) {
  StemFolder dir;
  std::filesystem::create_directories(dir.Path() + "folder.ini");
  const std::string large = dir.AddFile("large.ini", std::string(IniFile::kMaxBytes + 1, 'x'));
  for (const std::string& path : {dir.Path() + "folder.ini", large}) {
    IniFile ini(path);
    const std::optional<std::string> loadError = ini.Load();
    ASSERT_TRUE(loadError) << path;
    EXPECT_NE(loadError->find(path), std::string::npos);
    ini.Set("config", "source", "/x/");
    const std::optional<std::string> saveError = ini.Save();
    ASSERT_TRUE(saveError) << path;
    EXPECT_NE(saveError->find(path), std::string::npos);
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "folder.ini"));
  EXPECT_EQ(std::filesystem::file_size(large), IniFile::kMaxBytes + 1);
}

} // namespace
} // namespace orvalis::testing
