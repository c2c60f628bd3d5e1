#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "StemFolder.h"
#include "TempFolder.h"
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

// Clicks, in each box the program shows in turn, the button of the next text (its
// access-key mark aside), waiting on each box as long as it takes to come.
class BoxAnswers : public QObject {
public:
  explicit BoxAnswers(std::deque<QString> buttons) : buttons_(std::move(buttons)) {
    timer_.callOnTimeout([this] { Answer(); });
    timer_.start(10);
  }

private:
  void Answer() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || buttons_.empty() || box == answered_)
      return;
    for (QAbstractButton* button : box->buttons()) {
      if (button->text().remove('&') != buttons_.front())
        continue;
      answered_ = box;
      buttons_.pop_front();
      button->click();
      return;
    }
  }

  std::deque<QString> buttons_;
  QTimer timer_;
  QMessageBox* answered_ = nullptr;
};

// Without a game the box offers the demo stems: they are made where ./run.sh makes them,
// played without being saved as the game's folder, and found there by the next start's
// search. Cancel gives nothing.
TEST(NoGameDialog, OffersTheDemoStemsAndMakesThem) {
  TempFolder home;
  DetectionContext context;
  context.Env = {{"HOME", home.Utf8()}, {"XDG_DATA_HOME", home.Utf8() + "/data"}};
  Told told;
  {
    const BoxAnswers answers({"Cancel"});
    EXPECT_FALSE(AskForDataFolder(context, ORVALIS_DEMO_DATA, std::ref(told)));
  }
  const BoxAnswers answers({"Play Demo Stems"});
  const std::optional<DataLocation> demo =
      AskForDataFolder(context, ORVALIS_DEMO_DATA, std::ref(told));
  ASSERT_TRUE(demo);
  EXPECT_EQ(demo->DataFolder, home.Utf8() + "/data/Thandry/Orvalis/demo/M3DATA/");
  EXPECT_EQ(demo->DataFound, 1);
  EXPECT_FALSE(demo->Remember);
  const std::optional<DataLocation> next = FindDataFolder(std::nullopt, context);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->DataFolder, demo->DataFolder);
  EXPECT_TRUE(told.messages.empty());
}

// While the stems are made a busy box shows, and neither Escape nor a close takes it away
// before the tool has ended: here a tool that ends once the test has tried both.
TEST(NoGameDialog, TheBusyBoxStaysUntilTheToolEnds) {
  TempFolder home;
  DetectionContext context;
  context.Env = {{"HOME", home.Utf8()}, {"XDG_DATA_HOME", home.Utf8() + "/data"}};
  const std::string go = home.Utf8() + "/go";
  const std::string tool = home.Utf8() + "/tool";
  {
    std::ofstream script(tool);
    script << "#!/bin/sh\nwhile [ ! -e '" << go << "' ]; do sleep 0.05; done\n";
  }
  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  QPointer<QProgressDialog> tried; // the box Escape and a close were tried on
  bool triedOnce = false;
  bool stayed = false;
  QTimer poke;
  poke.callOnTimeout([&] {
    if (std::filesystem::exists(go))
      return;
    if (tried) { // a tick later: the box is still shown, or not; the tool may end now
      stayed = tried->isVisible();
      std::ofstream{go};
      return;
    }
    auto* busy = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    if (busy == nullptr || !busy->isVisible())
      return;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(busy, &escape);
    busy->close();
    tried = busy;
    triedOnce = true;
  });
  poke.start(10);
  const BoxAnswers answers({"Play Demo Stems"});
  Told told;
  // The tool made nothing, so there are no stems to play.
  EXPECT_FALSE(AskForDataFolder(context, QString::fromStdString(tool), std::ref(told)));
  EXPECT_TRUE(triedOnce);
  EXPECT_TRUE(stayed);
}

TEST(NoGameDialog, ADemoToolThatFailsGivesNothing) {
  TempFolder home;
  DetectionContext context;
  context.Env = {{"HOME", home.Utf8()}};
  Told told;
  const BoxAnswers answers({"Play Demo Stems", "OK"}); // the second box says why
  EXPECT_FALSE(
      AskForDataFolder(context, home.Utf8().c_str() + QString("/no-such-tool"), std::ref(told)));
}

} // namespace
} // namespace orvalis::testing
