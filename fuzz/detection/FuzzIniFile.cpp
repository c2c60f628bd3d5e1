#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvalis::IniFile ini("unused");
  ini.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
  (void)ini.Get("config", "source");
  (void)ini.Get("Tracks", "End Credits");
  ini.Set("config", "source", "/games/M3DATA/");
  ini.Remove("Tracks", "MENU");
  const std::string text = ini.Text();
  ini.LoadText(text);
  if (ini.Get("config", "source") != "/games/M3DATA/")
    __builtin_trap();
  return 0;
}
