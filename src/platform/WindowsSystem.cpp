/*
 * Wraps Win32 calls for the registry, known folders, error mode and drives, and builds quoted
 * command lines. Failed registry and folder calls come back as an empty result, without the error
 * code. The error mode belongs to the whole process, so overlapping guards must end in the reverse
 * order of their start.
 */
#include "WindowsSystem.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>
#include <vector>

#include "platform/Files.h"
#include "platform/WindowsText.h"

namespace orvalis {

namespace {

std::string Utf8(std::wstring_view text) {
  return Utf8FromPath(std::filesystem::path(std::wstring(text)));
}

// Values larger than this are not names of folders; they are refused.
constexpr DWORD kMaxValueBytes = 64 * 1024;

} // namespace

std::optional<std::string> MachineRegistryString(const std::string& key, const std::string& name) {
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Wide(key).c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY,
                    &handle) != ERROR_SUCCESS)
    return std::nullopt;
  const std::wstring valueName = Wide(name);
  std::optional<std::string> result;
  DWORD type = 0;
  DWORD bytes = 0;
  // With no buffer, this call only reports the type and the size in bytes.
  if (RegQueryValueExW(handle, valueName.c_str(), nullptr, &type, nullptr, &bytes) ==
          ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ) && bytes <= kMaxValueBytes) {
    // One spare character: the stored string need not end in a NUL.
    std::vector<wchar_t> data(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD got = bytes;
    // The value may change between the two calls; if it has outgrown the buffer, this one fails
    // and the result stays empty.
    if (RegQueryValueExW(handle, valueName.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(data.data()), &got) == ERROR_SUCCESS &&
        got <= bytes) {
      std::wstring_view text(data.data(), got / sizeof(wchar_t));
      // Cuts at the first NUL; without one, find gives npos and the whole text stays.
      text = text.substr(0, text.find(L'\0'));
      result = Utf8(text);
    }
  }
  RegCloseKey(handle);
  return result;
}

std::string ProgramFilesFolderFromShell() {
  PWSTR path = nullptr;
  std::string result;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramFilesX86, KF_FLAG_CREATE, nullptr, &path)))
    result = Utf8(path);
  CoTaskMemFree(path);
  return result;
}

// SetErrorMode reveals the old mode only by replacing it, so the second call puts the old flags
// back beside the new ones.
CriticalErrorBoxesOff::CriticalErrorBoxesOff()
    : previous_(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {
  SetErrorMode(previous_ | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

CriticalErrorBoxesOff::~CriticalErrorBoxesOff() {
  SetErrorMode(previous_);
}

uint32_t LogicalDriveMask() {
  return static_cast<uint32_t>(GetLogicalDrives());
}

bool IsCdRomDrive(char letter) {
  const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
  return GetDriveTypeW(root) == DRIVE_CDROM;
}

std::wstring CommandLineOf(const std::vector<std::wstring>& words) {
  std::wstring line;
  for (const std::wstring& word : words) {
    if (!line.empty())
      line += L' ';
    // Quoting every word keeps an empty one as an argument of its own.
    line += L'"';
    size_t backslashes = 0;
    for (const wchar_t c : word) {
      if (c == L'\\') {
        ++backslashes;
        continue;
      }
      // Backslashes count as escapes only before a quote: one before a quote becomes three, while
      // those before other characters stay as they are.
      line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
      backslashes = 0;
      line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
  }
  return line;
}

} // namespace orvalis
