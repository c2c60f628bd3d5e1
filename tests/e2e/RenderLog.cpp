/*
 * Turns the text of an event log into events and checks that their order makes sense. Parsing
 * stops at the first line that fits no known layout, while the rule check makes one pass over the
 * events and collects every fault it meets. That pass carries the starts not yet released for each
 * stem, whether the run is paused, and the caption still awaited. It reads fields by index without
 * looking at their count, so it needs events whose fields fit their kinds, as a parse without
 * error gives.
 */
#include "RenderLog.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "scripts/TrackTable.h"

namespace orvalis::e2e {

using testing::SplitTabs;

namespace {

bool IsNumber(const std::string& text, uint64_t max) {
  // At most 12 digits keep the value below 10^12, so the sum cannot overflow. Signs and spaces are
  // refused, but leading zeros pass.
  if (text.empty() || text.size() > 12)
    return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value <= max;
}

// The fields of each kind: 'n' a number up to 65535, 'r' a row, 'b' 0 or 1, 'v' a volume
// position up to 10000, 'O' the word "once", 'L' the word "loop", 's' any text on one line.
bool FieldsFit(const std::string& kind, const std::vector<std::string>& fields) {
  struct Layout {
    const char* kind;
    std::string_view fields;
  };
  // A kind may have several layouts: "start" takes a stem, "once" and one number, or a stem,
  // "loop" and four numbers.
  static constexpr Layout kLayouts[] = {
      {"play", "r"},    {"stop", ""},        {"start", "sOn"}, {"start", "sLnnnn"},
      {"missing", "s"}, {"fade", "sn"},      {"release", "s"}, {"section", "nn"},
      {"caption", "s"}, {"pause", ""},       {"resume", ""},   {"autoadvance", "b"},
      {"volume", "v"},  {"unplayable", "s"},
  };
  auto fits = [&](char type, const std::string& field) {
    switch (type) {
    case 'n':
      return IsNumber(field, 65535);
    case 'r':
      return IsNumber(field, kTrackCount - 1);
    case 'b':
      return IsNumber(field, 1);
    case 'v':
      return IsNumber(field, 10000);
    case 'O':
      return field == "once";
    case 'L':
      return field == "loop";
    default:
      // The text was already split at '\n', so in a parsed log this catches a '\r', as Windows
      // line ends would leave in a last text field.
      return field.find_first_of("\r\n") == std::string::npos;
    }
  };
  for (const Layout& layout : kLayouts) {
    // The count is compared before any field is read, which keeps both indexes below in range.
    if (kind != layout.kind || layout.fields.size() != fields.size())
      continue;
    bool all = true;
    for (size_t i = 0; i < fields.size(); ++i)
      all = all && fits(layout.fields[i], fields[i]);
    if (all)
      return true;
  }
  return false;
}

bool IsTrackName(const std::string& text) {
  return std::find(DefaultTrackNames.begin(), DefaultTrackNames.end(), text) !=
         DefaultTrackNames.end();
}

} // namespace

ParsedLog ParseRenderLog(const std::string& text) {
  ParsedLog log;
  // With this newline certain, the find below cannot fail. Otherwise npos + 1 would wrap to 0 and
  // the loop would start over without end.
  if (!text.empty() && text.back() != '\n') {
    log.error = "no newline after the last line";
    return log;
  }
  size_t start = 0;
  for (size_t number = 1; start < text.size(); ++number) {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    std::vector<std::string> fields = SplitTabs(line);
    // The count comes first, for the kind and the range from the third field on need two fields. A
    // "stop" line has just those two and passes an empty list.
    if (fields.size() < 2 || !IsNumber(fields[0], 1ULL << 40) ||
        !FieldsFit(fields[1], {fields.begin() + 2, fields.end()})) {
      log.error = "line " + std::to_string(number) + " \"" + line + "\" is not an event";
      return log;
    }
    log.events.push_back(testing::ToEvent(fields));
  }
  return log;
}

std::vector<std::string> CheckRenderLog(const std::vector<LogEvent>& events, int32_t row,
                                        int64_t blocks) {
  std::vector<std::string> faults;
  auto fault = [&](size_t i, const std::string& what) {
    // Counted from 1, so for a parsed log the number is also the line's number in the text.
    faults.push_back("event " + std::to_string(i + 1) + " (frame " +
                     std::to_string(events[i].frame) + "): " + what);
  };
  if (events.empty() || events[0].frame != 0 || events[0].kind != "play" ||
      events[0].fields[0] != std::to_string(row))
    faults.push_back("the log does not open with \"0 play " + std::to_string(row) + "\"");
  // A count, not a flag, since a stem may start again before its earlier start is released: two
  // starts and one release leave 1.
  std::map<std::string, int> sounding;
  std::string awaitedCaption;
  bool paused = false;
  // Whether event i belongs to a Stop: the stop itself, or the releases right after it.
  auto inStop = [&](size_t i) {
    // For "stop", "release a", "release b" in one frame, the walk from the last release goes back
    // to the stop and gives true.
    while (i > 0 && events[i].kind == "release" && events[i - 1].frame == events[i].frame)
      --i;
    return events[i].kind == "stop";
  };
  for (size_t i = 0; i < events.size(); ++i) {
    const LogEvent& e = events[i];
    if (e.frame >= blocks)
      fault(i, "after the last frame");
    if (i > 0 && e.frame < events[i - 1].frame)
      fault(i, "frame goes back");
    // Tested before the flag changes, and a stop ends the pause, so the releases that follow a
    // stop are allowed.
    if (paused && (e.kind == "start" || e.kind == "fade" || e.kind == "release" ||
                   e.kind == "section" || e.kind == "missing"))
      fault(i, e.kind + " while paused");
    if (e.kind == "pause")
      paused = true;
    else if (e.kind == "resume" || e.kind == "stop")
      paused = false;
    if (e.kind == "unplayable" &&
        (i == 0 || events[i - 1].kind != "start" || events[i - 1].frame != e.frame ||
         events[i - 1].fields[0] != e.fields[0]))
      fault(i, "unplayable " + e.fields[0] + " not right after its start");
    if (e.kind == "start") {
      ++sounding[e.fields[0]];
    } else if (e.kind == "release" || e.kind == "fade") {
      // A fade leaves the count alone, so the stem can still be released later. An unmatched
      // release does not take the count below 0, so it cannot hide the next start.
      if (sounding[e.fields[0]] == 0)
        fault(i, e.kind + " of " + e.fields[0] + ", which is not sounding");
      if (e.kind == "release" && sounding[e.fields[0]] > 0)
        --sounding[e.fields[0]];
    } else if (e.kind == "play") {
      awaitedCaption = DefaultTrackNames[static_cast<size_t>(std::stoi(e.fields[0]))];
    } else if (e.kind == "stop") {
      // A Stop that Play presses to end a pause comes right after its play line; the new
      // track's caption is still to come.
      if (i == 0 || events[i - 1].kind != "play" || events[i - 1].frame != e.frame)
        awaitedCaption.clear();
    } else if (e.kind == "caption") {
      const std::string& text = e.fields[0];
      if (text.empty()) {
        // The test for i == 0 keeps i - 1 from wrapping around.
        if (i == 0 || !inStop(i - 1))
          fault(i, "empty caption without a stop");
        continue;
      }
      if (!IsTrackName(text))
        fault(i, "caption \"" + text + "\" names no row");
      if (!awaitedCaption.empty() && text != awaitedCaption)
        fault(i, "caption \"" + text + "\" after playing " + awaitedCaption);
      // Cleared even after a wrong caption, so one mistake is reported once. Until the next play,
      // captions need only name some row.
      awaitedCaption.clear();
    }
  }
  return faults;
}

std::vector<std::string> FirstFieldsOf(const std::vector<LogEvent>& events,
                                       const std::string& kind) {
  // An event without fields adds an empty string, so the result has one entry for each event of
  // the kind: two stops give two empty strings.
  std::vector<std::string> fields;
  for (const LogEvent& e : events)
    if (e.kind == kind)
      fields.push_back(e.fields.empty() ? std::string() : e.fields[0]);
  return fields;
}

} // namespace orvalis::e2e
