/*
 * Runs the search for the game's data folder against fake systems built on disk: a saved setting,
 * Wine registries and default folders, Steam, Lutris, Heroic and Bottles prefixes, and mounted
 * discs. Each table case builds one system and names the folder that must win, and a shared body
 * runs the search and checks the result. The later tests cover the settings path, folders the user
 * chooses or gives, the demo fallback, and saving. Tables use paths as the program sees them;
 * Real() adds the temporary root that results carry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "FakeSystem.h"
#include "StemFolder.h"
#include "detection/uDetection.h"

namespace orvalis::testing {
namespace {

using Key = FakeSystem::Key;

const std::string kWine = "/home/user/.wine";
// A 64-bit prefix is searched below Wow6432Node and a 32-bit one at the plain path, so a case has
// to pick the key that fits the win64 flag it gives to Prefix().
const std::string kUbiWow = "Software\\Wow6432Node\\Ubi Soft\\Myst III: Exile";
const std::string kUbiPlain = "Software\\Ubi Soft\\Myst III: Exile";
const std::string kGogWow = "Software\\Wow6432Node\\GOG.com\\Games\\1766899243";
// Where ConfigFilePath() points when HOME is the only variable set; the cases that plant a saved
// source rely on that.
const std::string kSettings = "/home/user/.config/Thandry/Orvalis/config.ini";

struct Case {
  const char* name;
  std::function<void(FakeSystem&)> build;
  std::string expected; // as the program sees it, ending in '/'; empty: nothing found
  Environment env = {}; // besides HOME
};

// Built at start-up from the string constants above, so it has to stay below them in this file.
const Case kCases[] = {
    {"SavedSourceWinsOverEverything",
     [](FakeSystem& s) {
       s.Game("/srv/myst/M3DATA");
       // A saved source is a path on disk, so it holds the temporary root, unlike the expected
       // string below, which gets its root in the test body.
       s.File(kSettings, "[config]\nsource=" + s.Real("/srv/myst/M3DATA/") + "\n");
       s.Prefix(kWine, true, {{kUbiWow, {{"Product_Path", "C:\\Myst"}}}});
       s.Game(kWine + "/drive_c/Myst/M3DATA");
     },
     "/srv/myst/M3DATA/"},
    {"MovedSavedSourceIsPassedOver",
     [](FakeSystem& s) {
       // The folder exists but has no probe file, so being there is not enough for a saved source.
       s.Folder("/srv/gone/M3DATA");
       s.File(kSettings, "[config]\nsource=" + s.Real("/srv/gone/M3DATA/") + "\n");
       s.Prefix(kWine, true);
       s.Game(kWine + "/drive_c/Program Files (x86)/Ubi Soft/Myst III Exile/M3DATA");
     },
     kWine + "/drive_c/Program Files (x86)/Ubi Soft/Myst III Exile/M3DATA/"},
    {"WindowsSavedSourceIsNotAccepted",
     [](FakeSystem& s) {
       // No registry key leads to C:\Myst here, so the saved Windows path is the one hint, and it
       // must not be translated through the prefix.
       s.Prefix(kWine, false);
       s.Game(kWine + "/drive_c/Myst/M3DATA");
       s.File(kSettings, "[config]\nsource=C:\\Myst\\M3DATA\\\n");
     },
     ""},
    {"ProductPathWinsOverDirectory",
     [](FakeSystem& s) {
       // Directory stands first in the registry file, so taking the first value met would give
       // C:\Second.
       s.Prefix(kWine, true,
                {{kUbiWow, {{"Directory", "C:\\Second"}, {"Product_Path", "C:\\First"}}}});
       s.Game(kWine + "/drive_c/First/M3DATA");
       s.Game(kWine + "/drive_c/Second/M3DATA");
     },
     kWine + "/drive_c/First/M3DATA/"},
    {"DirectoryWhenThereIsNoProductPath",
     [](FakeSystem& s) {
       // The lower-case value name has to match as well.
       s.Prefix(kWine, true, {{kUbiWow, {{"directory", "C:\\Second"}}}});
       s.Game(kWine + "/drive_c/Second/M3DATA");
     },
     kWine + "/drive_c/Second/M3DATA/"},
    {"GogKeyWhenUbiSoftFolderLacksProbe",
     [](FakeSystem& s) {
       s.Prefix(
           kWine, true,
           {{kUbiWow, {{"Product_Path", "C:\\Old"}}}, {kGogWow, {{"PATH", "C:\\GOG\\Myst 3"}}}});
       // The Ubi Soft key leads to a data folder without the probe file, so the search has to go
       // on to the next key instead of stopping.
       s.Folder(kWine + "/drive_c/Old/M3DATA");
       s.Game(kWine + "/drive_c/GOG/Myst 3/M3DATA");
     },
     kWine + "/drive_c/GOG/Myst 3/M3DATA/"},
    {"PlainKeyIsUnseenInA64BitPrefix",
     [](FakeSystem& s) {
       s.Prefix(kWine, true, {{kUbiPlain, {{"Product_Path", "C:\\Myst"}}}});
       s.Game(kWine + "/drive_c/Myst/M3DATA");
     },
     ""},
    {"PlainKeyOfA32BitPrefix",
     [](FakeSystem& s) {
       // The key is spelled in other letter cases than the search's own name for it.
       s.Prefix(kWine, false,
                {{"SOFTWARE\\UBI SOFT\\myst iii: exile", {{"Product_Path", "C:\\Myst"}}}});
       s.Game(kWine + "/drive_c/Myst/M3DATA");
     },
     kWine + "/drive_c/Myst/M3DATA/"},
    {"OtherDriveLetterThroughItsLink",
     [](FakeSystem& s) {
       s.Prefix(kWine, false, {{kUbiPlain, {{"Product_Path", "D:\\Games\\Myst"}}}});
       // The target is relative to dosdevices: four steps up lead from /home/user/.wine/dosdevices
       // to the fake root, so D:\Games\Myst becomes /media/games/Games/Myst.
       s.Link(kWine + "/dosdevices/d:", "../../../../media/games");
       s.Game("/media/games/Games/Myst/M3DATA");
     },
     "/media/games/Games/Myst/M3DATA/"},
    {"DriveZIsTheRoot",
     [](FakeSystem& s) {
       // The z: link points to a bare "/", which on disk is the machine's own root. The folder is
       // found only if the search puts its root before absolute link targets. The value's closing
       // backslash must not double the separator.
       s.Prefix(kWine, false, {{kUbiPlain, {{"Product_Path", "Z:\\opt\\myst\\"}}}});
       s.Game("/opt/myst/M3DATA");
     },
     "/opt/myst/M3DATA/"},
    {"WinePrefixComesBeforeDotWine",
     [](FakeSystem& s) {
       s.Prefix(kWine, false);
       s.Game(kWine + "/drive_c/Program Files/Myst III Exile/M3DATA");
       // Both prefixes hold the game at the same default place, so only the order of the prefixes
       // decides.
       s.Prefix("/srv/prefix", false);
       s.Game("/srv/prefix/drive_c/Program Files/Myst III Exile/M3DATA");
     },
     "/srv/prefix/drive_c/Program Files/Myst III Exile/M3DATA/",
     {{"WINEPREFIX", "/srv/prefix"}}},
    {"ProgramFilesDirOfThePrefix",
     [](FakeSystem& s) {
       // The value takes the place of C:\Program Files in the default places, so this one is
       // looked for below C:\Programme.
       s.Prefix(kWine, false,
                {{"Software\\Microsoft\\Windows\\CurrentVersion",
                  {{"ProgramFilesDir", "C:\\Programme"}}}});
       s.Game(kWine + "/drive_c/Programme/Cyan Worlds/Myst 25th Anniversary/Myst III Exile/M3Data");
     },
     kWine + "/drive_c/Programme/Cyan Worlds/Myst 25th Anniversary/Myst III Exile/M3Data/"},
    {"EntriesGoInTheirOrder",
     [](FakeSystem& s) {
       s.Prefix(kWine, false);
       // Made first but later in the list of default places, so neither the order of creation nor
       // the 32-bit prefix may matter.
       s.Game(kWine + "/drive_c/GOG Games/Myst 3/M3Data");
       s.Game(kWine + "/drive_c/Program Files (x86)/Myst III Exile/M3DATA");
     },
     kWine + "/drive_c/Program Files (x86)/Myst III Exile/M3DATA/"},
    {"FilesInOtherLetterCases",
     [](FakeSystem& s) {
       s.Prefix(kWine, false);
       // Folders and probe file differ in case from the usual names; the result keeps the spelling
       // found on disk.
       s.Game(kWine + "/drive_c/program files/ubi soft/MYST III EXILE/m3data",
              "comm/comm_squeechirp.wav");
     },
     kWine + "/drive_c/program files/ubi soft/MYST III EXILE/m3data/"},
    {"SteamSecondLibraryFromLibraryFolders",
     [](FakeSystem& s) {
       // Library 0 holds no game, while 1 and 2 both do. The order in the file makes /mnt/ssd win,
       // even with its folder spelled SteamApps.
       s.File("/home/user/.local/share/Steam/steamapps/libraryfolders.vdf",
              "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/user/.local/share/"
              "Steam\"\n"
              "\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"/mnt/ssd/Steam\"\n\t}\n"
              "\t\"2\"\n\t{\n\t\t\"path\"\t\t\"/mnt/hdd/Steam\"\n\t}\n}\n");
       s.Game("/mnt/hdd/Steam/steamapps/common/Myst III Exile/M3Data");
       s.Game("/mnt/ssd/Steam/SteamApps/common/Myst III Exile/M3DATA");
     },
     "/mnt/ssd/Steam/SteamApps/common/Myst III Exile/M3DATA/"},
    {"ProtonPrefixOfASteamLibrary",
     [](FakeSystem& s) {
       s.Folder("/home/user/.local/share/Steam");
       // Both names lead to one Steam folder. The expected path goes through the link, so
       // ~/.steam/steam is tried first and the result is not resolved to its target.
       s.Link("/home/user/.steam/steam", "../.local/share/Steam");
       s.Prefix("/home/user/.local/share/Steam/steamapps/compatdata/3000000001/pfx", true,
                {{kGogWow, {{"path", "C:\\GOG Games\\Myst III"}}}});
       s.Game("/home/user/.local/share/Steam/steamapps/compatdata/3000000001/pfx/drive_c/"
              "GOG Games/Myst III/M3DATA");
     },
     "/home/user/.steam/steam/steamapps/compatdata/3000000001/pfx/drive_c/GOG Games/Myst III/"
     "M3DATA/"},
    {"LutrisPrefixNamedInItsGameFile",
     [](FakeSystem& s) {
       // The prefix lies outside the home folder, so this line is the one thing that leads to it.
       // Its quotes must be taken off.
       s.File("/home/user/.config/lutris/games/myst-iii-1700.yml",
              "game:\n  exe: x.exe\n  prefix: \"/srv/lutris/myst\"\nwine:\n  version: x\n");
       s.Prefix("/srv/lutris/myst", true);
       s.Game("/srv/lutris/myst/drive_c/Program Files (x86)/Myst III Exile/M3DATA");
     },
     "/srv/lutris/myst/drive_c/Program Files (x86)/Myst III Exile/M3DATA/"},
    {"HeroicPrefixNamedInItsGamesConfig",
     [](FakeSystem& s) {
       // The first "winePrefix" is a value, not a key, and must be skipped. In the second, "~"
       // stands for HOME and the JSON escape "\/" for a plain slash.
       s.File("/home/user/.config/heroic/GamesConfig/1766899243.json",
              "{\"1766899243\": {\"wineVersion\": {\"name\": \"winePrefix\"},"
              " \"winePrefix\": \"~/Heroic\\/Myst 3\"}}");
       s.Prefix("/home/user/Heroic/Myst 3", true, {{kGogWow, {{"path", "C:\\GOG Games\\Myst 3"}}}});
       s.Game("/home/user/Heroic/Myst 3/drive_c/GOG Games/Myst 3/M3DATA");
     },
     "/home/user/Heroic/Myst 3/drive_c/GOG Games/Myst 3/M3DATA/"},
    {"BottlesBottle",
     [](FakeSystem& s) {
       // No file names this prefix; it is found by its place in the bottles folder.
       s.Prefix("/home/user/.local/share/bottles/bottles/Games", true);
       s.Game("/home/user/.local/share/bottles/bottles/Games/drive_c/GOG Games/Myst 3/M3Data");
     },
     "/home/user/.local/share/bottles/bottles/Games/drive_c/GOG Games/Myst 3/M3Data/"},
    {"MountedDiscInTableOrder",
     [](FakeSystem& s) {
       // The USB stick holds a game but is vfat, not a disc file system, so it is passed over. Of
       // the two discs sr1 wins because its line comes first, whatever its device number. "\040"
       // is the table's octal escape for a space.
       s.File("/proc/self/mounts", "/dev/sda1 / ext4 rw 0 0\n"
                                   "/dev/sdb1 /mnt/usb vfat rw 0 0\n"
                                   "/dev/sr1 /media/user/MYST\\040III udf ro 0 0\n"
                                   "/dev/sr0 /media/cdrom iso9660 ro 0 0\n");
       s.Game("/mnt/usb/M3Data");
       s.Game("/media/cdrom/M3DATA");
       s.Game("/media/user/MYST III/m3data");
     },
     "/media/user/MYST III/m3data/"},
    {"NothingFound",
     [](FakeSystem& s) {
       s.Prefix(kWine, true, {{kUbiWow, {{"Product_Path", "C:\\Myst"}}}});
       // A COMM folder without the sound in it must not pass for the game, and the mounted disc is
       // empty too.
       s.Folder(kWine + "/drive_c/Myst/M3DATA/COMM");
       s.File("/proc/self/mounts", "/dev/sr0 /media/cdrom iso9660 ro 0 0\n");
     },
     ""},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing case is printed as raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class DetectDataFolderCases : public ::testing::TestWithParam<Case> {};

TEST_P(DetectDataFolderCases, FindsTheExpectedFolder) {
  FakeSystem system;
  GetParam().build(system);
  DetectionContext context = system.Context();
  // insert() leaves entries that are already there, so a case can add variables but cannot replace
  // HOME.
  context.Env.insert(GetParam().env.begin(), GetParam().env.end());
  // Read before the search for the comparison at the end: a find is only marked with Remember, and
  // writing it is left to SaveSource.
  const std::string settingsBefore = ReadAll(system.Real(kSettings));

  const DataLocation found = DetectDataFolder(context);

  if (GetParam().expected.empty()) {
    EXPECT_EQ(found.DataFolder, "");
    EXPECT_EQ(found.DataFound, 0);
  } else {
    EXPECT_EQ(found.DataFolder, system.Real(GetParam().expected));
    EXPECT_EQ(found.DataFound, 1);
    EXPECT_TRUE(found.Remember);
  }
  EXPECT_EQ(ReadAll(system.Real(kSettings)), settingsBefore) << "detection wrote settings";
}

// GoogleTest builds the test's name from this, so case names must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(FakeHomes, DetectDataFolderCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigFilePath, FollowsXdgConfigHome) {
  FakeSystem system;
  DetectionContext context = system.Context();
  EXPECT_EQ(ConfigFilePath(context), system.Real(kSettings));
  // Given as the program sees it; the returned path has the root in front.
  context.Env["XDG_CONFIG_HOME"] = "/srv/config";
  EXPECT_EQ(ConfigFilePath(context), system.Real("/srv/config/Thandry/Orvalis/config.ini"));
  // A relative value counts as unset, and the path falls back to HOME.
  context.Env["XDG_CONFIG_HOME"] = "relative/config";
  EXPECT_EQ(ConfigFilePath(context), system.Real(kSettings));
}

TEST(ChosenFolder, GameFolderDataFolderAndNeighbourAreAccepted) {
  FakeSystem system;
  // No probe file here: RSRC.m3r alone is enough for a folder the user picks.
  system.File("/games/Myst III/M3DATA/RSRC.m3r");
  system.Folder("/games/Myst III/Extras");
  system.File("/games/Other/m3data/comm/comm_badclick.WAV");
  system.Folder("/games/Unrelated/Sub");
  system.File("/games/Probed/M3DATA/COMM/COMM_SqueeChirp.wav");
  const std::string data = system.Real("/games/Myst III/M3DATA/");
  EXPECT_EQ(AcceptChosenFolder(system.Real("/games/Myst III")), data);
  EXPECT_EQ(AcceptChosenFolder(system.Real("/games/Myst III/M3DATA")), data);
  // Extras holds nothing itself; M3DATA is found beside it, in the folder above.
  EXPECT_EQ(AcceptChosenFolder(system.Real("/games/Myst III/Extras/")), data);
  EXPECT_EQ(AcceptChosenFolder(system.Real("/games/Other")), system.Real("/games/Other/m3data/"));
  // The probe file that --data-folder takes is taken here as well.
  EXPECT_EQ(AcceptChosenFolder(system.Real("/games/Probed")), system.Real("/games/Probed/M3DATA/"));
  EXPECT_EQ(AcceptChosenFolder(system.Real("/games/Probed/M3DATA")),
            system.Real("/games/Probed/M3DATA/"));
  // Games lie in the folders next to Unrelated, but a neighbour counts only when it is the data
  // folder itself, and /games holds none.
  EXPECT_EQ(AcceptChosenFolder(system.Real("/games/Unrelated")), std::nullopt);
  EXPECT_EQ(AcceptChosenFolder(system.Real("/games/Unrelated/Sub")), std::nullopt);
}

TEST(DataFolderArgument, AcceptsGameFolderOrDataFolderForThisRunOnly) {
  FakeSystem system;
  system.Game("/games/Myst/M3Data");
  system.File("/games/Dialog/M3DATA/RSRC.m3r");
  const std::string data = system.Real("/games/Myst/M3Data/");
  // Each spelling has to give the same normal form, with one closing slash and the ".." resolved.
  for (const char* given :
       {"/games/Myst", "/games/Myst/", "/games/Myst/M3Data", "/games/Myst/M3Data/../M3Data"}) {
    const Result<DataLocation> result = ValidateDataFolderArgument(system.Real(given));
    ASSERT_EQ(result.Error(), "") << given;
    EXPECT_EQ(result->DataFolder, data) << given;
    EXPECT_EQ(result->DataFound, 1);
    EXPECT_FALSE(result->Remember);
  }
  // RSRC.m3r without the probe file is accepted on the command line too.
  EXPECT_EQ(ValidateDataFolderArgument(system.Real("/games/Dialog"))->DataFolder,
            system.Real("/games/Dialog/M3DATA/"));

  DetectionContext context = system.Context();
  // With Remember false, SaveSource reports success and creates no file, so a folder given for one
  // run does not become the saved one.
  EXPECT_EQ(SaveSource(context, *ValidateDataFolderArgument(system.Real("/games/Myst"))).Error(),
            "");
  EXPECT_FALSE(std::filesystem::exists(system.Real(kSettings)));
}

TEST(DataFolderArgument, NamesAFolderThatFails) {
  FakeSystem system;
  system.Folder("/games/Empty");
  // An existing folder without a game and a missing one both fail, and the message must hold the
  // path as it was given.
  for (const char* given : {"/games/Empty", "/games/Missing"}) {
    const Result<DataLocation> result = ValidateDataFolderArgument(system.Real(given));
    EXPECT_FALSE(result);
    EXPECT_NE(result.Error().find(system.Real(given)), std::string::npos) << result.Error();
  }
}

// The run's data folder: a given one before the search, the search's before the demo stems
// made before; nothing when none of them is there.
TEST(FindDataFolder, TakesTheGivenThenTheFoundThenTheDemoFolder) {
  // Where ./run.sh makes the demo stems for HOME=/home/user; never saved as the game's.
  constexpr const char* kDemo = "/home/user/.local/share/Thandry/Orvalis/demo/M3DATA/";
  struct Row {
    const char* name;
    bool given;
    bool onDisc;
    bool demo;            // the demo stems made before
    const char* expected; // empty: nothing
  };
  const Row rows[] = {
      {"GivenBeforeSearch", true, true, true, "/games/Given/M3DATA/"},
      {"FoundBeforeDemo", false, true, true, "/media/cdrom/M3DATA/"},
      {"FoundWithoutDemo", false, true, false, "/media/cdrom/M3DATA/"},
      {"DemoWhenNoneFound", false, false, true, kDemo},
      {"NothingFound", false, false, false, ""},
  };
  for (const Row& row : rows) {
    // Each row gets a new system, so that folders made for one row cannot be found in the next.
    FakeSystem system;
    // The disc is mounted in each row; onDisc decides only whether it holds the game.
    system.File("/proc/self/mounts", "/dev/sr0 /media/cdrom iso9660 ro 0 0\n");
    if (row.onDisc)
      system.Game("/media/cdrom/M3DATA");
    if (row.demo)
      system.Game(std::string(kDemo));
    // Present in each row, also where it is not given, so the search must not come upon it by
    // itself.
    system.Game("/games/Given/M3DATA");
    std::optional<DataLocation> given;
    if (row.given)
      given = *ValidateDataFolderArgument(system.Real("/games/Given"));
    const std::optional<DataLocation> found = FindDataFolder(given, system.Context());
    if (std::string(row.expected).empty())
      EXPECT_FALSE(found.has_value()) << row.name;
    else
      EXPECT_EQ(found ? found->DataFolder : "", system.Real(row.expected)) << row.name;
    if (found) {
      // Only a folder the search itself found is to be saved: true for the two disc rows, false
      // for the given folder and the demo stems.
      EXPECT_EQ(found->Remember, !row.given && std::string(row.expected) != kDemo) << row.name;
    }
  }
}

TEST(SaveSource, WritesOnlyTheSourceKeyAndKeepsTheRest) {
  FakeSystem system;
  system.File(kSettings, "; written by hand\n[Tracks]\nEnd Credits=The end\n\n[Config]\n"
                         "Source=/old/\nvolume=7\n; last words\n");
  // The fields are DataFolder, DataFound and Remember; without the last nothing would be written.
  const DataLocation location{"/games/Myst/M3DATA/", 1, true};
  ASSERT_EQ(SaveSource(system.Context(), location).Error(), "");
  // Section and key match in any letter case, and the value is replaced in place under the
  // spelling "Source". A second key in lower case would fail here.
  EXPECT_EQ(
      Lines(ReadAll(system.Real(kSettings))),
      (std::vector<std::string>{"; written by hand", "[Tracks]", "End Credits=The end", "[Config]",
                                "Source=/games/Myst/M3DATA/", "volume=7", "; last words"}));
}

TEST(SaveSource, CreatesTheFileAndItsFolders) {
  FakeSystem system;
  ASSERT_EQ(SaveSource(system.Context(), {"/games/M3DATA/", 1, true}).Error(), "");
  EXPECT_EQ(ReadAll(system.Real(kSettings)), "[config]\nsource=/games/M3DATA/\n");
}

TEST(SaveSource, WritesNothingWithoutAFolder) {
  FakeSystem system;
  // A default DataLocation has an empty folder. That is no error, as a search that finds nothing
  // ends this way.
  EXPECT_EQ(SaveSource(system.Context(), DataLocation{}).Error(), "");
  EXPECT_FALSE(std::filesystem::exists(system.Real(kSettings)));
}

TEST(SaveSource, RefusesToOverwriteAnUnreadableFile) {
  FakeSystem system;
  // 2u << 20 is 2097152 bytes, all in one comment line. The save has to fail here, since writing
  // without the old contents would lose them; the size check at the end shows they are kept.
  system.File(kSettings, std::string(2u << 20, ';'));
  const Status saved = SaveSource(system.Context(), {"/g/M3DATA/", 1, true});
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.Error().find(system.Real(kSettings)), std::string::npos) << saved.Error();
  EXPECT_EQ(ReadAll(system.Real(kSettings)).size(), 2u << 20);
}

// Without a base folder the message names the variables that are missing.
TEST(SaveSource, WithoutAFolderTheMessageNamesTheMissingVariables) {
  FakeSystem system;
  struct Case {
    Environment env;
    const char* message;
  };
  // A variable that is set but relative is quoted with its value, while a missing one is only
  // named.
  const Case cases[] = {
      {{}, "neither XDG_CONFIG_HOME nor HOME is set"},
      {{{"HOME", "home"}}, "XDG_CONFIG_HOME is not set and HOME (home) is not an absolute path"},
      {{{"XDG_CONFIG_HOME", "cfg"}},
       "XDG_CONFIG_HOME (cfg) is not an absolute path and HOME is not set"},
  };
  for (const Case& c : cases) {
    DetectionContext context = system.Context();
    // Replaces the whole environment, so the HOME that Context() sets is gone unless the row gives
    // one.
    context.Env = c.env;
    const Status saved = SaveSource(context, {"/g/M3DATA/", 1, true});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.Error(), std::string("no folder for the settings file: ") + c.message);
  }
  // The variable's name is passed in, so the same wording serves the data folder.
  EXPECT_EQ(MissingFolderReason({}, "XDG_DATA_HOME"), "neither XDG_DATA_HOME nor HOME is set");
}

TEST(SaveSource, SavedFolderIsFoundFirstAtTheNextStart) {
  FakeSystem system;
  system.Game("/media/cdrom/M3DATA");
  system.File("/proc/self/mounts", "/dev/sr0 /media/cdrom iso9660 ro 0 0\n");
  const DataLocation first = DetectDataFolder(system.Context());
  ASSERT_EQ(first.DataFolder, system.Real("/media/cdrom/M3DATA/"));
  ASSERT_EQ(SaveSource(system.Context(), first).Error(), "");

  // A second copy turns up in a Wine prefix after the save, and the saved disc folder still has to
  // win.
  system.Prefix(kWine, false);
  system.Game(kWine + "/drive_c/GOG Games/Myst 3/M3Data");
  EXPECT_EQ(DetectDataFolder(system.Context()).DataFolder, first.DataFolder);
}

} // namespace
} // namespace orvalis::testing
