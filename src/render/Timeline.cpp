/*
 * Gathers a run's events into lists and renders them as one SVG chart. AddLogLine sorts each log
 * line into bars, bands, marks or pauses, and WatchVoices adds loop passes to bars that are still
 * open, so a voice's start line has to be in before its passes are watched. Svg computes the
 * positions once in LayOut and hands that same Layout to one draw method per layer, none of which
 * changes the gathered lists. Log lines are expected in frame order: where a band ends and which
 * row a label gets both depend on it.
 */
#include "Timeline.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "SvgWriter.h"
#include "engine/uVariables.h"
#include "scripts/TrackTable.h"

namespace orvalis::render {

namespace {

constexpr double kFramesPerSecond = 60.0;
// The log gives fade lengths in ticks while bars keep them in frames: a logged 25 becomes 50
// frames.
constexpr int64_t kFramesPerTick = 2;
constexpr double kChartWidth = 1600.0;
constexpr double kNameWidth = 190.0;
constexpr double kLaneHeight = 14.0;
constexpr double kFolderHeight = 16.0;
constexpr double kGroupHeight = 12.0;
constexpr double kLabelRow = 14.0;
constexpr int kLabelRows = 3;
constexpr double kAxisHeight = 20.0;
constexpr double kMinBarWidth = 1.5;

// Both tables are indexed by Band::kind, so their order has to match the 0, 1 and 2 that
// AddLogLine stores.
const char* const kBandFill[] = {"#f3e6c8", "#dce8f5", "#e6e6e6"};
const char* const kBandName[] = {"opening", "section", "interlude"};

// Splits at tabs and keeps empty fields, so an empty field does not shift the ones after it. Even
// an empty line gives one entry.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t at = 0;
  while (true) {
    const size_t tab = line.find('\t', at);
    // With no further tab, tab - at is a huge count, which substr cuts to the end of the line;
    // that yields the last field.
    fields.push_back(line.substr(at, tab - at));
    if (tab == std::string::npos)
      return fields;
    at = tab + 1;
  }
}

// Reads the leading digits and stops at the first other character: "12x" gives 12, an empty or
// signed text gives 0.
int64_t Integer(const std::string& text) {
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return value;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "h:mm:ss.s" or "m:ss.s".
std::string TimeText(int64_t frame) {
  const double seconds = static_cast<double>(frame) / kFramesPerSecond;
  const auto whole = static_cast<int64_t>(seconds);
  char text[48];
  // The seconds within the minute, fraction included: frame 5430 is 90.5 s, whole is 90, and 90.5
  // - 60 leaves 30.5, shown as "1:30.5".
  const double rest = seconds - static_cast<double>(whole - whole % 60);
  if (whole >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%04.1f", static_cast<long long>(whole / 3600),
                  static_cast<long long>(whole / 60 % 60), rest);
  else
    std::snprintf(text, sizeof text, "%lld:%04.1f", static_cast<long long>(whole / 60), rest);
  return text;
}

// The step between the axis's time marks: the shortest of these that leaves at most 24.
int64_t MarkSeconds(int64_t seconds) {
  // An hour, 3600 s, gives 60 and 30 for the first two steps and 12 for the third, so its step is
  // 300.
  for (int64_t step : {60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600})
    if (seconds / step <= 24)
      return step;
  return 43200;
}

// Whole minutes are enough because the steps of MarkSeconds are multiples of 60: 3900 s reads
// "1h05" or "65m".
std::string MarkText(int64_t seconds, bool hours) {
  char text[32];
  if (hours)
    std::snprintf(text, sizeof text, "%lldh%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60));
  else
    std::snprintf(text, sizeof text, "%lldm", static_cast<long long>(seconds / 60));
  return text;
}

} // namespace

// Searches from the newest bar back, since a stem may have sounded several times and only a bar
// without an end can still change. Null when none is open. The pointer goes into bars_, so it must
// not be kept past the next start line, whose push_back may move the bars.
Timeline::Bar* Timeline::OpenBar(const std::string& stem) {
  for (auto it = bars_.rbegin(); it != bars_.rend(); ++it)
    if (it->end < 0 && it->stem == stem)
      return &*it;
  return nullptr;
}

// Field 0 is the frame and field 1 the kind; what follows depends on the kind. Each branch checks
// the field count before it reads further fields.
void Timeline::AddLogLine(const std::string& line, const TrackTable& tracks) {
  const std::vector<std::string> f = Fields(line);
  if (f.size() < 2)
    return;
  const int64_t frame = Integer(f[0]);
  const std::string& kind = f[1];
  if (kind == "start" && f.size() >= 5) {
    Bar bar;
    bar.stem = f[2];
    // The group is looked up under the row last played, so a play line has to come before the
    // starts that belong to it.
    bar.group = tracks.GroupOf(row_, bar.stem);
    bar.start = frame;
    bar.looped = f[3] == "loop";
    // Logged in hundredths: 15 becomes 0.15.
    bar.volume = static_cast<double>(Integer(f[4])) / 100.0;
    if (bar.looped && f.size() >= 6)
      bar.fadeIn = Integer(f[5]) * kFramesPerTick;
    bars_.push_back(std::move(bar));
  } else if (kind == "release" && f.size() >= 3) {
    // A release without an open bar of that stem is ignored.
    if (Bar* bar = OpenBar(f[2]))
      bar->end = frame;
  } else if (kind == "fade" && f.size() >= 4) {
    if (Bar* bar = OpenBar(f[2])) {
      // The bar stays open: its end comes only with the release. A later fade replaces an earlier
      // one.
      bar->fadeAt = frame;
      bar->fadeLength = Integer(f[3]) * kFramesPerTick;
    }
  } else if (kind == "missing" && f.size() >= 3) {
    missing_.push_back({frame, f[2]});
  } else if (kind == "section" && f.size() >= 3) {
    bands_.push_back({frame, f[2] == "0" ? 1 : 2});
  } else if (kind == "play" && f.size() >= 3) {
    row_ = static_cast<int32_t>(Integer(f[2]));
    // A play opens a band of kind 0, which lasts until the next section or play line, or a stop.
    bands_.push_back({frame, 0});
    labels_.push_back({frame, "play row " + f[2]});
  } else if (kind == "stop") {
    // Only a stop needs an entry here; a play ends the band before it by starting its own.
    bandEnds_.push_back(frame);
    labels_.push_back({frame, "stop"});
  } else if (kind == "caption") {
    labels_.push_back({frame, f.size() >= 3 ? f[2] : ""});
  } else {
    // A pause is stored with an open end of -1, which the next resume fills in. A resume with no
    // open pause changes no stretch, but still gets its label below.
    if (kind == "pause")
      pauses_.emplace_back(frame, -1);
    if (kind == "resume" && !pauses_.empty() && pauses_.back().second < 0)
      pauses_.back().second = frame;
    // The label is the kind followed by the remaining fields, without the frame: "volume" with
    // "5000" reads "volume 5000".
    std::string text = kind;
    for (size_t i = 2; i < f.size(); ++i)
      text += " " + f[i];
    labels_.push_back({frame, text, true});
  }
}

void Timeline::WatchVoices(int64_t frame, const Engine& engine) {
  for (const auto& voice : engine.ActiveVoices) {
    if (voice->LoopPasses == 0)
      continue;
    // A serial not met before starts at 0 here, so its first pass already counts as a change.
    uint32_t& seen = passesSeen_[voice->Serial];
    if (voice->LoopPasses == seen)
      continue;
    // Updated before the bar is looked up, so a pass without an open bar is dropped and not tried
    // again on the next frame. Several passes between two calls leave a single mark.
    seen = voice->LoopPasses;
    if (Bar* bar = OpenBar(voice->Name()))
      bar->passes.push_back(frame);
  }
}

// Lanes: one per stem that sounded, grouped by its folder and within it by the script's
// group (a stem on its own is a group of one, without a heading), each folder, group and
// stem in the order it first sounded; below them the row of missing stems.
Timeline::Layout Timeline::LayOut(int64_t frames) const {
  struct Cluster {
    std::string group;
    std::vector<std::string> stems;
  };
  std::vector<std::string> folders;
  std::map<std::string, std::vector<Cluster>> clustersOf;
  // Only the first bar of a stem places it; later bars share that lane, even if they were started
  // under another group.
  std::set<std::string> seen;
  for (const Bar& bar : bars_) {
    if (!seen.insert(bar.stem).second)
      continue;
    const std::string folder = bar.stem.substr(0, 4);
    // This test has to come before the lookup below, which creates the entry. The separate list is
    // needed because the map sorts by name and would lose the order of first sounding.
    if (!clustersOf.count(folder))
      folders.push_back(folder);
    std::vector<Cluster>& clusters = clustersOf[folder];
    // An empty group never matches, so each stem on its own gets a new cluster instead of joining
    // the others without a group.
    auto it = std::find_if(clusters.begin(), clusters.end(), [&](const Cluster& c) {
      return !bar.group.empty() && c.group == bar.group;
    });
    if (it == clusters.end())
      clusters.push_back({bar.group, {bar.stem}});
    else
      it->stems.push_back(bar.stem);
  }
  Layout layout;
  // At least 1, because X divides by it.
  layout.frames = std::max<int64_t>(frames, 1);
  // Three label rows of 14 and the axis of 20 put the first folder at 62. A single stem without a
  // group then has its lane at 78, and the lanes end at 92.
  layout.top = kLabelRows * kLabelRow + kAxisHeight;
  double y = layout.top;
  for (const std::string& folder : folders) {
    layout.folderY.emplace_back(folder, y);
    y += kFolderHeight;
    for (const Cluster& cluster : clustersOf[folder]) {
      if (!cluster.group.empty()) {
        layout.groupY.emplace_back(cluster.group, y);
        y += kGroupHeight;
      }
      for (const std::string& stem : cluster.stems) {
        // DrawBars reads this with at(), which throws on an unknown stem; no bar lacks a lane
        // because both methods walk the same bars_.
        layout.laneY[stem] = y;
        y += kLaneHeight;
      }
    }
  }
  layout.missingY = y;
  if (!missing_.empty())
    y += kLaneHeight;
  layout.bottom = y;
  return layout;
}

double Timeline::Layout::X(int64_t frame) const {
  // Frames outside the run land on the chart's edges. With 3600 frames, frame 1800 lies at 190 +
  // 1600 / 2 = 990.
  return kNameWidth + kChartWidth * static_cast<double>(std::clamp<int64_t>(frame, 0, frames)) /
                          static_cast<double>(frames);
}

std::string Timeline::Svg(int64_t frames) const {
  const Layout layout = LayOut(frames);
  const double height = layout.bottom + 6.0;
  const double width = kNameWidth + kChartWidth + 40.0;
  SvgWriter svg(width, height);
  svg.Empty("rect", {{"width", SvgWriter::Number(width)},
                     {"height", SvgWriter::Number(height)},
                     {"fill", "white"}});
  // SVG paints in document order, so each layer covers the ones before it: bands must come first,
  // and pauses after the bars they tint.
  DrawBands(svg, layout);
  DrawAxis(svg, layout);
  DrawNames(svg, layout);
  DrawBars(svg, layout);
  DrawPauses(svg, layout);
  DrawMissing(svg, layout);
  DrawLabels(svg, layout);
  return svg.Finish();
}

// Bands of opening, section and interlude behind everything.
void Timeline::DrawBands(SvgWriter& svg, const Layout& layout) const {
  const auto N = SvgWriter::Number;
  svg.Open("g", {{"class", "bands"}});
  for (size_t i = 0; i < bands_.size(); ++i) {
    // A band lasts until the next one starts, or to the end of the run. The earliest stop inside
    // it cuts it short: with bands at 0 and 600 and a stop at 400, the first covers 0 to 400 and
    // the stretch up to 600 stays white.
    int64_t end = i + 1 < bands_.size() ? bands_[i + 1].start : layout.frames;
    for (int64_t stop : bandEnds_)
      if (stop >= bands_[i].start && stop < end)
        end = stop;
    const Band& band = bands_[i];
    // Opened rather than written empty so that it can hold a title, which browsers show on hover.
    svg.Open("rect", {{"class", std::string("band ") + kBandName[band.kind]},
                      {"x", N(layout.X(band.start))},
                      {"y", N(layout.top - kAxisHeight)},
                      {"width", N(layout.X(end) - layout.X(band.start))},
                      {"height", N(layout.bottom - layout.top + kAxisHeight)},
                      {"fill", kBandFill[band.kind]}});
    svg.Text("title", {},
             std::string(kBandName[band.kind]) + " " + TimeText(band.start) + " - " +
                 TimeText(end));
    svg.Close();
  }
  svg.Close();
}

// The time axis.
void Timeline::DrawAxis(SvgWriter& svg, const Layout& layout) const {
  const auto N = SvgWriter::Number;
  const int64_t seconds = layout.frames / 60;
  const int64_t step = MarkSeconds(seconds);
  svg.Open("g", {{"class", "axis"}, {"stroke", "#999"}});
  // Here t counts seconds, and t * 60 is its frame. The mark at 0 is drawn even in the shortest
  // run.
  for (int64_t t = 0; t * 60 <= layout.frames; t += step) {
    const double x = layout.X(t * 60);
    svg.Empty("line",
              {{"x1", N(x)}, {"x2", N(x)}, {"y1", N(layout.top - 6)}, {"y2", N(layout.bottom)}});
    // The group's stroke would be inherited and outline the letters, hence the "none". A two-hour
    // run has a step of 300 but passes 7200 s, so its marks read "0h05" and not "5m".
    svg.Text("text",
             {{"x", N(x + 2)}, {"y", N(layout.top - 8)}, {"stroke", "none"}, {"fill", "#333"}},
             MarkText(t, step >= 3600 || seconds >= 7200));
  }
  svg.Close();
}

// Lane names, folder headings and group headings.
void Timeline::DrawNames(SvgWriter& svg, const Layout& layout) const {
  const auto N = SvgWriter::Number;
  svg.Open("g", {{"class", "names"}});
  for (const auto& [folder, fy] : layout.folderY)
    svg.Text("text", {{"x", "4"}, {"y", N(fy + 12)}, {"font-weight", "bold"}}, folder);
  for (const auto& [group, gy] : layout.groupY)
    svg.Text("text",
             {{"class", "group"},
              {"x", "8"},
              {"y", N(gy + 10)},
              {"font-style", "italic"},
              {"font-size", "10"},
              {"fill", "#666"}},
             group);
  // The map runs by name, not from top to bottom; that does no harm because each lane carries its
  // own y.
  for (const auto& [stem, ly] : layout.laneY) {
    svg.Empty("line", {{"x1", N(kNameWidth)},
                       {"x2", N(kNameWidth + kChartWidth)},
                       {"y1", N(ly + kLaneHeight)},
                       {"y2", N(ly + kLaneHeight)},
                       {"stroke", "#eee"}});
    svg.Text("text", {{"class", "lane"}, {"x", "12"}, {"y", N(ly + 11)}}, stem);
  }
  svg.Close();
}

// A bar per voice: its outline rises over the fade-in, holds at its volume and falls over
// the fade-out; white lines mark its loop passes.
void Timeline::DrawBars(SvgWriter& svg, const Layout& layout) const {
  const auto N = SvgWriter::Number;
  const auto X = [&](int64_t frame) { return layout.X(frame); };
  svg.Open("g", {{"class", "bars"}});
  for (const Bar& bar : bars_) {
    // A bar without a release runs to the end of the chart.
    const int64_t end = bar.end < 0 ? layout.frames : bar.end;
    const double base = layout.laneY.at(bar.stem) + kLaneHeight - 1.0;
    // The floor of 0.1 keeps a nearly silent voice visible: full volume is 11 high, and nothing is
    // lower than 1.1.
    const double h = (kLaneHeight - 3.0) * std::clamp(bar.volume, 0.1, 1.0);
    const double x0 = X(bar.start);
    const double xIn = X(std::min(bar.start + bar.fadeIn, end));
    // Without a fade-out the fade starts at the end itself, so the top edge stays flat up to
    // there.
    const int64_t fadeStart = bar.fadeAt < 0 ? end : std::min(bar.fadeAt, end);
    const double xFade = X(fadeStart);
    const double fadeEnd = bar.fadeAt < 0 ? 0.0 : static_cast<double>(bar.fadeLength);
    // The share of the height left when the voice ends. A fade of 100 frames ordered at 1000 and
    // cut off at 1060 leaves 0.4, so the bar drops from there; after the full 100 frames it is 0.
    // No fade, or one of length 0, leaves 1.
    const double fadeShown =
        fadeEnd <= 0 ? 1.0
                     : std::clamp(1.0 - static_cast<double>(end - fadeStart) / fadeEnd, 0.0, 1.0);
    // Even the shortest voice of a long run stays visible.
    const double xEnd = std::max(X(end), x0 + kMinBarWidth);
    // Five corners: start at the base, top of the fade-in, start of the fade-out, what is left at
    // the end, and the base below it. The polygon closes itself.
    std::string points = N(x0) + "," + N(base) + " " + N(xIn) + "," + N(base - h) + " " + N(xFade) +
                         "," + N(base - h) + " " + N(xEnd) + "," + N(base - h * fadeShown) + " " +
                         N(xEnd) + "," + N(base);
    svg.Open("g", {{"class", bar.looped ? "bar loop" : "bar once"},
                   {"data-stem", bar.stem},
                   {"data-start", std::to_string(bar.start)},
                   {"data-end", std::to_string(end)}});
    svg.Text("title", {},
             bar.stem + (bar.looped ? " (loop) " : " (once) ") + TimeText(bar.start) + " - " +
                 (bar.end < 0 ? TimeText(end) + " (still sounding)" : TimeText(end)));
    svg.Empty("polygon", {{"points", points},
                          {"fill", bar.looped ? "#2d6db5" : "#d0782a"},
                          {"fill-opacity", N(0.35 + 0.65 * bar.volume)}});
    // Passes closer than a few pixels would only wash the bar out.
    const bool passesShown = bar.passes.size() < 2 || X(bar.passes[1]) - X(bar.passes[0]) >= 4.0;
    // Only the first gap is measured, and it decides for the whole bar. In an hour's run 4 units
    // are 540 frames, so a gap under nine seconds hides the lines.
    for (int64_t pass : passesShown ? bar.passes : std::vector<int64_t>{})
      svg.Empty("line", {{"x1", N(X(pass))},
                         {"x2", N(X(pass))},
                         {"y1", N(base - h)},
                         {"y2", N(base)},
                         {"stroke", "white"},
                         {"stroke-width", "1"}});
    svg.Close();
  }
  svg.Close();
}

// Paused stretches, over the bars: nothing sounds while the clock stands still.
void Timeline::DrawPauses(SvgWriter& svg, const Layout& layout) const {
  if (pauses_.empty())
    return;
  const auto N = SvgWriter::Number;
  svg.Open("g", {{"class", "pauses"}});
  for (const auto& [from, to] : pauses_) {
    const int64_t end = to < 0 ? layout.frames : to;
    // The minimum width keeps a pause visible when its resume falls on the same or a nearby frame.
    svg.Open("rect", {{"class", "paused"},
                      {"x", N(layout.X(from))},
                      {"y", N(layout.top)},
                      {"width", N(std::max(layout.X(end) - layout.X(from), kMinBarWidth))},
                      {"height", N(layout.bottom - layout.top)},
                      {"fill", "#7a2ca0"},
                      {"fill-opacity", "0.15"}});
    svg.Text("title", {}, "paused " + TimeText(from) + " - " + TimeText(end));
    svg.Close();
  }
  svg.Close();
}

// Missing stems on a row of their own.
void Timeline::DrawMissing(SvgWriter& svg, const Layout& layout) const {
  if (missing_.empty())
    return;
  const auto N = SvgWriter::Number;
  svg.Open("g", {{"class", "missing"}, {"fill", "#c00"}});
  svg.Text("text", {{"x", "4"}, {"y", N(layout.missingY + 11)}}, "missing");
  for (const Mark& mark : missing_) {
    const double x = layout.X(mark.frame);
    // A triangle whose tip marks the frame: from the tip 4 right and 10 down, 8 back to the left,
    // then closed.
    std::string path = "M";
    path.append(N(x)).append(",").append(N(layout.missingY + 2)).append(" l4,10 h-8 z");
    svg.Open("path", {{"d", path}});
    svg.Text("title", {}, mark.text + " missing at " + TimeText(mark.frame));
    svg.Close();
  }
  svg.Close();
}

// Captions, plays and user actions above the lanes, on rows of their own so that no label
// covers another; where every row is taken (a long run) a label is only its line, with its
// text for hover.
void Timeline::DrawLabels(SvgWriter& svg, const Layout& layout) const {
  const auto N = SvgWriter::Number;
  svg.Open("g", {{"class", "labels"}});
  // For each row, the x where its last label ends. One number is enough only because labels_ is in
  // frame order.
  std::vector<double> rowFree(kLabelRows, 0.0);
  auto label = [&](const Mark& mark, const char* colour) {
    const double x = layout.X(mark.frame);
    // An estimate of 7 units for each byte plus a gap of 8: "stop" takes 36. Placed at x 200 it
    // holds its row up to 236, so a label at 210 moves to the next row.
    const double textWidth = 7.0 * static_cast<double>(mark.text.size()) + 8.0;
    size_t row = 0;
    while (row < rowFree.size() && rowFree[row] > x)
      ++row;
    // Returning from here leaves rowFree alone, so a label without text takes no room from later
    // ones.
    if (row == rowFree.size()) {
      svg.Open("line", {{"class", "hidden"},
                        {"x1", N(x)},
                        {"x2", N(x)},
                        {"y1", N(kLabelRow * kLabelRows)},
                        {"y2", N(layout.bottom)},
                        {"stroke", colour},
                        {"stroke-opacity", "0.5"}});
      svg.Text("title", {}, mark.text + " at " + TimeText(mark.frame));
      svg.Close();
      return;
    }
    rowFree[row] = x + textWidth;
    // The baselines of the three rows are 11, 25 and 39.
    const double ly = kLabelRow * static_cast<double>(row + 1) - 3.0;
    svg.Empty("line", {{"x1", N(x)},
                       {"x2", N(x)},
                       {"y1", N(ly + 2)},
                       {"y2", N(layout.bottom)},
                       {"stroke", colour},
                       {"stroke-opacity", "0.5"}});
    svg.Text("text", {{"x", N(x + 2)}, {"y", N(ly)}, {"fill", colour}}, mark.text);
  };
  for (const Mark& mark : labels_)
    label(mark, mark.user ? "#7a2ca0" : "#222");
  svg.Close();
}

} // namespace orvalis::render
