// orvalis-render's command line: help and version, bad input (one error line, status 2,
// nothing left behind), the data folder given or detected, the user's settings left alone,
// and the sound formats.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "ToolRun.h"

namespace orvalis::e2e {
namespace {

namespace fs = std::filesystem;

// Runs the built tools as separate programs, each test in a scratch folder, and judges them by
// exit status, output streams and the files they leave. Bad inputs are table rows: InScratch fills
// the folder's path into a row's arguments and message, and a parameterised test runs each row as
// a test of its own. The later tests mostly compare event logs, which MenuLog returns as text
// after deleting the file, so two ways of naming the same data must give equal strings. Where the
// data has to be detected, Environment points HOME at a folder the test has built.
const std::string kVersion = "0.1.0";

TEST(CommandLine, HelpAndVersion) {
  const fs::path dir = ScratchFolder();
  struct Case {
    const char* program;
    const char* arg;
    // Owns its text: the version rows build theirs by joining strings, and a plain pointer into
    // such a temporary would dangle before the loop reads it.
    std::string start; // what standard output begins with
  };
  const Case cases[] = {
      {ORVALIS_RENDER, "--help", "Usage: orvalis-render --track NAME|ROW"},
      {ORVALIS_RENDER, "--version", "orvalis-render " + kVersion + "\n"},
      {ORVALIS_DEMO_DATA, "--help", "Usage: orvalis-demo-data DIR"},
      {ORVALIS_IMAGE, "--help", "Usage: orvalis-image FILE"},
      {ORVALIS_IMAGE, "--version", "orvalis-image " + kVersion + "\n"},
      {ORVALIS_DEMO_DATA, "--version", "orvalis-demo-data " + kVersion + "\n"},
  };
  for (const Case& c : cases) {
    const ToolResult run = RunTool(c.program, {c.arg}, dir);
    EXPECT_EQ(run.status, 0) << c.program << " " << c.arg;
    // rfind from position 0 can match only at index 0, so this is a prefix test. The version rows
    // end in a line break, so a longer number such as 0.1.01 would fail.
    EXPECT_EQ(run.out.rfind(c.start, 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
  }
}

// Each case is a valid short run but for one argument.
struct BadInput {
  // Also the source of the test's name, so two rows must still differ once everything but letters
  // and digits is dropped and case is levelled at word starts.
  const char* what;
  std::vector<std::string> args; // "@" stands for the test's scratch folder
  std::string message;           // what the error line holds
};

// Puts the scratch folder's path in place of each "@"; text without one comes back unchanged.
// Arguments and expected messages both pass through here, so a path in an error line can be
// compared in full.
std::string InScratch(std::string text, const fs::path& dir) {
  // The search goes on after the inserted path, not inside it, so a folder whose own name holds
  // "@" can't be expanded again without end. With the folder /tmp/x, "@/a.wav" becomes
  // "/tmp/x/a.wav" and the next search starts at index 6.
  for (size_t at = text.find('@'); at != std::string::npos;
       at = text.find('@', at + dir.string().size()))
    text.replace(at, 1, dir.string());
  return text;
}

// The rows lean on the 5 s base run set up in the test: at 60 frames a second it ends at frame
// 300, so --at may name frames 1 to 299. By the same rate 0.01s is 0.6 of a frame, and 1h30m is
// 5400 s, frame 324000. The seed 4294967296 is 2^32, one more than 32 bits hold. Many rows name no
// output either, so their messages also fix that the row's own error is reported ahead of "nothing
// to write". Messages may be cut short, as they are looked for inside the line.
const BadInput kBadInputs[] = {
    {"unknown track", {"--track", "MA_M9"}, "unknown track \"MA_M9\""},
    {"row past the table", {"--track", "27"}, "unknown track \"27\""},
    {"no track", {}, "--track is required"},
    {"unknown option", {"--track", "MENU", "--loud"}, "unknown option '--loud' (see --help)"},
    {"stray argument", {"--track", "MENU", "loud"}, "unexpected argument 'loud' (see --help)"},
    {"nothing to write",
     {"--track", "MENU"},
     "nothing to write: give --out, --events or --timeline"},
    {"missing value", {"--track", "MENU", "--duration"}, "--duration needs a value"},
    {"bad unit", {"--track", "MENU", "--duration", "90x"}, "bad duration \"90x\""},
    {"zero duration", {"--track", "MENU", "--duration", "0s"}, "bad duration \"0s\""},
    {"fraction of a second", {"--track", "MENU", "--duration", "1.5s"}, "bad duration \"1.5s\""},
    {"duration units out of order",
     {"--track", "MENU", "--duration", "30m8h"},
     "bad duration \"30m8h\""},
    {"no number", {"--track", "MENU", "--duration", "m"}, "bad duration \"m\""},
    {"empty data folder", {"--track", "MENU", "--data-folder", ""}, "--data-folder needs a folder"},
    {"missing data folder",
     {"--track", "MENU", "--data-folder", "@/none", "--events", "@/e.log"},
     "data folder @/none does not exist"},
    {"folder without the game",
     {"--track", "MENU", "--data-folder", "@", "--events", "@/e.log"},
     "data folder @ holds no Myst III: Exile data"},
    {"output in a missing folder",
     {"--track", "MENU", "--out", "@/no/such/a.wav"},
     "cannot write @/no/such/a.wav"},
    {"output format", {"--track", "MENU", "--out", "@/a.mp4"}, "cannot tell the format of @/a.mp4"},
    {"bad fade", {"--track", "MENU", "--out", "@/a.wav", "--fade-out", "2x"}, "bad fade \"2x\""},
    {"fade longer than the run",
     {"--track", "MENU", "--out", "@/a.wav", "--fade-out", "6s"},
     "the fade-out is longer than the run"},
    {"quality past 10",
     {"--track", "MENU", "--out", "@/a.mp3", "--quality", "11"},
     "bad quality \"11\""},
    {"quality of a lossless format",
     {"--track", "MENU", "--out", "@/a.flac", "--quality", "5"},
     "--quality is for an --out of .mp3, .opus or .ogg"},
    {"seed past 32 bits",
     {"--track", "MENU", "--events", "@/e.log", "--seed", "4294967296"},
     "bad seed \"4294967296\""},
    {"seed not a number",
     {"--track", "MENU", "--events", "@/e.log", "--seed", "-1"},
     "bad seed \"-1\""},
    {"output is a folder",
     {"--track", "MENU", "--out", "@/folder.wav"},
     "cannot write @/folder.wav: it is a folder"},
    {"log in a missing folder",
     {"--track", "MENU", "--out", "@/a.wav", "--events", "@/no/such/e.log"},
     "cannot write @/no/such/e.log"},
    {"sound and log in one file",
     {"--track", "MENU", "--out", "@/a.wav", "--events", "@/a.wav"},
     "--out and --events both name @/a.wav"},
    {"sound and log in one file by two names",
     {"--track", "MENU", "--out", "@/./a.wav", "--events", "@/folder.wav/../a.wav"},
     "--out and --events both name @/./a.wav"},
    {"log is a folder",
     {"--track", "MENU", "--out", "@/a.wav", "--events", "@/folder.wav"},
     "cannot write @/folder.wav"},
    {"input without a value", {"--track", "MENU", "--at"}, "--at needs a value"},
    {"input without an action", {"--track", "MENU", "--at", "2s"}, "--at \"2s\": no action"},
    {"unknown action",
     {"--track", "MENU", "--at", "2s:pause,jump"},
     "--at \"2s:pause,jump\": unknown action \"jump\""},
    {"empty action", {"--track", "MENU", "--at", "2s:pause,"}, "unknown action \"\""},
    {"action that takes no value", {"--track", "MENU", "--at", "2s:play:3"}, "play takes no value"},
    {"action without its row", {"--track", "MENU", "--at", "2s:select"}, "select needs a value"},
    {"row past the list", {"--track", "MENU", "--at", "2s:dblclick:27"}, "bad row \"27\" (0..26)"},
    {"row that is no number", {"--track", "MENU", "--at", "2s:restore:MENU"}, "bad row \"MENU\""},
    {"rename without a name",
     {"--track", "MENU", "--at", "2s:rename:3"},
     "rename needs a row and a name"},
    {"rename of a row past the list",
     {"--track", "MENU", "--at", "2s:rename:30:x"},
     "bad row \"30\""},
    {"line break in an action's name",
     {"--track", "MENU", "--at", "2s:pa\nuse"},
     "unknown action \"pa\\nuse\""},
    {"unknown key", {"--track", "MENU", "--at", "2s:key:f1"}, "unknown key \"f1\""},
    {"upper-case key", {"--track", "MENU", "--at", "2s:key:A"}, "unknown key \"A\""},
    {"volume past full",
     {"--track", "MENU", "--at", "2s:volume:10001"},
     "bad volume \"10001\" (0..10000)"},
    {"negative volume", {"--track", "MENU", "--at", "2s:volume:-1"}, "bad volume \"-1\""},
    {"bad time", {"--track", "MENU", "--at", "2x:pause"}, "--at \"2x:pause\": bad time \"2x\""},
    {"time units out of order", {"--track", "MENU", "--at", "1s1m:pause"}, "bad time \"1s1m\""},
    {"number after a unit", {"--track", "MENU", "--at", "1m30:pause"}, "bad time \"1m30\""},
    {"time between frames", {"--track", "MENU", "--at", "0.01s:pause"}, "0.01s is not on a frame"},
    {"time at the end of the run",
     {"--track", "MENU", "--at", "5s:pause"},
     "5s is frame 300, outside the run (frames 1 to 299)"},
    {"time at the start",
     {"--track", "MENU", "--at", "f0:pause"},
     "f0 is frame 0, outside the run"},
    {"time of hours", {"--track", "MENU", "--at", "1h30m:pause"}, "1h30m is frame 324000, outside"},
    {"a chart file not named .svg",
     {"--track", "MENU", "--timeline", "@/x.png"},
     "--timeline writes an SVG chart: give a file name ending in .svg, not @/x.png"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in BadInput's namespace.
// Without it a failure would show the parameter as raw bytes.
void PrintTo(const BadInput& c, std::ostream* out) {
  *out << c.what;
}

// Carries no state of its own; it only ties the test body below to the rows that the instantiation
// hands in.
class BadInputCases : public ::testing::TestWithParam<BadInput> {};

// Each bad input ends the run before it starts: status 2, one error line that says what is
// wrong, nothing on the standard output and no file left behind.
TEST_P(BadInputCases, GivesOneErrorLineAndStatusTwo) {
  const BadInput& c = GetParam();
  const fs::path dir = ScratchFolder();
  // Made for every row, though only some use it: as an output that is a folder, and as a step in
  // "@/folder.wav/../a.wav", which resolves to a.wav only while the folder exists.
  fs::create_directory(dir / "folder.wav");
  // Base arguments, placed before the row's own. A row that gives --duration or --data-folder
  // repeats the option, and its expected message holds only if the later value counts. The row
  // without arguments runs this base alone and so lacks a track.
  std::vector<std::string> args = {"--duration", "5s", "--data-folder", E2E_DEMO_DIR};
  for (const std::string& arg : c.args)
    args.push_back(InScratch(arg, dir));
  const ToolResult run = RunTool(ORVALIS_RENDER, args, dir);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("orvalis-render: error: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(InScratch(c.message, dir)), std::string::npos) << run.err;
  // The first line break must be the last character, which rules out a second line. On an empty
  // stream both sides wrap to the same huge value and agree, so it is the prefix check above that
  // catches silence.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
  // folder.wav is still there, so the empty list relies on FilesBelow naming files and not
  // folders.
  EXPECT_EQ(FilesBelow(dir), std::vector<fs::path>{}) << "a file was left behind";
}

// Turns each row's description into a test name, since GoogleTest accepts only letters, digits and
// underscores there and stops on duplicates. "quality past 10" becomes QualityPast10, which can
// then be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(CommandLine, BadInputCases, ::testing::ValuesIn(kBadInputs),
                         [](const ::testing::TestParamInfo<BadInput>& info) {
                           std::string name;
                           // True when the next kept character starts a word. It begins true so
                           // that the first letter is a capital too.
                           bool upper = true;
                           // The copy into a string gives the loop a range to walk, which a bare
                           // character pointer is not; it lives until the loop ends.
                           for (const char c : std::string(info.param.what)) {
                             // The cast matters for bytes above 127: where char is signed they
                             // would be negative, which isalnum does not allow. An apostrophe ends
                             // a word like a space does, so "action's name" gives ActionSName.
                             if (!std::isalnum(static_cast<unsigned char>(c))) {
                               upper = true;
                               continue;
                             }
                             name += upper ? static_cast<char>(std::toupper(c)) : c;
                             upper = false;
                           }
                           return name;
                         });

// The three tools word a usage error alike.
TEST(CommandLine, AnUnknownOptionIsWordedAlikeByEveryTool) {
  const fs::path dir = ScratchFolder();
  for (const std::string program : {ORVALIS_RENDER, ORVALIS_DEMO_DATA, ORVALIS_IMAGE}) {
    const ToolResult run = RunTool(program, {"--x"}, dir);
    // The expected prefix is the program's own file name, so renaming a built tool without
    // changing its messages fails here. Comparing the whole stream also rules out any further
    // line.
    const std::string name = fs::path(program).filename().string();
    EXPECT_EQ(run.status, 2) << name;
    EXPECT_EQ(run.err, name + ": error: unknown option '--x' (see --help)\n");
  }
}

// A home folder without the game, for the detection: no Wine prefix, no Steam library,
// no settings.
std::vector<std::string> Environment(const fs::path& home) {
  // The detection tests put their Wine prefix or settings file below `home`, and HOME is what
  // leads the tool there instead of to the home of whoever runs the tests.
  return {"HOME=" + home.string(), "PATH=/usr/bin:/bin"};
}

TEST(CommandLine, WithoutTheGameTheDataIsRequired) {
  const fs::path dir = ScratchFolder();
  const fs::path home = dir / "home";
  // Left empty on purpose: the folder exists, so the refusal comes from finding no data in it and
  // not from a missing home.
  fs::create_directories(home);
  const ToolResult run = RunTool(
      ORVALIS_RENDER, {"--track", "MENU", "--duration", "5s", "--out", (dir / "a.wav").string()},
      dir, Environment(home));
  EXPECT_EQ(run.status, 2);
  // Compared in full, because this is the message that tells a user without the game what to do
  // next; a change of wording in the tool has to be made here too.
  EXPECT_EQ(run.err, "orvalis-render: error: Myst III is required to use this application; "
                     "give its folder with --data-folder DIR (the game's folder or its M3DATA), "
                     "or make demo stems with orvalis-demo-data DIR and give that folder\n");
  EXPECT_FALSE(fs::exists(dir / "a.wav"));
}

// The log of a short MENU run with the data folder given as args.
std::string MenuLog(const fs::path& dir, std::vector<std::string> args,
                    const std::optional<std::vector<std::string>>& env = std::nullopt) {
  const fs::path log = dir / "menu.log";
  // Added after the caller's arguments, which may be none when the data is to be detected. The
  // track is written in lower case here, while the log names it MENU, so each call also covers
  // matching without regard to case.
  args.insert(args.end(), {"--track", "menu", "--duration", "10s", "--events", log.string()});
  const ToolResult run = RunTool(ORVALIS_RENDER, args, dir, env);
  // An EXPECT and not an ASSERT, as GoogleTest's fatal checks can't be used in a function that
  // returns a value. After a failed run the text returned is therefore whatever the log held.
  EXPECT_EQ(run.status, 0) << run.err;
  std::string text = ReadBytes(log);
  // Removed so that a second call in the same folder can't pass by reading the first one's log.
  fs::remove(log);
  return text;
}

// A duration is written as the times of --at are, in whole seconds.
TEST(CommandLine, DurationsTakeTheFormsOfInputTimes) {
  const fs::path dir = ScratchFolder();
  std::vector<std::string> logs;
  // Five spellings of 90 seconds: a bare number counts as seconds, 1.5m is allowed because it
  // comes to whole seconds, and f5400 is 5400 frames at 60 a second.
  for (const char* duration : {"90s", "1.5m", "90", "1m30s", "f5400"}) {
    SCOPED_TRACE(duration);
    const ToolResult run = RunTool(ORVALIS_RENDER,
                                   {"--track", "MENU", "--duration", duration, "--data-folder",
                                    E2E_DEMO_DIR, "--events", (dir / "a.log").string()},
                                   dir);
    EXPECT_EQ(run.status, 0) << run.err;
    logs.push_back(ReadBytes(dir / "a.log"));
    // Each log is held against the first; the first round compares a log with itself, and its
    // content is left to other tests.
    EXPECT_EQ(logs.back(), logs.front());
  }
  const ToolResult run =
      RunTool(ORVALIS_RENDER,
              {"--track", "MENU", "--duration", "8h30m", "--data-folder", E2E_DEMO_DIR, "--events",
               (dir / "long.log").string(), "--at", "8h29m59s:stop"},
              dir);
  EXPECT_EQ(run.status, 0) << run.err;
  // 8h29m59s is 30599 s, times 60 is frame 1835940, one second before the run's end. The line
  // break and tab around the number make it match as a whole field at the start of a line.
  EXPECT_NE(ReadBytes(dir / "long.log").find("\n1835940\tstop"), std::string::npos);
}

TEST(CommandLine, DemoDataIsAcceptedAsTheGameFolderOrItsDataFolder) {
  const fs::path dir = ScratchFolder();
  const std::string root = MenuLog(dir, {"--data-folder", E2E_DEMO_DIR});
  EXPECT_EQ(root.rfind("0\tplay\t0\n", 0), 0u) << root;
  // Names the inner folder with a trailing slash as well, so both spellings have to lead to the
  // same data.
  EXPECT_EQ(MenuLog(dir, {"--data-folder", std::string(E2E_DEMO_DIR) + "/M3DATA/"}), root);
}

TEST(CommandLine, DetectsDemoDataInAWinePrefix) {
  const fs::path dir = ScratchFolder();
  const fs::path home = dir / "home";
  const fs::path install = home / ".wine/drive_c/Program Files/Myst III Exile";
  fs::create_directories(install);
  // A link is enough for detection and spares a copy of the demo data; the tool has to follow it
  // to find the stems.
  fs::create_directory_symlink(fs::path(E2E_DEMO_DIR) / "M3DATA", install / "M3DATA");
  const std::vector<fs::path> before = FilesBelow(home);
  // The two calls share one log path and may run in either order, which works because each
  // finishes and deletes its log before the other starts.
  EXPECT_EQ(MenuLog(dir, {}, Environment(home)), MenuLog(dir, {"--data-folder", E2E_DEMO_DIR}));
  EXPECT_EQ(FilesBelow(home), before) << "the run wrote into the home folder";
}

TEST(CommandLine, CaptionsAreTheDefaultNamesWhateverTheSettingsSay) {
  const fs::path dir = ScratchFolder();
  const fs::path home = dir / "home";
  const fs::path settings = home / ".config/Thandry/Orvalis/config.ini";
  fs::create_directories(settings.parent_path());
  // The source line is the only lead to the data, as no folder is given and this home holds no
  // Wine prefix. A finished run thus shows that the file was read, and that its title for MENU was
  // passed over all the same.
  const std::string text =
      "[config]\nsource=" + std::string(E2E_DEMO_DIR) + "/M3DATA/\n\n[Tracks]\nMENU=Title music\n";
  // The unnamed stream closes at the end of this statement, so the text is on disk before the tool
  // starts.
  std::ofstream(settings) << text;
  const std::string log = MenuLog(dir, {}, Environment(home));
  EXPECT_NE(log.find("\tcaption\tMENU\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("Title music"), std::string::npos) << log;
  EXPECT_EQ(ReadBytes(settings), text);
  EXPECT_EQ(FilesBelow(home), std::vector<fs::path>{".config/Thandry/Orvalis/config.ini"});
}

TEST(CommandLine, FlacHoldsTheSameSoundAsWav) {
  const fs::path dir = ScratchFolder();
  // The third name checks that the format is told from the ending whatever its case; its bytes are
  // held against a.wav below.
  for (const char* name : {"a.wav", "a.flac", "b.WAV"}) {
    const ToolResult run = RunTool(ORVALIS_RENDER,
                                   {"--track", "LEIS_MUSIC", "--duration", "20s", "--data-folder",
                                    E2E_DEMO_DIR, "--out", (dir / name).string()},
                                   dir);
    // Fatal, since the comparisons below mean nothing unless all three files were written.
    ASSERT_EQ(run.status, 0) << name << ": " << run.err;
  }
  const Sound wav = ReadSound(dir / "a.wav");
  const Sound flac = ReadSound(dir / "a.flac");
  ASSERT_TRUE(wav.opened && flac.opened);
  EXPECT_EQ(flac.rate, 44100);
  EXPECT_EQ(flac.channels, 2);
  EXPECT_EQ(flac.frames, 20 * 44100);
  EXPECT_TRUE(flac.samples == wav.samples);
  // Guards against plain WAV data written under a .flac name, which would pass the sample
  // comparison above.
  EXPECT_LT(fs::file_size(dir / "a.flac"), fs::file_size(dir / "a.wav"));
  // Compared inside EXPECT_TRUE so that a mismatch doesn't print two whole sound files into the
  // test output.
  EXPECT_TRUE(ReadBytes(dir / "b.WAV") == ReadBytes(dir / "a.wav"));
}

} // namespace
} // namespace orvalis::e2e
