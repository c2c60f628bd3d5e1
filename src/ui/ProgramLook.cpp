#include "ui/ProgramLook.h"

#include <QFontDatabase>
#include <QStringList>

// The icon is compiled into this library; a static library must ask for it by name.
static void InitIconResources() {
  Q_INIT_RESOURCE(icons);
}

namespace orvalis {

namespace {

// The family of the Tahoma file, loaded once for the whole run; empty when it cannot be.
QString TahomaFamily() {
  static const QString family = [] {
    const int id = QFontDatabase::addApplicationFont(kTahomaFile);
    const QStringList families =
        id < 0 ? QStringList{} : QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
  }();
  return family;
}

} // namespace

QFont ProgramFont() {
  const QString family = TahomaFamily();
  if (family.isEmpty())
    return SystemSansFont();
  QFont font(family);
  font.setPointSize(8);
  return font;
}

QFont SystemSansFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSize(8);
  return font;
}

QIcon ProgramIcon() {
  InitIconResources();
  return QIcon::fromTheme("orvalis", QIcon(":/icons/orvalis.svg"));
}

} // namespace orvalis
