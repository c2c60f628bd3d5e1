#pragma once

#include <QFont>
#include <QIcon>
#include <QString>

namespace orvalis {

// Wine's Tahoma (Debian package fonts-wine), the font the windows were laid out for.
inline constexpr const char* kTahomaFile = "/usr/share/wine/fonts/tahoma.ttf";

// Tahoma at 8 points when kTahomaFile can be loaded, otherwise SystemSansFont().
QFont ProgramFont();

// The desktop's own sans-serif font at 8 points.
QFont SystemSansFont();

// The program's icon: the one installed for the desktop when the icon theme has it, else
// the same picture compiled into the program.
QIcon ProgramIcon();

// The program's icon as a picture file, for a desktop that wants a file: the 256-pixel one
// installed for the desktop, else a copy of ProgramIcon written once into `folder` (the
// per-user settings folder). Empty when neither can be had.
QString ProgramIconFile(const QString& folder);

} // namespace orvalis
