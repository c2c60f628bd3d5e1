#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QLocalServer;
class QLocalSocket;

namespace orvalis {

// One Orvalis per user. The first start claims the instance; a later one finds it and asks
// it to show its window. Through the session bus when there is one (the name
// org.thandry.Orvalis), and through a local socket in the user's runtime folder guarded by
// a lock file. The bus name and the lock go with the process that holds them,
// so neither a stale socket nor a killed first instance stops a start. With neither a bus
// nor a writable runtime folder, a lock file beside the settings file keeps a later start
// from running, with no way to show the first one's window.
class SingleInstance : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.thandry.Orvalis")
public:
  // runtimeFolder: $XDG_RUNTIME_DIR, empty when it is not set. settingsFolder: the folder
  // of the per-user settings file (made when the lock goes there), empty when unknown.
  SingleInstance(QDBusConnection bus, QString runtimeFolder, QString settingsFolder);
  ~SingleInstance() override;

  // True when this start is the first; false when another instance of the user runs.
  [[nodiscard]] bool Claim();
  // After a Claim that found another instance: asks it to show its window; returns once the
  // request is delivered, or given up on after about a second.
  void RaiseOther();
  // After a Claim that found another instance: the data folder it plays from, nothing when
  // it has none yet (its folder dialog is open) or does not answer within about a second.
  [[nodiscard]] std::optional<QString> OtherDataFolder();

  // The data folder this instance plays from, told to a later start that asks.
  void SetDataFolder(QString folder) { dataFolder_ = std::move(folder); }

  // Shows the window when a later start asks; until it is set, the modal dialog shown
  // (the folder dialog) comes up instead.
  std::function<void()> onRaise;

public slots:
  // What a later start calls through the bus.
  Q_SCRIPTABLE void Raise();
  Q_SCRIPTABLE QString DataFolder() const { return dataFolder_; }

private:
  enum class Lock { Taken, Held, Unavailable };
  [[nodiscard]] bool ClaimBus();
  [[nodiscard]] bool ClaimLock();
  [[nodiscard]] Lock TakeLock(const QString& folder);
  void Listen();
  void RaiseThroughSocket();
  void Answer(QLocalSocket* socket);

  QDBusConnection bus_;
  QString runtimeFolder_;
  QString settingsFolder_;
  bool withoutSocket_ = false; // the lock is beside the settings file
  bool otherOnBus_ = false;    // the other instance answered on the bus
  bool ownsName_ = false;
  int lockFd_ = -1;
  std::unique_ptr<QLocalServer> server_;
  QString dataFolder_;
};

} // namespace orvalis
