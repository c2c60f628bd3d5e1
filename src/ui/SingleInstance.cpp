#include "ui/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

#include <memory>
#include <utility>

#include "ui/WindowActivation.h"

namespace orvalis {

namespace {

const QString kServiceName = "org.thandry.Orvalis";
const QString kObjectPath = "/org/thandry/Orvalis";
constexpr int kRaiseTimeoutMs = 1000;
// What a later start sends on the socket to learn the data folder, and the longest line
// read as a request.
constexpr const char* kFolderRequest = "folder";
constexpr qint64 kMaxRequest = 64;

} // namespace

SingleInstance::SingleInstance(QDBusConnection bus, QString runtimeFolder, QString settingsFolder)
    : bus_(std::move(bus)), runtimeFolder_(std::move(runtimeFolder)),
      settingsFolder_(std::move(settingsFolder)) {}

SingleInstance::~SingleInstance() {
  if (ownsName_) {
    bus_.unregisterService(kServiceName);
    bus_.unregisterObject(kObjectPath);
  }
  server_.reset();
  if (lockFd_ >= 0)
    close(lockFd_); // releases the lock
}

// Both ways are claimed where both exist, so a start that sees only one of them (a console
// without the bus address) still finds an instance started from the desktop.
bool SingleInstance::Claim() {
  if (bus_.isConnected() && !ClaimBus()) {
    otherOnBus_ = true;
    return false;
  }
  return ClaimLock();
}

// The bus gives a name to one connection at a time and takes it back when the connection
// ends, however the process ended.
bool SingleInstance::ClaimBus() {
  if (!bus_.registerObject(kObjectPath, this, QDBusConnection::ExportScriptableSlots))
    return true;
  const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
      bus_.interface()->registerService(kServiceName, QDBusConnectionInterface::DontQueueService,
                                        QDBusConnectionInterface::DontAllowReplacement);
  ownsName_ = reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
  if (ownsName_)
    return true;
  bus_.unregisterObject(kObjectPath);
  // A bus that refuses the name altogether leaves nobody to hand over to.
  return !reply.isValid();
}

// A lock file in folder, held for the life of the process and dropped by the system when it
// ends.
SingleInstance::Lock SingleInstance::TakeLock(const QString& folder) {
  if (folder.isEmpty())
    return Lock::Unavailable;
  const QByteArray lockPath = (folder + "/orvalis.lock").toLocal8Bit();
  const int fd = open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    return Lock::Unavailable;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return Lock::Held;
  }
  lockFd_ = fd;
  return Lock::Taken;
}

// The lock in the runtime folder guards the socket there, so a socket file left behind by
// a killed instance is known to be stale and replaced. Without a runtime folder to take it
// in (none set, or one that cannot be written), a lock beside the settings file still keeps
// a second start from running, though it cannot raise the first.
bool SingleInstance::ClaimLock() {
  switch (TakeLock(runtimeFolder_)) {
  case Lock::Held:
    return false;
  case Lock::Taken:
    Listen();
    return true;
  case Lock::Unavailable:
    break;
  }
  withoutSocket_ = true;
  if (!settingsFolder_.isEmpty())
    QDir().mkpath(settingsFolder_);
  return TakeLock(settingsFolder_) != Lock::Held;
}

void SingleInstance::Listen() {
  const QString socketPath = runtimeFolder_ + "/orvalis.socket";
  QLocalServer::removeServer(socketPath);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_.get(), &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection())
      Answer(socket);
  });
  server_->listen(socketPath);
}

// A connection that asks with the line "folder" is told the data folder in one line; any
// other connection is a request to show the window, when it ends.
void SingleInstance::Answer(QLocalSocket* socket) {
  auto asked = std::make_shared<bool>(false);
  connect(socket, &QLocalSocket::readyRead, this, [this, socket, asked] {
    if (*asked || !socket->canReadLine())
      return;
    *asked = socket->readLine(kMaxRequest).trimmed() == kFolderRequest;
    if (*asked)
      socket->write(dataFolder_.toUtf8() + '\n');
    socket->disconnectFromServer();
  });
  connect(socket, &QLocalSocket::disconnected, this, [this, socket, asked] {
    socket->deleteLater();
    if (!*asked)
      Raise();
  });
  if (socket->state() != QLocalSocket::ConnectedState) {
    socket->deleteLater();
    Raise();
  }
}

std::optional<QString> SingleInstance::OtherDataFolder() {
  if (otherOnBus_) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kServiceName, kObjectPath, kServiceName, "DataFolder");
    call.setAutoStartService(false);
    const QDBusReply<QString> reply = bus_.call(call, QDBus::Block, kRaiseTimeoutMs);
    if (!reply.isValid() || reply.value().isEmpty())
      return std::nullopt;
    return reply.value();
  }
  if (withoutSocket_)
    return std::nullopt;
  QLocalSocket socket;
  socket.connectToServer(runtimeFolder_ + "/orvalis.socket");
  if (!socket.waitForConnected(kRaiseTimeoutMs))
    return std::nullopt;
  socket.write(QByteArray(kFolderRequest) + '\n');
  const QDeadlineTimer deadline(kRaiseTimeoutMs);
  while (!socket.canReadLine() && !deadline.hasExpired() &&
         socket.state() == QLocalSocket::ConnectedState)
    socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
  if (!socket.canReadLine())
    return std::nullopt;
  const QString folder = QString::fromUtf8(socket.readLine()).chopped(1); // less its '\n'

  if (folder.isEmpty())
    return std::nullopt;
  return folder;
}

void SingleInstance::RaiseOther() {
  if (!otherOnBus_) {
    if (!withoutSocket_)
      RaiseThroughSocket();
    return;
  }
  QDBusMessage call =
      QDBusMessage::createMethodCall(kServiceName, kObjectPath, kServiceName, "Raise");
  call.setAutoStartService(false);
  bus_.call(call, QDBus::Block, kRaiseTimeoutMs);
}

// The other instance may hold the lock a moment before it listens.
void SingleInstance::RaiseThroughSocket() {
  const QString socketPath = runtimeFolder_ + "/orvalis.socket";
  const QDeadlineTimer deadline(kRaiseTimeoutMs);
  QLocalSocket socket;
  while (!deadline.hasExpired()) {
    socket.connectToServer(socketPath);
    if (socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
      socket.disconnectFromServer();
      return;
    }
    QThread::msleep(10);
  }
}

void SingleInstance::Raise() {
  if (onRaise) {
    onRaise();
    return;
  }
  if (QWidget* dialog = QApplication::activeModalWidget())
    ShowAndActivate(*dialog);
}

} // namespace orvalis
