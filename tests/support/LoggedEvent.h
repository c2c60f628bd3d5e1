#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvalis::testing {

// One line of the event log, split at its tabs: frame, kind, then the kind's fields.
struct LoggedEvent {
  int64_t frame = 0;
  std::string kind;
  std::vector<std::string> fields;
  const std::string& Name() const { return fields.at(0); }
  // The first field (a stem name, a row, a caption), empty when there is none.
  std::string Subject() const { return fields.empty() ? std::string() : fields[0]; }
};

// The fields of one line, split at every tab (an empty line gives one empty field).
inline std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
    if (tab == std::string::npos)
      return fields;
    start = tab + 1;
  }
}

// The event of a line whose first two fields are a frame number and a kind; the caller has
// checked that they are.
inline LoggedEvent ToEvent(const std::vector<std::string>& fields) {
  LoggedEvent event;
  event.frame = std::stoll(fields.at(0));
  event.kind = fields.at(1);
  event.fields.assign(fields.begin() + 2, fields.end());
  return event;
}

} // namespace orvalis::testing
