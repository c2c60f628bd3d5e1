/*
 * Checks the text parsers behind the detection on strings alone, without files: replacement,
 * Windows paths, Steam library lists, Lutris game files and Heroic settings. Broken input is fed
 * in as well, since these files belong to other programs.
 */
#include <gtest/gtest.h>

#include "detection/FctsStr.h"
#include "detection/SteamLibraries.h"
#include "detection/WinePrefixes.h"

namespace orvalis::testing {
namespace {

using Strings = std::vector<std::string>;

TEST(ReplaceAll, ReplacesLeftToRightWithoutLookingIntoTheInsertion) {
  EXPECT_EQ(ReplaceAll("C:\\Program Files\\Ubi Soft\\", "C:\\Program Files", "D:\\Programs"),
            "D:\\Programs\\Ubi Soft\\");
  // Each "a" is replaced once; searching the inserted text again would never end.
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(ReplaceAll("abab", "ab", ""), "");
  EXPECT_EQ(ReplaceAll("C:\\GOG Games\\", "C:\\Program Files", "X"), "C:\\GOG Games\\");
  // Letter case counts here, unlike in the file and registry lookups.
  EXPECT_EQ(ReplaceAll("c:\\program files\\", "C:\\Program Files", "X"), "c:\\program files\\");
}

TEST(SplitWindowsPath, TakesDriveAndNames) {
  const auto path = SplitWindowsPath("D:\\Games\\\\Myst/M3DATA\\");
  ASSERT_TRUE(path);
  EXPECT_EQ(path->drive, 'd');
  EXPECT_EQ(path->components, (Strings{"Games", "Myst", "M3DATA"}));
  EXPECT_TRUE(SplitWindowsPath("z:"));
  // "C:x" is refused because it is relative to the drive's current folder.
  for (const char* bad : {"", "C", "\\\\server\\share", "CD:\\x", "1:\\x", "/home/user", "C:x"})
    EXPECT_FALSE(SplitWindowsPath(bad)) << bad;
}

TEST(ParseLibraryFolders, ReadsBothFormsInOrder) {
  // The nested number "228980" is an app, not a library, and the commented entry is skipped.
  EXPECT_EQ(ParseLibraryFolders("\"libraryfolders\" {\n \"contentstatsid\" \"-123\"\n"
                                " \"0\" { \"path\" \"/a\" \"apps\" { \"228980\" \"1\" } }\n"
                                " // \"9\" { \"path\" \"/commented\" }\n"
                                " \"1\" { \"label\" \"x\" \"PATH\" \"/b \\\"q\\\" \\\\z\" } }"),
            (Strings{"/a", "/b \"q\" \\z"}));
  // In the flat form the numbered key holds the path itself.
  EXPECT_EQ(ParseLibraryFolders("\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\"1\"\n"
                                "\t\"1\"\t\t\"/mnt/games\"\n}\n"),
            (Strings{"/mnt/games"}));
}

TEST(ParseLibraryFolders, SurvivesBrokenText) {
  // Results are not compared; each call only has to return.
  for (const char* text : {"", "\"", "{{{{", "}}}} \"1\" \"/x\"", "\"a\" { \"1\" { \"path\"",
                           "\"a\" { \"1\" \"/x", "//", "\\"})
    ParseLibraryFolders(text);
  // Nesting of 100 levels yields no path.
  EXPECT_EQ(ParseLibraryFolders(std::string(100, '{') + "\"1\" \"/deep\""), Strings{});
}

TEST(ParseLutrisPrefixes, ScansPrefixLines) {
  // The note, the quotes and the carriage return are dropped; wine_prefix, the empty value and the
  // unclosed quote give nothing.
  EXPECT_EQ(ParseLutrisPrefixes("game:\n  exe: a\n  prefix: /p/one # note\n"
                                "  wine_prefix: /no\n  prefix: '~/Games/two'\n"
                                "  prefix: \"/p/three\"\r\n  prefix:\n  prefix: \"open\n",
                                "/home/u"),
            (Strings{"/p/one", "/home/u/Games/two", "/p/three"}));
}

TEST(ParseHeroicWinePrefixes, TakesStringValuesOfTheKeyOnly) {
  EXPECT_EQ(ParseHeroicWinePrefixes("{\"a\":{\"winePrefix\":\"/x\\/y \\u00e9\\ud83d\\ude00\"},"
                                    "\"note\":\"winePrefix\",\"winePrefix\":null,"
                                    "\"b\":{\"winePrefix\" : \"/z\"}}"),
            (Strings{"/x/y \xc3\xa9\xf0\x9f\x98\x80", "/z"}));
  for (const char* text : {"", "\"", "\"winePrefix\":\"\\u12", "\"winePrefix\":\"\\", "\\u"})
    ParseHeroicWinePrefixes(text);
}

} // namespace
} // namespace orvalis::testing
