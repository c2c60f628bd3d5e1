#include "ui/ProgramLook.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QStandardPaths>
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

QString ProgramIconFile(const QString& folder) {
  const QString installed = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                   "icons/hicolor/256x256/apps/orvalis.png");
  if (!installed.isEmpty())
    return installed;
  if (folder.isEmpty())
    return {};
  const QString copy = QDir(folder).filePath("orvalis.png");
  if (QFileInfo::exists(copy))
    return copy;
  if (!QDir().mkpath(folder) || !ProgramIcon().pixmap(256, 256).save(copy, "PNG"))
    return {};
  return copy;
}

} // namespace orvalis
