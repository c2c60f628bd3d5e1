#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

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

struct Told {
  std::vector<std::string> messages;
  void operator()(const std::string& message) { messages.push_back(message); }
};

// A refused folder is explained, naming the files looked for and the folder, before the
// dialog comes again.
TEST(DataFolderDialog, AsksAgainUntilAFolderPassesAndSaysWhyNot) {
  StemFolder dir;
  dir.AddFile("Game/M3DATA/RSRC.m3r");
  dir.AddFile("Elsewhere/readme");
  ScriptedPicker picker{{dir.Path() + "Elsewhere", dir.Path() + "Game"}};
  Told told;
  const auto found = BrowseForDataFolder(std::ref(picker), std::ref(told));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->DataFolder, dir.Path() + "Game/M3DATA/");
  EXPECT_EQ(found->DataFound, 1);
  EXPECT_TRUE(found->Remember);
  EXPECT_EQ(picker.shown, 2);
  ASSERT_EQ(told.messages.size(), 1u);
  const std::string& message = told.messages[0];
  EXPECT_EQ(message.rfind("This folder holds no Myst III: Exile data: ", 0), 0u) << message;
  for (const char* part : {"M3DATA/RSRC.m3r", "M3DATA/COMM/COMM_BadClick.wav", "Elsewhere"})
    EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;
}

TEST(DataFolderDialog, CancelGivesNothing) {
  StemFolder dir;
  dir.AddFile("Elsewhere/readme");
  ScriptedPicker picker{{dir.Path() + "Elsewhere", std::nullopt}};
  Told told;
  EXPECT_FALSE(BrowseForDataFolder(std::ref(picker), std::ref(told)));
  EXPECT_EQ(picker.shown, 2);
  EXPECT_EQ(told.messages.size(), 1u); // for the refused folder, not for the cancel
}

} // namespace
} // namespace orvalis::testing
