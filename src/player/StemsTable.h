#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "player/StemsSnapshot.h"

namespace orvalis {

// The stems view as both windows show it: the two lines above the table, the table's
// columns and the text of each cell, and how its rows follow the snapshots.

enum StemsColumn : uint8_t {
  scStem,
  scGroup,
  scPlay,
  scState,
  scVolume,
  scPass,
  scLoops,
  scColumns
};

const char* StemsColumnTitle(int column);
// What a cell shows; a missing stem shows only its name, group and state. Times are whole
// seconds, so a holding voice's row changes once a second, not at every refresh.
std::string StemsCell(const StemLane& lane, int column);

// "No track", or the track's name and row: "MA_M2 (row 10)".
std::string StemsTrackLine(const StemsSnapshot& snapshot);
// The stage, with the time left unless stopped: "section, 11:58 left".
std::string StemsStageLine(const StemsSnapshot& snapshot);

// How the shown rows become a snapshot's lanes without a row jumping: the rows of voices
// that ended leave, a row stays in its place while its voice lives, and new lanes join at
// the bottom, in the snapshot's order.
struct StemRowsUpdate {
  std::vector<size_t> removed; // rows of the old list to remove, from the bottom up
  std::vector<size_t> changed; // rows, after the removals, of which a cell shows otherwise
  std::vector<StemLane> rows;  // every row afterwards: the kept ones, then the new ones
  size_t kept = 0;
};
StemRowsUpdate UpdateStemRows(const std::vector<StemLane>& shown,
                              const std::vector<StemLane>& lanes);

} // namespace orvalis
