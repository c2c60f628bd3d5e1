/*
 * Collects lines in memory and writes them out once 65536 bytes have gathered; Finish writes the
 * remainder before closing the file.
 */
#include "EventFile.h"

#include <stdexcept>

namespace orvalis::render {

void EventFile::Add(const std::string& line) {
  buffer_ += line;
  buffer_ += '\n';
  if (buffer_.size() >= kBufferBytes)
    Flush();
}

void EventFile::Finish() {
  Flush();
  file_.Close();
}

void EventFile::Flush() {
  if (!file_.Write(buffer_.data(), buffer_.size()))
    throw std::runtime_error(file_.ErrorText());
  buffer_.clear();
}

} // namespace orvalis::render
