// What orvalis-render does on Windows with the names Windows treats apart: the device NUL
// (under any extension) takes the output and discards it, the other reserved device names
// are refused before the run, and a path past 260 characters is reached.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolRun.h"

namespace orvalis::e2e {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> MenuRun(std::vector<std::string> outputs) {
  std::vector<std::string> args = {"--track", "MENU",          "--duration",
                                   "5s",      "--data-folder", E2E_DEMO_DIR};
  args.insert(args.end(), outputs.begin(), outputs.end());
  return args;
}

// The form of an absolute path that reaches past 260 characters.
std::wstring LongForm(const fs::path& path) {
  return L"\\\\?\\" + fs::absolute(path).lexically_normal().make_preferred().wstring();
}

TEST(WindowsNames, NulUnderAnyExtensionDiscardsWhatItIsGiven) {
  const fs::path dir = ScratchFolder();
  const std::string at = dir.string();
  const std::vector<std::string> cases[] = {
      {"--out", "nul.wav"},
      {"--out", "NUL", "--events", "Nul.log", "--timeline", "nUl.svg"},
      {"--out", at + "/nul.flac", "--events", at + "\\NUL"},
      {"--events", "nul .txt"},
  };
  for (const std::vector<std::string>& outputs : cases) {
    SCOPED_TRACE(outputs[1]);
    const ToolResult run = RunTool(ORVALIS_RENDER, MenuRun(outputs), dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(FilesBelow(dir), std::vector<fs::path>{});
  }
}

TEST(WindowsNames, OtherDeviceNamesAreRefusedBeforeTheRun) {
  const fs::path dir = ScratchFolder();
  const std::string at = dir.string();
  struct Case {
    std::string option;
    std::string name;
    const char* device;
  };
  const Case cases[] = {
      {"--events", "COM1.log", "COM1"}, {"--timeline", "aux.svg", "AUX"},
      {"--out", "CON.wav", "CON"},      {"--out", at + "/lpt9.take.wav", "LPT9"},
      {"--events", "prn", "PRN"},       {"--events", "conout$.log", "CONOUT$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A thousand hours: a refusal only after the run would not come in the test's time.
    std::vector<std::string> args = MenuRun({c.option, c.name});
    args[3] = "1000h";
    const ToolResult run = RunTool(ORVALIS_RENDER, args, dir);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "orvalis-render: error: cannot write " + c.name + ": " + c.device +
                           " is a device name that Windows reserves\r\n");
    EXPECT_EQ(FilesBelow(dir), std::vector<fs::path>{});
  }
}

TEST(WindowsNames, APathPast260CharactersIsWritten) {
  const fs::path dir = ScratchFolder();
  const ToolResult shortRun = RunTool(
      ORVALIS_RENDER,
      MenuRun({"--out", (dir / "a.wav").string(), "--events", (dir / "a.log").string()}), dir);
  ASSERT_EQ(shortRun.status, 0) << shortRun.err;
  // Removed whatever the outcome, with the calls that reach past 260 characters, since
  // the scratch folder's own cleaning cannot.
  const fs::path deep = dir / std::string(100, 'x') / std::string(100, 'y') / std::string(100, 'z');
  struct Removed {
    fs::path deep;
    ~Removed() {
      for (const char* file : {"a.wav", "a.log"})
        DeleteFileW(LongForm(deep / file).c_str());
      for (fs::path folder = deep; folder.filename().string().size() == 100;
           folder = folder.parent_path())
        RemoveDirectoryW(LongForm(folder).c_str());
    }
  } removed{deep};
  for (const fs::path& folder : {deep.parent_path().parent_path(), deep.parent_path(), deep})
    ASSERT_TRUE(CreateDirectoryW(LongForm(folder).c_str(), nullptr)) << GetLastError();
  ASSERT_GT(fs::absolute(deep / "a.wav").wstring().size(), 300u);
  const ToolResult run = RunTool(
      ORVALIS_RENDER,
      MenuRun({"--out", (deep / "a.wav").string(), "--events", (deep / "a.log").string()}), dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(ReadBytes(LongForm(deep / "a.wav")) == ReadBytes(dir / "a.wav"));
  EXPECT_EQ(ReadBytes(LongForm(deep / "a.log")), ReadBytes(dir / "a.log"));
}

} // namespace
} // namespace orvalis::e2e
