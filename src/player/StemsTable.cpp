/*
 * Turns a stems snapshot into table text and works out how the rows already shown become the new
 * ones. Rows are matched by voice or, for missing stems, by name, then compared by their cell
 * text, so a kept row counts as changed only when a visible cell differs.
 */
#include "player/StemsTable.h"

#include <algorithm>
#include <cmath>

namespace orvalis {

namespace {

std::string Seconds(double seconds) {
  // The clamp keeps a negative time out of the unsigned cast; fractions are dropped, so 61.9 shows
  // as 1:01.
  return MinutesSeconds(static_cast<uint32_t>(std::max(seconds, 0.0)));
}

bool SameLane(const StemLane& a, const StemLane& b) {
  return a.voice != 0 ? a.voice == b.voice : b.voice == 0 && a.stem == b.stem;
}

bool SameCells(const StemLane& a, const StemLane& b) {
  // Volumes of 0.501 and 0.503 both read 50%, so that difference alone causes no update.
  for (int column = 0; column < scColumns; ++column)
    if (StemsCell(a, column) != StemsCell(b, column))
      return false;
  return true;
}

} // namespace

const char* StemsColumnTitle(int column) {
  static const char* const kTitles[] = {"Stem",   "Group", "Play", "State",
                                        "Volume", "Pass",  "Loops"};
  return column >= 0 && column < scColumns ? kTitles[column] : "";
}

std::string StemsCell(const StemLane& lane, int column) {
  const bool missing = lane.state == LaneState::Missing;
  switch (column) {
  case scStem:
    return lane.stem;
  case scGroup:
    return lane.group;
  case scState:
    return LaneStateText(lane.state);
  default:
    break;
  }
  if (missing)
    return {};
  switch (column) {
  case scPlay:
    return lane.looped ? "loop" : "once";
  case scVolume:
    return std::to_string(std::lround(lane.volume * 100)) + "%";
  case scPass:
    return lane.passLength > 0 ? Seconds(lane.passTime) + " / " + Seconds(lane.passLength)
                               : Seconds(lane.passTime);
  case scLoops:
    return lane.looped ? std::to_string(lane.loopPasses) : std::string();
  default:
    return {};
  }
}

std::string StemsTrackLine(const StemsSnapshot& snapshot) {
  if (snapshot.row < 0)
    return "No track";
  return snapshot.track + " (row " + std::to_string(snapshot.row) + ")";
}

std::string StemsStageLine(const StemsSnapshot& snapshot) {
  std::string line = StageText(snapshot.stage);
  if (snapshot.stage != StemsStage::Stopped)
    line += ", " + MinutesSeconds(snapshot.secondsLeft) + " left";
  return line;
}

StemRowsUpdate UpdateStemRows(const std::vector<StemLane>& shown,
                              const std::vector<StemLane>& lanes) {
  StemRowsUpdate update;
  // Going from the last row down lists the removed indices in descending order, so deleting them
  // in turn shifts none still to come. With A, B, C shown and lanes A, C, D, removed holds 1, rows
  // become A, C, D and kept is 2.
  for (size_t i = shown.size(); i-- > 0;) {
    const bool lives = std::any_of(lanes.begin(), lanes.end(),
                                   [&](const StemLane& lane) { return SameLane(shown[i], lane); });
    if (lives)
      update.rows.insert(update.rows.begin(), shown[i]);
    else
      update.removed.push_back(i);
  }
  update.kept = update.rows.size();
  for (const StemLane& lane : lanes) {
    const auto it = std::find_if(update.rows.begin(), update.rows.end(),
                                 [&](const StemLane& row) { return SameLane(row, lane); });
    // Two missing lanes of one new stem share a row: the second finds the one just added.
    if (it == update.rows.end()) {
      update.rows.push_back(lane);
      continue;
    }
    const auto row = static_cast<size_t>(it - update.rows.begin());
    // Indices in changed count after the removals; rows added in this call are not listed.
    if (row < update.kept && !SameCells(*it, lane))
      update.changed.push_back(row);
    *it = lane;
  }
  return update;
}

} // namespace orvalis
