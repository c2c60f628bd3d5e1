/*
 * Asks the user where the game data is when none was found. AskForDataFolder shows a box whose
 * pressed button leads to the folder dialog, to the making of demo stems, or to no result.
 * ShellFolderDialog::Pick repeats the shell's dialog until it yields a folder with a path or is
 * cancelled, while OnBrowse places that dialog and answers for mistyped names.
 */
#include "ui-win32/DataFolderDialog.h"

#include <windows.h>

#include <objbase.h>
#include <shlobj.h>

#include "ui-win32/DemoStems.h"
#include "ui-win32/ErrorBox.h"
#include "ui-win32/ResourceIds.h"
#include "ui-win32/WideText.h"

namespace orvalis {

namespace {

void Tell(HWND owner, const std::wstring& text) {
  MessageBoxW(owner, text.c_str(), L"Orvalis", MB_OK | MB_ICONWARNING);
}

// The dialog in the middle of its owner, or of the work area of its screen without one.
void Centre(HWND dialog) {
  RECT area{};
  if (const HWND owner = GetWindow(dialog, GW_OWNER); owner != nullptr) {
    GetWindowRect(owner, &area);
  } else {
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the size is filled in first.
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
    area = monitor.rcWork;
  }
  RECT box{};
  GetWindowRect(dialog, &box);
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  // Half the spare room goes on each side: an area from 0 to 1920 and a dialog 400 wide give 760.
  // Adding area.left keeps this right on a screen that does not begin at 0.
  SetWindowPos(dialog, nullptr, area.left + (area.right - area.left - width) / 2,
               area.top + (area.bottom - area.top - height) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CALLBACK OnBrowse(HWND dialog, UINT message, LPARAM detail, LPARAM startAt) {
  if (message == BFFM_INITIALIZED) {
    Centre(dialog);
    // Points at the local string in Pick, which outlives the dialog because SHBrowseForFolderW
    // returns only when it closes. TRUE in the message below says that a path is passed, not an
    // item list.
    const auto* folder = reinterpret_cast<const std::wstring*>(startAt);
    if (!folder->empty())
      SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(folder->c_str()));
  } else if (message == BFFM_VALIDATEFAILEDW) {
    // A name typed in the edit box that names no folder: said, and the dialog stays open.
    Tell(dialog,
         L"The folder \"" + std::wstring(reinterpret_cast<const wchar_t*>(detail)) +
             L"\" does not exist.\n\nPlease choose the game's folder or its M3DATA folder.");
    return 1;
  }
  return 0;
}

// The box that says no game was found: it ends with the id of the button pressed.
INT_PTR CALLBACK NoGameProc(HWND box, UINT message, WPARAM w, LPARAM) {
  return Guarded<INT_PTR>(box, FALSE, [&]() -> INT_PTR {
    switch (message) {
    case WM_INITDIALOG:
      SendDlgItemMessageW(box, IDC_NOGAME_ICON, STM_SETICON,
                          reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_INFORMATION)), 0);
      SetDlgItemTextW(box, IDC_NOGAME_TEXT, Widen(kNoGameText).c_str());
      SetDlgItemTextW(box, IDC_NOGAME_DETAIL, Widen(kNoGameDetail).c_str());
      return TRUE; // the focus goes to the default button
    case WM_COMMAND:
      switch (LOWORD(w)) {
      case IDC_NOGAME_CHOOSE:
      case IDC_NOGAME_DEMO:
      case IDCANCEL:
        EndDialog(box, LOWORD(w));
        return TRUE;
      default:
        return FALSE;
      }
    default:
      return FALSE;
    }
  });
}

} // namespace

std::optional<DataLocation>
AskForDataFolder(HINSTANCE instance, const DetectionContext& context, ShellFolderDialog& dialog,
                 const std::function<void(const std::string& message)>& refused) {
  const INT_PTR pressed = DialogBoxParamW(instance, L"NOGAMEBOX", nullptr, NoGameProc, 0);
  if (pressed == IDC_NOGAME_CHOOSE)
    return BrowseForDataFolder([&] { return dialog.Pick(); }, refused);
  // Covers Cancel as well as the 0 or -1 that DialogBoxParamW returns when the box cannot be
  // shown.
  if (pressed != IDC_NOGAME_DEMO)
    return std::nullopt;
  const std::string folder = DemoFolder(context.Env);
  // An empty text means success. Without a folder the tool is not run at all, and the fixed reason
  // is reported instead.
  const std::string failure =
      folder.empty() ? kNoDemoFolderReason : MakeDemoStems(instance, folder);
  if (!failure.empty()) {
    Tell(nullptr, Widen(kDemoFailedMessage + failure));
    return std::nullopt;
  }
  return DemoDataLocation(context);
}

std::optional<std::string> ShellFolderDialog::Pick() {
  // The new dialog style needs the apartment model on this thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  LPITEMIDLIST computer = nullptr;
  // If this fails, computer stays null and the dialog is rooted at the desktop instead.
  SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer);
  const std::wstring title = Widen(kBrowseTitle);
  std::wstring startAt = Widen(last_);
  wchar_t displayName[MAX_PATH] = {};
  std::optional<std::string> chosen;
  for (;;) {
    BROWSEINFOW browse{};
    browse.hwndOwner = nullptr;
    browse.pidlRoot = computer;
    browse.pszDisplayName = displayName;
    browse.lpszTitle = title.c_str();
    browse.ulFlags = BIF_NEWDIALOGSTYLE | BIF_EDITBOX | BIF_VALIDATE;
    browse.lpfn = OnBrowse;
    // startAt does not change inside the loop, so after an unsuitable item the dialog opens at the
    // earlier folder again.
    browse.lParam = reinterpret_cast<LPARAM>(&startAt);
    LPITEMIDLIST item = SHBrowseForFolderW(&browse);
    if (item == nullptr)
      break; // cancelled
    wchar_t path[MAX_PATH] = {};
    const bool isFolder = SHGetPathFromIDListW(item, path) != FALSE;
    SHFILEINFOW about{};
    // The name for the message has to be fetched before the item list, which belongs to the
    // caller, is freed.
    SHGetFileInfoW(reinterpret_cast<LPCWSTR>(item), 0, &about, sizeof about,
                   SHGFI_PIDL | SHGFI_DISPLAYNAME);
    CoTaskMemFree(item);
    if (isFolder) {
      chosen = Narrow(path);
      break;
    }
    Tell(nullptr, L"\"" + std::wstring(about.szDisplayName) +
                      L"\" is not a folder on a disk.\n\nPlease choose the game's folder or its "
                      L"M3DATA folder.");
  }
  if (computer != nullptr)
    CoTaskMemFree(computer);
  // S_FALSE, for a thread already initialised, counts as success and needs its CoUninitialize too.
  // A failed call must not be balanced.
  if (SUCCEEDED(com))
    CoUninitialize();
  // Cancel leaves last_ as it was.
  if (chosen)
    last_ = *chosen;
  return chosen;
}

} // namespace orvalis
