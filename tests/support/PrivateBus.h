#pragma once

#include <sys/types.h>

#include <string>

namespace orvalis::testing {

// A session bus of the test's own: a dbus-daemon started when this is made and ended when
// it goes, so no test sees the desktop's bus or another test's names.
class PrivateBus {
public:
  PrivateBus(); // throws std::runtime_error when no daemon starts
  ~PrivateBus();
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // What DBUS_SESSION_BUS_ADDRESS names it by.
  const std::string& Address() const { return address_; }

private:
  pid_t pid_ = -1;
  std::string address_;
};

} // namespace orvalis::testing
