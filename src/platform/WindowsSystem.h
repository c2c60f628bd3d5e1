#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What detection asks of Windows itself; built on Windows only.
namespace orvalis {

// A string value (REG_SZ or REG_EXPAND_SZ, unexpanded) of a key below HKEY_LOCAL_MACHINE
// as a 32-bit program sees it (the 32-bit view on 64-bit Windows), read only. Nothing when
// the key or the value is missing, of another type, or unreadable.
[[nodiscard]] std::optional<std::string> MachineRegistryString(const std::string& key,
                                                               const std::string& name);

// The Program Files folder of 32-bit programs (Program Files (x86) on 64-bit Windows),
// created when missing; empty when the shell has none.
std::string ProgramFilesFolderFromShell();

// Switches off the system's boxes that ask for a disc in an empty drive while it lives, and
// restores the previous setting when it ends, however the scope is left.
class CriticalErrorBoxesOff {
public:
  CriticalErrorBoxesOff();
  ~CriticalErrorBoxesOff();
  CriticalErrorBoxesOff(const CriticalErrorBoxesOff&) = delete;
  CriticalErrorBoxesOff& operator=(const CriticalErrorBoxesOff&) = delete;

private:
  unsigned previous_;
};

// The command line that the C runtime splits back into exactly `words` (the program's name
// first): each word in quotes, a quote in it and the backslashes before one escaped, and the
// backslashes before the closing quote doubled.
std::wstring CommandLineOf(const std::vector<std::wstring>& words);

// The letters of the logical drives (bit 0 A, bit 25 Z).
uint32_t LogicalDriveMask();

// True when the drive of letter is a CD-ROM drive.
bool IsCdRomDrive(char letter);

} // namespace orvalis
