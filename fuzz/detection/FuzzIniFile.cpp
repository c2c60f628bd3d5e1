#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/IniFile.h"

// Any bytes: what is taken at all is taken exactly (written back unchanged), and a value
// that is set reads back after a save and a new load.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  orvalis::IniFile ini("unused");
  const bool exact = ini.LoadText(bytes).Ok();
  if (exact && ini.FileBytes() != std::string(bytes))
    __builtin_trap();
  (void)ini.Get("config", "source");
  (void)ini.Get("Tracks", "End Credits");
  ini.Set("config", "source", "/games/M3DATA/");
  ini.Set("Tracks", "End Credits", "The end");
  ini.Remove("Tracks", "MENU");
  const std::optional<std::string> written = ini.FileBytes();
  if (!written || !ini.LoadText(*written))
    __builtin_trap();
  if (ini.Get("config", "source") != "/games/M3DATA/" ||
      ini.Get("Tracks", "End Credits") != "The end" || ini.Get("Tracks", "MENU"))
    __builtin_trap();
  return 0;
}
