#pragma once

namespace orvalis::testing {

// Folder and file names beyond ASCII, as a game installed below a user's name or by a
// translated installer has them: on Windows they must never pass through the ANSI code
// page, which holds none of them whole.
inline constexpr const char* kNamesBeyondAscii[] = {
    "Myst \u00fc",                                    // ü
    "Myst \u2013",                                    // en dash
    "Myst \u0416",                                    // Cyrillic Zhe
    "Myst III \u2013 J\u00fcrgen \u00c4\u00e4\u00df", // Jürgen Ääß
    "\u30df\u30b9\u30c8 III",                         // katakana
    "Myst \U0001F3B5",                                // an emoji, outside the basic plane
};

} // namespace orvalis::testing
