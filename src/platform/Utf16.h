#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orvalis {

// UTF-16 text as bytes of either order, converted to and from UTF-8. Both directions are
// exact: nothing when the input is not valid (an odd number of bytes, a lone surrogate, a
// broken or overlong UTF-8 sequence), so a converted text always converts back to the
// bytes it came from.
[[nodiscard]] std::optional<std::string> Utf8FromUtf16(std::string_view bytes, bool bigEndian);
[[nodiscard]] std::optional<std::string> Utf16FromUtf8(std::string_view text, bool bigEndian);

} // namespace orvalis
