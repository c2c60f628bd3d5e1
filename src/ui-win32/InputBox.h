#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace orvalis {

// A modal box with a prompt, one line of text (starting as `text`, all of it selected), OK
// and Cancel, from the dialog template INPUTBOX. The edited text on OK, nothing on Cancel.
[[nodiscard]] std::optional<std::string> InputBox(HINSTANCE instance, HWND owner,
                                                  const std::string& caption,
                                                  const std::string& prompt,
                                                  const std::string& text);

} // namespace orvalis
