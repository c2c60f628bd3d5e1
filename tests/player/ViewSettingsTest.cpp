#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "StemFolder.h"
#include "player/ViewSettings.h"

namespace orvalis::testing {
namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ViewSettings, ShowStemsIsRememberedBesideTheTrackNames) {
  StemFolder folder;
  const std::string path = folder.Path() + "config.ini";
  EXPECT_FALSE(LoadShowStems(path));
  std::ofstream(path, std::ios::binary) << "[Tracks]\nMA_M2=Gulls\n; mine\n";
  ASSERT_FALSE(SaveShowStems(path, true));
  EXPECT_TRUE(LoadShowStems(path));
  const std::string text = Read(path);
  EXPECT_NE(text.find("[Tracks]"), std::string::npos);
  EXPECT_NE(text.find("MA_M2=Gulls"), std::string::npos);
  EXPECT_NE(text.find("; mine"), std::string::npos);
  EXPECT_NE(text.find("[Stems view]"), std::string::npos);
  ASSERT_FALSE(SaveShowStems(path, false));
  EXPECT_FALSE(LoadShowStems(path));
  EXPECT_NE(Read(path).find("MA_M2=Gulls"), std::string::npos);
}

TEST(ViewSettings, AFailedWriteIsReported) {
  StemFolder folder;
  const std::string path = folder.Path() + "config.ini";
  std::filesystem::create_directory(path); // a folder under the file's name
  const auto error = SaveShowStems(path, true);
  ASSERT_TRUE(error);
  EXPECT_NE(error->find(path), std::string::npos);
}

TEST(ViewSettings, TheEnvironmentGivesTheFileOrSaysWhatIsMissing) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows gives the folders from the shell, not from variables";
#endif
  StemFolder folder;
  ASSERT_FALSE(SaveShowStems(Environment{{"HOME", folder.Path() + "home"}}, true));
  EXPECT_TRUE(LoadShowStems(folder.Path() + "home/.local/share/Thandry/Orvalis/config.ini"));
  EXPECT_EQ(SaveShowStems(Environment{}, true),
            "no folder for the stems view's setting: neither XDG_DATA_HOME nor HOME is set");
}

} // namespace
} // namespace orvalis::testing
