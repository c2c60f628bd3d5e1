// The Windows side of the search, on the registry and folders of the Wine prefix the tests
// run in. The keys are written here through the registry functions in the 32-bit view, as
// the game's 32-bit installers write them, and removed again.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>

#include "NamesBeyondAscii.h"
#include "StemFolder.h"
#include "detection/uDetection.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/PathLookup.h"
#include "platform/WindowsText.h"

namespace orvalis::testing {
namespace {

namespace fs = std::filesystem;

const std::string kUbiKey = "SOFTWARE\\Ubi Soft\\Myst III: Exile";
const std::string kGogKey = "SOFTWARE\\GOG.com\\Games\\1766899243";

void DeleteKey(const std::string& key, REGSAM view) {
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, Wide(key).c_str());
  HKEY parent = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE", 0, KEY_ALL_ACCESS | view, &parent) ==
      ERROR_SUCCESS) {
    RegDeleteTreeW(parent, Wide(key.substr(key.find('\\') + 1)).c_str());
    RegCloseKey(parent);
  }
}

void SetValue(const std::string& key, const std::string& name, const std::string& value,
              REGSAM view = KEY_WOW64_32KEY) {
  HKEY handle = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, Wide(key).c_str(), 0, nullptr, 0,
                            KEY_SET_VALUE | view, nullptr, &handle, nullptr),
            ERROR_SUCCESS);
  const std::wstring data = Wide(value);
  RegSetValueExW(handle, Wide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                 static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
}

// A folder as Windows names it, with backslashes only.
std::string Backslashed(std::string path) {
  for (char& c : path)
    if (c == '/')
      c = '\\';
  return path;
}

class WindowsDetection : public ::testing::Test {
protected:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }

  void Clean() {
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY})
      for (const std::string& key : {kUbiKey, kGogKey})
        DeleteKey(key, view);
    std::error_code error;
    fs::remove(PathFromUtf8(ConfigFilePath({})), error);
    for (const std::string& made : made_)
      fs::remove_all(PathFromUtf8(made), error);
  }

  // A game folder (its M3DATA holding the probe file) below the temporary folder; its
  // path as Windows names it, without a trailing separator.
  std::string Game(const std::string& name) {
    dir_.AddFile(name + "/M3DATA/COMM/COMM_SqueeChirp.wav");
    return Backslashed(dir_.Path() + name);
  }

  // A game folder at a fixed place of the prefix's drive C, removed after the test.
  std::string GameAt(const std::string& folder) {
    std::error_code error;
    fs::create_directories(PathFromUtf8(folder + "\\COMM"), error);
    std::ofstream(PathFromUtf8(folder + "\\COMM\\COMM_SqueeChirp.wav"));
    made_.push_back(folder);
    return folder;
  }

  StemFolder dir_;
  std::vector<std::string> made_;
};

TEST_F(WindowsDetection, ProductPathWinsOverDirectory) {
  SetValue(kUbiKey, "Directory", Game("second"));
  SetValue(kUbiKey, "Product_Path", Game("first"));
  EXPECT_EQ(GameSearch({}).FindInRegistry(), Game("first") + "\\M3DATA\\");
}

TEST_F(WindowsDetection, DirectoryServesWithoutProductPath) {
  SetValue(kUbiKey, "Directory", Game("dir"));
  EXPECT_EQ(GameSearch({}).FindInRegistry(), Game("dir") + "\\M3DATA\\");
}

TEST_F(WindowsDetection, GogKeyIsTriedAfterAUbiSoftKeyWithoutTheProbeFile) {
  dir_.AddFile("moved/M3DATA/RSRC.m3r");
  SetValue(kUbiKey, "Product_Path", Backslashed(dir_.Path() + "moved"));
  SetValue(kGogKey, "path", Game("gog"));
  EXPECT_EQ(GameSearch({}).FindInRegistry(), Game("gog") + "\\M3DATA\\");
}

TEST_F(WindowsDetection, KeysOnlyInThe64BitViewAreNotSeen) {
  SetValue(kUbiKey, "Product_Path", Game("native"), KEY_WOW64_64KEY);
  EXPECT_EQ(GameSearch({}).FindInRegistry(), "");
}

TEST_F(WindowsDetection, ANameBeyondAsciiSurvivesTheRegistryAndTheFiles) {
  SetValue(kGogKey, "path", Game("Jürgen"));
  const std::string found = GameSearch({}).FindInRegistry();
  EXPECT_EQ(found, Game("Jürgen") + "\\M3DATA\\");
  EXPECT_NE(found.find("J\xC3\xBCrgen"), std::string::npos) << "not UTF-8: " << found;
}

// A game below a name beyond ASCII, reached by each route into the program: the registry,
// the saved setting, the folder dialog and --data-folder. Each gives a folder in which
// playback's lookup finds the stems.
TEST_F(WindowsDetection, EveryRouteFindsAGameBelowNamesBeyondAscii) {
  for (const char* name : kNamesBeyondAscii) {
    SCOPED_TRACE(name);
    const std::string game = Game(name);
    dir_.AddFile(std::string(name) + "/M3DATA/RSRC.m3r");
    const std::string data = game + "\\M3DATA\\";
    SetValue(kUbiKey, "Product_Path", game);
    EXPECT_EQ(GameSearch({}).FindInRegistry(), data);
    IniFile settings(ConfigFilePath({}));
    settings.Set("config", "source", data);
    ASSERT_EQ(settings.Save().Error(), "");
    EXPECT_EQ(GameSearch({}).ReadSavedSource(), data);
    const std::optional<std::string> chosen = AcceptChosenFolder(game);
    const Result<DataLocation> given = ValidateDataFolderArgument(game);
    ASSERT_EQ(given.Error(), "");
    PathLookup files;
    for (const std::string& folder : {chosen.value_or(""), given->DataFolder})
      EXPECT_TRUE(files.FindFile(folder, {"COMM", "COMM_SqueeChirp.wav"})) << folder;
  }
}

// A saved folder that is still there but in which the probe file cannot be found (a game
// half removed) is not trusted either.
TEST_F(WindowsDetection, ASavedSourceWithoutTheProbeFileGivesWay) {
  dir_.AddFile("half/M3DATA/RSRC.m3r");
  IniFile settings(ConfigFilePath({}));
  settings.Set("config", "source", Backslashed(dir_.Path() + "half\\M3DATA\\"));
  ASSERT_EQ(settings.Save().Error(), "");
  SetValue(kUbiKey, "Product_Path", Game("registry"));
  EXPECT_EQ(DetectDataFolder({}).DataFolder, Game("registry") + "\\M3DATA\\");
}

// The command line's rule reads "C:\Games\Myst III Exile\" as ending in a quote; the
// folder is the one the user typed.
TEST_F(WindowsDetection, AFolderArgumentEndingInAQuoteIsTheFolderWithItsBackslash) {
  const std::string game = Game("Myst III Exile");
  const Result<DataLocation> given = ValidateDataFolderArgument(game + "\"");
  ASSERT_EQ(given.Error(), "");
  EXPECT_EQ(given->DataFound, 1);
}

// A 64-bit Windows gives a 32-bit program "Program Files (x86)": the Ubi Soft entry is
// looked for there, the GOG entry, which names no Program Files, stays as it is.
TEST_F(WindowsDetection, DefaultPathsUseTheProgramFilesFolderOf32BitPrograms) {
  const std::string ubi = GameAt("C:\\Program Files (x86)\\Ubi Soft\\Myst III Exile\\M3DATA");
  EXPECT_EQ(GameSearch({}).FindInDefaultPaths(), ubi + "\\");
  fs::remove_all(PathFromUtf8(ubi));
  const std::string gog = GameAt("C:\\GOG Games\\Myst 3\\M3Data");
  GameAt("C:\\Program Files\\Ubi Soft\\Myst III Exile\\M3DATA");
  EXPECT_EQ(GameSearch({}).FindInDefaultPaths(), gog + "\\");
}

TEST_F(WindowsDetection, AValidSavedSourceWinsOverTheRegistry) {
  SetValue(kUbiKey, "Product_Path", Game("registry"));
  const std::string saved = Game("saved") + "\\M3DATA\\";
  IniFile settings(ConfigFilePath({}));
  settings.Set("config", "source", saved);
  ASSERT_EQ(settings.Save().Error(), "");
  const DataLocation found = DetectDataFolder({});
  EXPECT_EQ(found.DataFolder, saved);
  EXPECT_EQ(found.DataFound, 1);
}

TEST_F(WindowsDetection, AMovedSavedSourceGivesWayAndTheNextFolderIsSaved) {
  IniFile settings(ConfigFilePath({}));
  settings.Set("config", "source", Backslashed(dir_.Path() + "gone\\M3DATA\\"));
  ASSERT_EQ(settings.Save().Error(), "");
  SetValue(kUbiKey, "Product_Path", Game("registry"));
  const DataLocation found = DetectDataFolder({});
  EXPECT_EQ(found.DataFolder, Game("registry") + "\\M3DATA\\");
  ASSERT_EQ(SaveSource({}, found).Error(), "");
  IniFile saved(ConfigFilePath({}));
  ASSERT_EQ(saved.Load().Error(), "");
  EXPECT_EQ(saved.Get("config", "source"), found.DataFolder);
}

TEST_F(WindowsDetection, SettingsLieInTheCommonApplicationDataFolder) {
  const std::string path = ConfigFilePath({});
  EXPECT_NE(path.find("\\Thandry\\Orvalis\\config.ini"), std::string::npos) << path;
  std::error_code error;
  EXPECT_TRUE(fs::is_directory(PathFromUtf8(path).parent_path(), error)) << path;
  EXPECT_EQ(path.rfind("C:\\ProgramData\\", 0), 0u) << path;
}

// Saving twice replaces the file each time (a rename cannot replace one on Windows), and
// the file has Windows line ends.
TEST_F(WindowsDetection, SavingTwiceReplacesTheSettingsFile) {
  const std::string path = ConfigFilePath({});
  for (const char* source : {"C:\\a\\M3DATA\\", "C:\\b\\M3DATA\\"}) {
    ASSERT_EQ(SaveSource({}, {source, 1, true}).Error(), "");
    EXPECT_EQ(ReadAll(path), std::string("[config]\r\nsource=") + source + "\r\n");
  }
}

// The fixture WindowsFakeDiscs (FakeDiscs.sh) gives the prefix a fixed drive K: and two
// CD-ROM drives M: and N:, each holding M3Data with the probe file.
TEST_F(WindowsDetection, TheLowestCdRomDriveWithTheGameWins) {
  EXPECT_EQ(GameSearch({}).FindOnDiscs(), "M:\\M3Data\\");
}

TEST_F(WindowsDetection, TheCriticalErrorSettingIsRestored) {
  const UINT before = SetErrorMode(0); // boxes on, as a program starts
  (void)GameSearch({}).FindOnDiscs();  // only the error mode it leaves matters here
  EXPECT_EQ(SetErrorMode(before), 0u);
}

} // namespace
} // namespace orvalis::testing
