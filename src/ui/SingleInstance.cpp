#include "ui/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

#include <utility>

#include "ui/WindowActivation.h"

namespace orvalis {

namespace {

const QString kServiceName = "org.thandry.Orvalis";
const QString kObjectPath = "/org/thandry/Orvalis";
constexpr int kRaiseTimeoutMs = 1000;

} // namespace

SingleInstance::SingleInstance(QDBusConnection bus, QString runtimeFolder)
    : bus_(std::move(bus)), runtimeFolder_(std::move(runtimeFolder)) {}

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
  return ClaimSocket();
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

// The lock is held for the life of the process and dropped by the system when it ends, so a
// socket file left behind by a killed instance is known to be stale and replaced.
bool SingleInstance::ClaimSocket() {
  if (runtimeFolder_.isEmpty())
    return true;
  const QByteArray lockPath = (runtimeFolder_ + "/orvalis.lock").toLocal8Bit();
  const int fd = open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    return true;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  lockFd_ = fd;
  const QString socketPath = runtimeFolder_ + "/orvalis.socket";
  QLocalServer::removeServer(socketPath);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // A connection is the request; nothing is read from it.
  connect(server_.get(), &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      socket->disconnectFromServer();
      socket->deleteLater();
      Raise();
    }
  });
  server_->listen(socketPath);
  return true;
}

void SingleInstance::RaiseOther() {
  if (!otherOnBus_) {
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
