#pragma once

#include <windows.h>

namespace orvalis {

// One Orvalis per user: the first start holds a named mutex in the session's namespace for
// as long as it runs; a later start finds it held. The system releases the mutex of a
// crashed or killed Orvalis, so such an end never stops the next start.
class SingleInstance {
public:
  SingleInstance();
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Whether this start is the only one: false when another Orvalis runs.
  bool Claimed() const { return claimed_; }

  // Brings the running Orvalis's main window to the front, restored when it is minimised.
  // Nothing happens when its window is not (yet) to be found.
  static void RaiseOther();

private:
  HANDLE mutex_ = nullptr;
  bool claimed_ = false;
};

} // namespace orvalis
