#include "ui-win32/ErrorBox.h"

#include "ui-win32/WideText.h"

namespace orvalis {

void ApplicationException(HWND owner, const std::string& message) {
  // A box on a window that is being destroyed would have no owner to return to.
  owner = owner != nullptr && IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr;
  MessageBoxW(owner, Widen(message).c_str(), L"Orvalis", MB_OK);
}

} // namespace orvalis
