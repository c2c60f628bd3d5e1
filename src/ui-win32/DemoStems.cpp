#include "ui-win32/DemoStems.h"

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/Files.h"
#include "platform/WindowsSystem.h"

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

// The text without the blanks and line ends around it.
std::string Trimmed(const std::string& text) {
  const char* const blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Closes a handle when the scope ends.
struct Handle {
  HANDLE value = nullptr;
  ~Handle() {
    if (value != nullptr && value != INVALID_HANDLE_VALUE)
      CloseHandle(value);
  }
};

} // namespace

std::string MakeDemoStems(const std::string& folder) {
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
  const HCURSOR before = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  if (!CreateProcessW(tool.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &start, &started)) {
    const DWORD code = GetLastError();
    SetCursor(before);
    return toolName + " cannot be started: " + SystemMessage(code);
  }
  Handle process{started.hProcess};
  CloseHandle(started.hThread);
  // Only the tool holds the writing end now, so the pipe ends when the tool does.
  CloseHandle(writer.value);
  writer.value = nullptr;
  std::string said;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(reader.value, buffer, sizeof buffer, &got, nullptr) && got > 0)
    said.append(buffer, got);
  DWORD status = 1;
  const bool ended = WaitForSingleObject(process.value, INFINITE) == WAIT_OBJECT_0 &&
                     GetExitCodeProcess(process.value, &status);
  SetCursor(before);
  if (ended && status == 0)
    return {};
  said = Trimmed(said);
  if (!said.empty())
    return said;
  return toolName + " ended with status " + std::to_string(status);
}

} // namespace orvalis
