/*
 * Attaches names to window handles through the accessibility property service and takes them off
 * again on destruction. When the service cannot be created, services_ stays null and the other
 * methods return at once.
 */
#include "ui-win32/AccessibleNames.h"

#include <initguid.h> // the GUIDs of oleacc.h, defined here

#include <oleacc.h>

namespace orvalis {

AccessibleNames::AccessibleNames() {
  if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IAccPropServices, reinterpret_cast<void**>(&services_))))
    services_ = nullptr;
}

AccessibleNames::~AccessibleNames() {
  if (services_ == nullptr)
    return;
  MSAAPROPID name = PROPID_ACC_NAME;
  for (HWND control : named_)
    services_->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &name, 1);
  services_->Release();
}

void AccessibleNames::Name(HWND control, const wchar_t* name) {
  if (services_ == nullptr)
    return;
  // Only controls that really got a name are recorded for the destructor to clear.
  if (SUCCEEDED(services_->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                          PROPID_ACC_NAME, name)))
    named_.push_back(control);
}

} // namespace orvalis
