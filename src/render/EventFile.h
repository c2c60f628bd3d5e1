#pragma once

#include <cstddef>
#include <string>

#include "platform/OutputFile.h"

namespace orvalis::render {

// The event log, written through a buffer of its own.
class EventFile {
public:
  explicit EventFile(const OutputTarget& target) : file_(target) {}
  // Throws std::runtime_error when a write fails.
  void Add(const std::string& line);
  void Finish();
  void Commit() { file_.Commit(); }

private:
  static constexpr size_t kBufferBytes = 1 << 16;
  void Flush();
  OutputFile file_;
  std::string buffer_;
};

} // namespace orvalis::render
