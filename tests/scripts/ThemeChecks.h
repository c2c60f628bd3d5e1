#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace orvalis::testing {

// Checks of what the section control promises every theme module, run on one module's
// rows. Each plays a row on a fresh harness.

struct OpeningCase {
  int32_t fullRow;
  std::string opening;
  std::string volume;
  int64_t secondsWithAdvance;
  int64_t secondsWithout;
  int32_t themeRow;
  std::string themePad;    // the stem the theme section starts first
  int64_t themePadDelay;   // frames from the switch to its start: 0 for a kept stem
  std::string fullCaption; // the two tracks' names
  std::string themeCaption;
};
// The Full track plays its opening once, for its length, then becomes the theme track
// without fading the opening.
void CheckOpening(const OpeningCase& c, bool autoAdvance);

struct AdvanceCase {
  int32_t row;
  int64_t sectionStart; // seconds from the first script call
  int32_t next;
};
std::ostream& operator<<(std::ostream& out, const AdvanceCase& c);
// With auto-advance on, the row plays one section and moves on to `next` once the
// section's voices have faded and the interlude's stem has played out.
void CheckAdvance(const AdvanceCase& c);

// The theme track takes its name again at every theme section start, and selects its row
// there when auto-advance has been turned on meanwhile; the advance then finds the row by
// the name the user gave it.
void CheckRelabelEverySection(int32_t themeRow, int32_t next);

// Sections of 720 s alternate with interludes of 200 s; a section's end fades every voice
// over 600 ticks; an interlude starts nothing of the module's own and plays one stem of
// its set exactly when the switching call's first draw is below 3, 300 to 600 ticks after
// the switch.
void CheckSectionsAndInterludes(int32_t row, std::span<const char* const> interludeSet);

struct GateCase {
  int32_t row;
  std::string pad;
  std::vector<std::string> gated; // name prefixes
};
std::ostream& operator<<(std::ostream& out, const GateCase& c);
// Gated stems start only with the pad's own request or on a boundary of its loop.
void CheckGate(const GateCase& c);

struct DrawCase {
  int32_t row;
  std::string prefix;             // of the loops' names
  std::vector<std::string> loops; // in the order they start
  std::string volume, fadeIn, fadeOut;
};
std::ostream& operator<<(std::ostream& out, const DrawCase& c);
// The body draws a hold of 1800 .. 5400 in every call, before the requested loop starts
// with it: every call of a section draws at least once, a call with nothing else to do
// exactly once, and each loop starts with the first draw of its call.
void CheckHoldDrawnEveryCall(const DrawCase& c);

} // namespace orvalis::testing
