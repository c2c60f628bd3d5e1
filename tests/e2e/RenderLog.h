#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LoggedEvent.h"

namespace orvalis::e2e {

// One line of orvalis-render's event log: the frame, the kind, then the kind's fields.
using LogEvent = testing::LoggedEvent;

struct ParsedLog {
  std::vector<LogEvent> events;
  std::string error; // the first line that breaks the format, with its number; empty if none
};

// Reads the text of an event log: every line ends in a newline and has the frame, a known
// kind and that kind's number of fields, numbers where numbers belong.
ParsedLog ParseRenderLog(const std::string& text);

// What holds in every run of `blocks` frames that started with row and renamed no track:
// frames in order and inside the run, the run opens with "0 play ROW", every release and
// fade follows a start of that stem that has not yet been released, nothing starts, fades,
// ends or switches sections while paused, captions name track-table rows (or are empty, at
// a stop after its releases), an unplayable line comes right after its stem's start line,
// and the first caption after "play N" is row N's name unless
// a stop came between. Returns one message per broken rule.
std::vector<std::string> CheckRenderLog(const std::vector<LogEvent>& events, int32_t row,
                                        int64_t blocks);

// The fields of every event of kind, in order (e.g. the rows of every "play").
std::vector<std::string> FirstFieldsOf(const std::vector<LogEvent>& events,
                                       const std::string& kind);

} // namespace orvalis::e2e
