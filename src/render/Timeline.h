#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orvalis {
class Engine;
class TrackTable;
} // namespace orvalis

namespace orvalis::render {

class SvgWriter;

// The run as a lane chart: gathered from the event log's lines as they are written and
// from the loop passes of the live voices after each frame, drawn as SVG at the end.
class Timeline {
public:
  // One line of the event log (without its newline); the tracks name each stem's group.
  void AddLogLine(const std::string& line, const TrackTable& tracks);
  // Notes the loop passes the voices made in this frame.
  void WatchVoices(int64_t frame, const Engine& engine);
  // The chart of frames 0 .. frames.
  std::string Svg(int64_t frames) const;

private:
  // Where the chart's parts go: the rows of the lanes, the headings and the missing stems,
  // and the x of a frame.
  struct Layout {
    int64_t frames = 1;
    double top = 0;
    double bottom = 0;
    double missingY = 0;
    std::map<std::string, double> laneY;
    std::vector<std::pair<std::string, double>> folderY;
    std::vector<std::pair<std::string, double>> groupY;
    double X(int64_t frame) const;
  };
  Layout LayOut(int64_t frames) const;
  // One layer of the chart each, in the order they are drawn.
  void DrawBands(SvgWriter& svg, const Layout& layout) const;
  void DrawAxis(SvgWriter& svg, const Layout& layout) const;
  void DrawNames(SvgWriter& svg, const Layout& layout) const;
  void DrawBars(SvgWriter& svg, const Layout& layout) const;
  void DrawPauses(SvgWriter& svg, const Layout& layout) const;
  void DrawMissing(SvgWriter& svg, const Layout& layout) const;
  void DrawLabels(SvgWriter& svg, const Layout& layout) const;

  struct Bar {
    std::string stem;
    std::string group; // the script's group; empty for a stem on its own
    int64_t start = 0;
    int64_t end = -1; // -1 while it sounds
    bool looped = false;
    double volume = 0.0; // 0 .. 1
    int64_t fadeIn = 0;  // frames
    int64_t fadeAt = -1; // the frame its fade-out was ordered
    int64_t fadeLength = 0;
    std::vector<int64_t> passes;
  };
  struct Band {
    int64_t start;
    int kind; // 0 opening, 1 section, 2 interlude
  };
  struct Mark {
    int64_t frame;
    std::string text;
    bool user = false; // a user's action rather than the program's
  };

  Bar* OpenBar(const std::string& stem);

  std::vector<Bar> bars_;
  std::vector<Band> bands_;
  std::vector<int64_t> bandEnds_; // plays and stops end a band
  std::vector<Mark> missing_;
  std::vector<Mark> labels_;                        // captions, plays, stops and the user's actions
  std::vector<std::pair<int64_t, int64_t>> pauses_; // from pause to resume (or -1)
  std::map<uint64_t, uint32_t> passesSeen_;
  int32_t row_ = -1; // the row last played
};

} // namespace orvalis::render
