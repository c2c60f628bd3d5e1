#include <gtest/gtest.h>

#include <deque>

#include "StemFolder.h"
#include "ui/DataFolderDialog.h"

namespace orvalis::testing {
namespace {

// A picker that answers with the folders it was given, then cancels.
struct ScriptedPicker {
  std::deque<std::optional<std::string>> answers;
  int shown = 0;
  std::optional<std::string> operator()() {
    ++shown;
    if (answers.empty())
      return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

TEST(DataFolderDialog, AsksAgainUntilAFolderPasses) {
  StemFolder dir;
  dir.AddFile("Game/M3DATA/RSRC.m3r");
  dir.AddFile("Elsewhere/readme");
  ScriptedPicker picker{{dir.Path() + "Elsewhere", dir.Path() + "Game"}};
  const auto found = BrowseForDataFolder(std::ref(picker));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->DataFolder, dir.Path() + "Game/M3DATA/");
  EXPECT_EQ(found->DataFound, 1);
  EXPECT_TRUE(found->Remember);
  EXPECT_EQ(picker.shown, 2);
}

TEST(DataFolderDialog, CancelGivesNothing) {
  StemFolder dir;
  dir.AddFile("Elsewhere/readme");
  ScriptedPicker picker{{dir.Path() + "Elsewhere", std::nullopt}};
  EXPECT_FALSE(BrowseForDataFolder(std::ref(picker)));
  EXPECT_EQ(picker.shown, 2);
}

} // namespace
} // namespace orvalis::testing
