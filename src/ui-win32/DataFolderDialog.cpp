#include "ui-win32/DataFolderDialog.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include "ui-win32/WideText.h"

namespace orvalis {

std::optional<std::string> PickFolderWithShellDialog() {
  // The new dialog style needs the apartment model on this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  LPITEMIDLIST computer = nullptr;
  SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer);
  const std::wstring title = Widen(kBrowseTitle);
  wchar_t displayName[MAX_PATH] = {};
  std::optional<std::string> chosen;
  for (;;) {
    BROWSEINFOW browse{};
    browse.hwndOwner = nullptr;
    browse.pidlRoot = computer;
    browse.pszDisplayName = displayName;
    browse.lpszTitle = title.c_str();
    browse.ulFlags = BIF_NEWDIALOGSTYLE | BIF_EDITBOX;
    LPITEMIDLIST item = SHBrowseForFolderW(&browse);
    if (item == nullptr)
      break; // cancelled
    wchar_t path[MAX_PATH] = {};
    const bool isFolder = SHGetPathFromIDListW(item, path) != FALSE;
    CoTaskMemFree(item);
    if (isFolder) {
      chosen = Narrow(path);
      break;
    }
  }
  if (computer != nullptr)
    CoTaskMemFree(computer);
  if (SUCCEEDED(com))
    CoUninitialize();
  return chosen;
}

} // namespace orvalis
