/*
 * Checks IniFile both in memory, through LoadText and Text, and on disk, where a test loads a
 * file, sets values, saves and compares what is there afterwards. Two promises run through the
 * tests: a save changes no line it was not asked to change, and a file that could not be loaded is
 * refused by Save. Load and Save return a Status that is false on failure and has an empty Error
 * on success. The on-disk tests work in a StemFolder of their own.
 */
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
  // The path plays no part here, since the test calls neither Load nor Save.
  IniFile ini("unused");
  ASSERT_EQ(ini.LoadText("[Tracks]\nEnd Credits = The end \nMENU=\n").Error(), "");
  EXPECT_EQ(ini.Get("tracks", "END CREDITS"), "The end");
  // A key with nothing after the equals sign has an empty value, which differs from an absent key,
  // read as nullopt.
  EXPECT_EQ(ini.Get("Tracks", "menu"), "");
  EXPECT_EQ(ini.Get("Tracks", "LEIS_SAAV1"), std::nullopt);
  // Finds the entry despite the different case. The text below shows that the file's own spelling
  // of section and key is kept and the spaces around the equals sign go.
  ini.Set("TRACKS", "end credits", "Fin");
  ini.Remove("tracks", "Menu");
  // Removing an absent key is allowed and changes nothing.
  ini.Remove("tracks", "absent");
  EXPECT_EQ(ini.Text(), "[Tracks]\nEnd Credits=Fin\n");
}

TEST(IniFile, SaveKeepsWhatItDidNotTouch) {
  StemFolder dir;
  const std::string path = dir.AddFile("config.ini", "# top\n[config]\n; about source\nsource=/a/\n"
                                                     "[Tracks]\nMENU=Start\n\n; the end\n");
  IniFile ini(path);
  ASSERT_EQ(ini.Load().Error(), "");
  ini.Set("config", "source", "/b/");
  ASSERT_EQ(ini.Save().Error(), "");
  // The expected list has no entry for the blank line before the closing comment;
  // SaveChangesOnlyTheLinesOfTheKeysItWrites compares whole bytes and covers blank lines.
  EXPECT_EQ(Lines(ReadAll(path)),
            (std::vector<std::string>{"# top", "[config]", "; about source", "source=/b/",
                                      "[Tracks]", "MENU=Start", "; the end"}));
  // Counts the folder's entries: config.ini must be the single one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                          std::filesystem::directory_iterator()),
            1)
      << "a temporary file was left behind";
}

// A lone carriage return ends a line for the reader, so what follows it in a closing
// comment is an entry, never kept as comment text that would override a new value.
TEST(IniFile, ACarriageReturnInAClosingCommentEndsTheComment) {
  IniFile ini("unused");
  // source=old stands before any section header, so it does not belong to [config].
  ASSERT_EQ(ini.LoadText("; note\rsource=old\n").Error(), "");
  ini.Set("config", "source", "/new/");
  // Reads the written text again, because the harm would show on the next load and not in the
  // object that holds the new value.
  ASSERT_EQ(ini.LoadText(ini.Text()).Error(), "");
  EXPECT_EQ(ini.Get("config", "source"), "/new/");
}

TEST(IniFile, MissingFileReadsEmptyAndIsCreatedWithItsFolders) {
  StemFolder dir;
  IniFile ini(dir.Path() + "a/b/config.ini");
  // A missing file is not a load error, so the save that follows is allowed to create it, together
  // with the folders a and b.
  ASSERT_EQ(ini.Load().Error(), "");
  EXPECT_EQ(ini.Get("config", "source"), std::nullopt);
  ini.Set("config", "source", "/x/");
  ASSERT_EQ(ini.Save().Error(), "");
  // A file created from nothing takes the platform's line ends, as there are none to keep.
  EXPECT_EQ(ReadAll(dir.Path() + "a/b/config.ini"), WithNativeLineEnds("[config]\nsource=/x/\n"));
}

// A profile named "Jürgen": the UTF-8 path reaches the file system intact (as UTF-16 on
// Windows), for writing, replacing and reading.
TEST(IniFile, APathBeyondAsciiIsWrittenReplacedAndRead) {
  StemFolder dir;
  // C3 BC is the UTF-8 form of the u with umlaut. The escape ends by itself, since r is no hex
  // digit.
  const std::string path = dir.Path() + "J\xC3\xBCrgen/Thandry/config.ini";
  // The first round creates folder and file, the second loads and replaces them.
  for (const char* value : {"1", "2"}) {
    IniFile ini(path);
    ASSERT_EQ(ini.Load().Error(), "");
    ini.Set("a", "k", value);
    ASSERT_EQ(ini.Save().Error(), "");
  }
  std::error_code error;
  EXPECT_TRUE(std::filesystem::is_regular_file(PathFromUtf8(path), error));
  // Builds the folder name from a u8 literal instead of PathFromUtf8, so a conversion that garbled
  // the name the same way in both places would still be noticed.
  EXPECT_TRUE(std::filesystem::is_directory(
      std::filesystem::path(PathFromUtf8(dir.Path())) / std::u8string(u8"J\u00fcrgen"), error));
  IniFile ini(path);
  ASSERT_EQ(ini.Load().Error(), "");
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
  ASSERT_EQ(ini.Load().Error(), "");
  ini.Set("a", "k", "2");
  ASSERT_EQ(ini.Save().Error(), "");
  // A save that simply renamed a new file over this path would leave a plain file here and the
  // target unchanged.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() + "config.ini"));
  EXPECT_EQ(ReadAll(target), "[a]\nk=2\n");
}

TEST(IniFile, UnreadableFileIsNeverOverwritten) {
  StemFolder dir;
  std::filesystem::create_directories(dir.Path() + "folder.ini");
  // One byte over the limit, the smallest size that must be refused.
  const std::string large = dir.AddFile("large.ini", std::string(IniFile::kMaxBytes + 1, 'x'));
  for (const std::string& path : {dir.Path() + "folder.ini", large}) {
    IniFile ini(path);
    const Status loadError = ini.Load();
    ASSERT_FALSE(loadError) << path;
    EXPECT_NE(loadError.Error().find(path), std::string::npos);
    // Values can still be set after a failed load. The save must refuse nonetheless, as it would
    // replace contents that were never read.
    ini.Set("config", "source", "/x/");
    const Status saveError = ini.Save();
    ASSERT_FALSE(saveError) << path;
    EXPECT_NE(saveError.Error().find(path), std::string::npos);
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "folder.ini"));
  // An unchanged size shows that the refused save did not write or truncate the file.
  EXPECT_EQ(std::filesystem::file_size(large), IniFile::kMaxBytes + 1);
}

// What cannot be read whole and exactly is never written over: the message says why.
TEST(IniFile, TextThatCannotBeReadExactlyIsNeverOverwritten) {
  struct Case {
    const char* what;
    // A std::string, because some cases contain NUL bytes and need an explicit length.
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"NUL byte", std::string("[Tracks]\nMENU=a\n\0\nLEMT=b\n", 22), "NUL byte in line 3"},
      {"binary junk", "[config]\nsource=/a/\n\x01\x7f\x02\xff\n[Tracks]\nMENU=x\n", "binary data"},
      {"odd UTF-16", "\xFF\xFE[\0a\0]\0\n", "UTF-16"},
      {"lone surrogate", std::string("\xFF\xFE\x00\xD8[\0]\0", 8), "UTF-16"},
      {"NUL in UTF-16", std::string("\xFF\xFEk\0=\0\0\0", 8), "NUL byte"},
  };
  for (const Case& c : cases) {
    StemFolder dir;
    const std::string path = dir.AddFile("config.ini", c.bytes);
    IniFile ini(path);
    const Status loadError = ini.Load();
    ASSERT_FALSE(loadError) << c.what;
    EXPECT_NE(loadError.Error().find(path), std::string::npos) << loadError.Error();
    EXPECT_NE(loadError.Error().find(c.reason), std::string::npos) << loadError.Error();
    ini.Set("config", "source", "/b/");
    const Status saveError = ini.Save();
    ASSERT_FALSE(saveError) << c.what;
    EXPECT_NE(saveError.Error().find("not overwritten"), std::string::npos) << saveError.Error();
    // Compares every byte, including the NULs, so even a partial write would show.
    EXPECT_EQ(ReadAll(path), c.bytes) << c.what;
  }
}

TEST(IniFile, ATooLargeFileIsCalledSo) {
  StemFolder dir;
  const std::string path = dir.AddFile("big.ini", std::string(IniFile::kMaxBytes + 1, 'x'));
  IniFile ini(path);
  EXPECT_FALSE(ini.Load());
  // Nothing was set before this, so the failed load alone is enough to block the save, and its
  // cause must appear in the save's message too.
  const Status saveError = ini.Save();
  ASSERT_FALSE(saveError);
  EXPECT_NE(saveError.Error().find("too large"), std::string::npos) << saveError.Error();
}

// Widens ASCII by putting a zero byte beside each character: a becomes 61 00 in little-endian and
// 00 61 in big-endian order. Other characters would come out wrong, so the test adds them by hand.
std::string Utf16(std::string_view ascii, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    bytes += bigEndian ? '\0' : c;
    bytes += bigEndian ? c : '\0';
  }
  return bytes;
}

// Notepad's "Unicode" is UTF-16 with a byte-order mark; the profile functions read it as
// text, and a save writes it back in the same encoding.
TEST(IniFile, Utf16FilesAreReadAndWrittenBackAsUtf16) {
  for (const bool bigEndian : {false, true}) {
    StemFolder dir;
    // The last line is a single e with acute accent, code unit 00E9, then CR and LF. It is no
    // key=value line, so the save has to keep it as it is.
    const std::string path =
        dir.AddFile("config.ini", Utf16("; mine\r\n[Tracks]\r\nMENU=Start\r\n", bigEndian) +
                                      (bigEndian ? std::string("\0\xE9\0\r\0\n", 6)
                                                 : std::string("\xE9\0\r\0\n\0", 6)));
    IniFile ini(path);
    ASSERT_EQ(ini.Load().Error(), "");
    EXPECT_EQ(ini.Get("Tracks", "MENU"), "Start");
    ini.Set("Tracks", "LEMT", "Pluie");
    // Split into two literals because b is a hex digit and would otherwise be read as part of the
    // \xA9 escape.
    ini.Set("Tracks", "MENU",
            "D\xC3\xA9"
            "but");
    ASSERT_EQ(ini.Save().Error(), "");
    // The value went in as UTF-8, where the accented letter takes two bytes, C3 A9, and must come
    // out as the one unit 00E9. Utf16 puts a byte-order mark before each piece, so substr(2) drops
    // it from the middle one.
    const std::string expected =
        Utf16("; mine\r\n[Tracks]\r\nMENU=D", bigEndian) +
        (bigEndian ? std::string("\0\xE9", 2) : std::string("\xE9\0", 2)) +
        Utf16("but\r\nLEMT=Pluie\r\n", bigEndian).substr(2) +
        (bigEndian ? std::string("\0\xE9\0\r\0\n", 6) : std::string("\xE9\0\r\0\n\0", 6));
    EXPECT_EQ(ReadAll(path), expected) << (bigEndian ? "big-endian" : "little-endian");
  }
}

TEST(IniFile, AUtf8ByteOrderMarkIsKept) {
  StemFolder dir;
  const std::string path = dir.AddFile("config.ini", "\xEF\xBB\xBF[config]\nsource=/a/\n");
  IniFile ini(path);
  ASSERT_EQ(ini.Load().Error(), "");
  // Fails if the mark is taken as part of the first line, since [config] would then not be
  // recognised.
  EXPECT_EQ(ini.Get("config", "source"), "/a/");
  ini.Set("config", "source", "/b/");
  ASSERT_EQ(ini.Save().Error(), "");
  EXPECT_EQ(ReadAll(path), "\xEF\xBB\xBF[config]\nsource=/b/\n");
}

// Every line a save does not change stays as it was, byte for byte and in its place:
// comments, blank lines, lines that are no key=value, other sections, the line ends.
TEST(IniFile, SaveChangesOnlyTheLinesOfTheKeysItWrites) {
  StemFolder dir;
  // Holds the lines a rewrite could easily disturb: spaces around a key and value, words without
  // an equals sign, an equals sign without a key, a second section whose name differs only in
  // case, and a last line with no line end.
  const std::string before = "; top\r\n"
                             "\r\n"
                             "[Tracks]\r\n"
                             "  MENU =  Old  \r\n"
                             "just some words\r\n"
                             "\r\n"
                             "; before other\r\n"
                             "[Other]\r\n"
                             "LEMT=not a track key here\r\n"
                             "[tracks]\r\n"
                             "LEIS_SAAV1=second section\r\n"
                             "=no key\r\n"
                             "tail without end";
  const std::string path = dir.AddFile("config.ini", before);
  IniFile ini(path);
  ASSERT_EQ(ini.Load().Error(), "");
  EXPECT_EQ(ini.Get("Tracks", "LEIS_SAAV1"), std::nullopt) << "the first section counts";
  ini.Set("Tracks", "MENU", "New");
  // The LEMT under [Other] must not be mistaken for this one. The new line goes right after MENU,
  // the section's one entry, and not at the section's end.
  ini.Set("Tracks", "LEMT", "Added");
  ASSERT_EQ(ini.Save().Error(), "");
  EXPECT_EQ(ReadAll(path), "; top\r\n"
                           "\r\n"
                           "[Tracks]\r\n"
                           "MENU=New\r\n"
                           "LEMT=Added\r\n"
                           "just some words\r\n"
                           "\r\n"
                           "; before other\r\n"
                           "[Other]\r\n"
                           "LEMT=not a track key here\r\n"
                           "[tracks]\r\n"
                           "LEIS_SAAV1=second section\r\n"
                           "=no key\r\n"
                           "tail without end");
  ini.Set("Appended", "k", "v");
  // The last line had no line end, so one has to be added before the new section, or the header
  // would run on from it. It is CR LF, like the rest of the file.
  EXPECT_TRUE(ini.Text().ends_with("tail without end\r\n[Appended]\r\nk=v\r\n"));
}

// As the profile functions read them, the first of two equal keys counts; removing a key
// removes every copy, so that none of them comes back.
TEST(IniFile, TheFirstOfTwoEqualKeysCounts) {
  IniFile ini("unused");
  ASSERT_EQ(ini.LoadText("[Tracks]\nMENU=first\nmenu=second\nLEMT=x\nLEMT=y\n").Error(), "");
  EXPECT_EQ(ini.Get("Tracks", "MENU"), "first");
  // Changes the first copy and leaves the second as it was, which is enough because the first one
  // is read.
  ini.Set("Tracks", "MENU", "changed");
  EXPECT_EQ(ini.Get("Tracks", "MENU"), "changed");
  // Both copies must go; with just the first removed, y would become the value.
  ini.Remove("Tracks", "LEMT");
  EXPECT_EQ(ini.Get("Tracks", "LEMT"), std::nullopt);
  EXPECT_EQ(ini.Text(), "[Tracks]\nMENU=changed\nmenu=second\n");
}

// Root may write a file of mode 0444, so the mode bits decide, not access(). On Windows
// the bits set the read-only attribute.
TEST(IniFile, AReadOnlyFileIsNotReplaced) {
  namespace fs = std::filesystem;
  StemFolder dir;
  const std::string path = dir.AddFile("config.ini", "[config]\nsource=/a/\n");
  // Takes the write bits away but keeps reading allowed, so the load succeeds and the refusal has
  // to come from Save.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  IniFile ini(path);
  ASSERT_EQ(ini.Load().Error(), "");
  ini.Set("config", "source", "/b/");
  // Replacing a file by renaming needs rights on the folder, not on the file, so on POSIX systems
  // the file's mode would not stop it by itself.
  const Status saved = ini.Save();
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.Error().find("read-only"), std::string::npos) << saved.Error();
  EXPECT_NE(saved.Error().find(path), std::string::npos) << saved.Error();
  EXPECT_EQ(ReadAll(path), "[config]\nsource=/a/\n");
  fs::permissions(path, fs::perms::owner_write,
                  fs::perm_options::add); // Windows deletes no read-only file
}

TEST(IniFile, ReplacingKeepsThePermissionBits) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files have no permission bits but the read-only attribute";
#endif
  namespace fs = std::filesystem;
  StemFolder dir;
  const std::string path = dir.AddFile("config.ini", "[config]\nsource=/a/\n");
  // Mode 0600 is narrower than what a newly created file commonly gets, so a replacement left with
  // default permissions would show.
  const fs::perms mine = fs::perms::owner_read | fs::perms::owner_write;
  fs::permissions(path, mine);
  IniFile ini(path);
  ASSERT_EQ(ini.Load().Error(), "");
  ini.Set("config", "source", "/b/");
  ASSERT_EQ(ini.Save().Error(), "");
  EXPECT_EQ(fs::status(path).permissions(), mine);
}

// Dotfile managers link the settings file into place: relative links, chains of links and
// links to a file that is not there yet are all written through, every link kept.
TEST(IniFile, SavingThroughRelativeChainedAndDanglingLinks) {
#ifdef _WIN32
  GTEST_SKIP() << "making symbolic links needs a privilege on Windows";
#endif
  StemFolder dir;
  std::filesystem::create_directories(dir.Path() + "dotfiles/sub");
  const std::string real = dir.AddFile("dotfiles/sub/real.ini", "[a]\nk=1\n");
  std::filesystem::create_directories(dir.Path() + "conf");
  // A relative target counts from the folder that holds the link, conf, and not from the working
  // directory.
  std::filesystem::create_symlink("../dotfiles/sub/real.ini", dir.Path() + "conf/middle.ini");
  // Makes a chain of two: config.ini leads to middle.ini, which leads to real.ini.
  std::filesystem::create_symlink("middle.ini", dir.Path() + "conf/config.ini");
  // The folder dotfiles/sub exists, but new.ini does not.
  std::filesystem::create_symlink("../dotfiles/sub/new.ini", dir.Path() + "conf/dangling.ini");
  for (const char* name : {"config.ini", "dangling.ini"}) {
    IniFile ini(dir.Path() + "conf/" + name);
    // The dangling link loads like a missing file, empty and without error, so its save may create
    // the target.
    ASSERT_EQ(ini.Load().Error(), "");
    ini.Set("a", "k", "2");
    ASSERT_EQ(ini.Save().Error(), "") << name;
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() + "conf/" + name)) << name;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() + "conf/middle.ini"));
  EXPECT_EQ(ReadAll(real), "[a]\nk=2\n");
  // Plain line feeds are right here, since the test does not get this far on Windows.
  EXPECT_EQ(ReadAll(dir.Path() + "dotfiles/sub/new.ini"), "[a]\nk=2\n");
}

TEST(IniFile, ALinkLoopIsAnError) {
#ifdef _WIN32
  GTEST_SKIP() << "making symbolic links needs a privilege on Windows";
#endif
  StemFolder dir;
  // The two links point at each other, so following them never reaches a file. Unlike a dangling
  // link, this must not pass for a missing file.
  std::filesystem::create_symlink("b.ini", dir.Path() + "a.ini");
  std::filesystem::create_symlink("a.ini", dir.Path() + "b.ini");
  IniFile ini(dir.Path() + "a.ini");
  EXPECT_FALSE(ini.Load());
  ini.Set("a", "k", "1");
  EXPECT_FALSE(ini.Save());
  // The refused save must not have replaced the link with a plain file.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() + "a.ini"));
}

} // namespace
} // namespace orvalis::testing
