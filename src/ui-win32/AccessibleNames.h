#pragma once

#include <windows.h>

#include <oleacc.h>

#include <vector>

namespace orvalis {

// Names that screen readers (Narrator and others) read for controls whose own text says
// nothing, set as dynamic annotations of the accessibility layer; a control keeps its name
// until this object goes. Without the accessibility layer (COM not started, or a system that
// lacks it) the controls simply stay unnamed.
class AccessibleNames {
public:
  AccessibleNames();
  ~AccessibleNames();
  AccessibleNames(const AccessibleNames&) = delete;
  AccessibleNames& operator=(const AccessibleNames&) = delete;

  void Name(HWND control, const wchar_t* name);

private:
  IAccPropServices* services_ = nullptr;
  std::vector<HWND> named_;
};

} // namespace orvalis
