#pragma once

namespace orvalis {

// Where the game's editions install themselves on Windows, in the order they are tried.
// "C:\Program Files" stands for the Program Files folder the search finds (on Linux, each
// Program Files folder of a prefix).
inline constexpr const char* kDefaultInstallPaths[] = {
    "C:\\Program Files\\Ubi Soft\\Myst III Exile\\M3DATA\\",
    "C:\\Program Files\\Myst III Exile\\M3DATA\\",
    "C:\\GOG Games\\Myst 3\\M3Data\\",
    "C:\\Program Files\\Cyan Worlds\\Myst 25th Anniversary\\Myst III Exile\\M3Data\\",
    "C:\\Program Files\\Steam\\SteamApps\\common\\Myst III Exile\\M3Data\\",
};
inline constexpr const char* kProgramFiles = "C:\\Program Files";

} // namespace orvalis
