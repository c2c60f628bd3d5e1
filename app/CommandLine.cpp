/*
 * Sorts the program's arguments into its own settings and the options meant for Qt, in one pass
 * from left to right. ParseCommandLine tests an argument first against the program's own options
 * by its full spelling, then against the Qt tables by its name without dashes; what matches
 * neither ends the parse with an error. An option that takes its value from the next argument also
 * moves the loop past it, so that value is not read as an option itself.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace orvalis {

namespace {

// Qt's own options, as Qt reads them: with one dash or two, the value in the next
// argument, or after '=' where Qt takes it so.
constexpr std::array<std::string_view, 16> kToolkitOptionsWithValue = {"platform",
                                                                       "platformpluginpath",
                                                                       "platformtheme",
                                                                       "plugin",
                                                                       "qwindowgeometry",
                                                                       "qwindowicon",
                                                                       "qwindowtitle",
                                                                       "session",
                                                                       "display",
                                                                       "geometry",
                                                                       "title",
                                                                       "icon",
                                                                       "name",
                                                                       "visual",
                                                                       "style",
                                                                       "stylesheet"};
// These stand alone: the argument after one is read afresh.
constexpr std::array<std::string_view, 5> kToolkitFlags = {"reverse", "widgetcount", "nograb",
                                                           "dograb", "sync"};
// Compared as prefixes, so the '=' is part of the entry: -style=fusion matches here, while a bare
// -style is found among the options with a value.
constexpr std::array<std::string_view, 3> kToolkitOptionsWithEquals = {
    "style=", "stylesheet=", "qmljsdebugger="};

template <size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The name of an option without its one or two dashes; empty for no option.
std::string_view OptionName(std::string_view arg) {
  // A lone dash is too short and gives an empty name; a bare -- gives one too, once both dashes
  // are off.
  if (arg.size() < 2 || arg[0] != '-')
    return {};
  arg.remove_prefix(arg[1] == '-' ? 2 : 1);
  return arg;
}

bool IsToolkitOptionWithEquals(std::string_view name) {
  return std::any_of(kToolkitOptionsWithEquals.begin(), kToolkitOptionsWithEquals.end(),
                     [&](std::string_view prefix) { return name.starts_with(prefix); });
}

std::string Quoted(const std::string& arg) {
  return "'" + arg + "'";
}

} // namespace

std::string Usage(bool toolkit) {
  std::string usage =
      "Usage: orvalis [--data-folder DIR] [--print-data-folder]\n"
      "\n"
      "Plays the adaptive music of Myst III: Exile from an installed copy of the game.\n"
      "  --data-folder DIR    use the game in DIR (its folder or M3DATA) for this run only\n"
      "  --print-data-folder  print the game's data folder that would be used, and exit\n"
      "                       (status 1 when none is found, 2 when DIR holds no game)\n"
      "  --help, --version\n";
  if (toolkit)
    usage += "Qt's own options (-platform, -display, -style, ...) are passed on to Qt.\n";
  return usage;
}

Result<CommandLine> ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  // The first error ends the parse and drops the settings read so far, so --help followed by a
  // stray word is an error as well.
  auto fail = [](const std::string& error) { return Failure{error + " (see --help)"}; };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasNext = i + 1 < args.size();
    const std::string_view name = OptionName(arg);
    // The program's own options need both dashes: -help falls through to the unknown options.
    if (arg == "--help") {
      line.help = true;
    } else if (arg == "--version") {
      line.version = true;
    } else if (arg == "--print-data-folder") {
      line.printDataFolder = true;
    } else if (arg == "--data-folder" || arg.starts_with("--data-folder=")) {
      const bool joined = arg != "--data-folder";
      if (!joined && !hasNext)
        return fail("--data-folder needs a folder");
      // Cut at the first '=', so --data-folder=/a=b gives /a=b. The separate form takes the next
      // argument as it stands, even one that begins with a dash.
      std::string folder = joined ? arg.substr(arg.find('=') + 1) : args[++i];
      // Catches --data-folder= as well as an empty next argument.
      if (folder.empty())
        return fail("--data-folder needs a folder");
      // When the option is given twice, the last folder wins.
      line.dataFolder = std::move(folder);
    } else if (Contains(kToolkitOptionsWithValue, name)) {
      if (!hasNext)
        return fail(arg + " needs a value");
      line.toolkitArgs.push_back(arg);
      // Option and value stay neighbours in the list, as Qt reads them in pairs.
      line.toolkitArgs.push_back(args[++i]);
    } else if (Contains(kToolkitFlags, name) || IsToolkitOptionWithEquals(name)) {
      line.toolkitArgs.push_back(arg);
    } else if (name.empty()) {
      // Plain words, an empty argument, - and -- end up here.
      return fail("unexpected argument " + Quoted(arg));
    } else {
      return fail("unknown option " + Quoted(arg));
    }
  }
  return line;
}

} // namespace orvalis
