#include "ui-win32/DemoStems.h"

#include <windows.h>

#include <commctrl.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "detection/uDetection.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/WindowsSystem.h"
#include "ui-win32/ResourceIds.h"
#include "ui-win32/WideText.h"

namespace orvalis {

namespace {

namespace fs = std::filesystem;

constexpr const wchar_t* kDemoTool = L"orvalis-demo-data.exe";

// The folder of this program's file.
fs::path ProgramFolder() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0)
      return {};
    if (length < name.size()) {
      name.resize(length);
      return fs::path(name).parent_path();
    }
    name.resize(name.size() * 2);
  }
}

std::string SystemMessage(DWORD code) {
  return std::system_category().message(static_cast<int>(code));
}

// Closes a handle when the scope ends.
struct Handle {
  explicit Handle(HANDLE handle = nullptr) : value(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE value;
  ~Handle() {
    if (value != nullptr && value != INVALID_HANDLE_VALUE)
      CloseHandle(value);
  }
};

// The box that says the stems are being made: a moving bar, and no way to close it, as the
// tool ends by itself.
INT_PTR CALLBACK MakingProc(HWND box, UINT message, WPARAM w, LPARAM) {
  switch (message) {
  case WM_INITDIALOG:
    SetDlgItemTextW(box, IDC_DEMO_TEXT, Widen(kMakingDemoText).c_str());
    SendDlgItemMessageW(box, IDC_DEMO_BAR, PBM_SETMARQUEE, TRUE, 0);
    return TRUE;
  case WM_COMMAND:
    return LOWORD(w) == IDCANCEL; // Escape: the box stays
  default:
    return FALSE;
  }
}

// Moves what the pipe holds now into `said`, without waiting for more.
void Drain(HANDLE pipe, std::string& said) {
  DWORD waiting = 0;
  char buffer[4096];
  DWORD got = 0;
  while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0 &&
         ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
    said.append(buffer, got);
}

// Shows the making box and runs its messages until the process ends, reading its output
// meanwhile so that it never waits on a full pipe.
void WaitShowingBox(HINSTANCE instance, HANDLE process, HANDLE output, std::string& said) {
  const HWND box = CreateDialogParamW(instance, L"DEMOBOX", nullptr, MakingProc, 0);
  if (box != nullptr)
    ShowWindow(box, SW_SHOW);
  constexpr DWORD kDrainEveryMs = 100;
  for (;;) {
    Drain(output, said);
    const DWORD woke = MsgWaitForMultipleObjects(1, &process, FALSE, kDrainEveryMs, QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0 || woke == WAIT_FAILED)
      break;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (box != nullptr && IsDialogMessageW(box, &message))
        continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  Drain(output, said); // what the tool wrote last, all in the pipe once it has ended
  if (box != nullptr)
    DestroyWindow(box);
}

} // namespace

std::string MakeDemoStems(HINSTANCE instance, const std::string& folder) {
  const fs::path tool = ProgramFolder() / kDemoTool;
  const std::string toolName = Utf8FromPath(tool);
  // The tool's output and errors into one pipe, whose reading end stays ours alone.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  Handle reader;
  Handle writer;
  if (!CreatePipe(&reader.value, &writer.value, &inherit, 0) ||
      !SetHandleInformation(reader.value, HANDLE_FLAG_INHERIT, 0))
    return toolName + " cannot be started: " + SystemMessage(GetLastError());
  Handle input{CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           OPEN_EXISTING, 0, nullptr)};
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = input.value;
  start.hStdOutput = writer.value;
  start.hStdError = writer.value;
  std::wstring line = CommandLineOf({tool.wstring(), PathFromUtf8(folder).wstring()});
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(tool.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &start, &started))
    return toolName + " cannot be started: " + SystemMessage(GetLastError());
  Handle process{started.hProcess};
  CloseHandle(started.hThread);
  // Only the tool holds the writing end now, so the pipe ends when the tool does.
  CloseHandle(writer.value);
  writer.value = nullptr;
  std::string said;
  WaitShowingBox(instance, process.value, reader.value, said);
  DWORD status = 1;
  if (GetExitCodeProcess(process.value, &status) && status == 0)
    return {};
  if (const std::string_view words = Trimmed(said, " \t\r\n"); !words.empty())
    return std::string(words);
  return toolName + " ended with status " + std::to_string(status);
}

} // namespace orvalis
