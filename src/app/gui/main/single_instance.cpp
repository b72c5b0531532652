#include "app/gui/main/single_instance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

namespace mirabo::gui {
namespace {

constexpr int kWaitMs = 2000;

}  // namespace

SingleInstance::SingleInstance(const QString& home, QObject* parent)
    : QObject(parent), name_(serverName(home)) {
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

QString SingleInstance::serverName(const QString& home) {
  const QString canonical = QDir(home).canonicalPath().isEmpty() ? QDir::cleanPath(home)
                                                                 : QDir(home).canonicalPath();
  const QByteArray key = QByteArray::number(static_cast<qulonglong>(::getuid())) + '\n' +
                         canonical.toUtf8();
  const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex();
  return QStringLiteral("mirabo-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash.left(16)));
}

// The command travels as one UTF-8 line; the running copy answers "ok"
// once it has it, so a copy that exits at once loses nothing.
bool SingleInstance::forward(const QString& command) {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(kWaitMs)) return false;
  socket.write(command.toUtf8() + '\n');
  if (!socket.waitForBytesWritten(kWaitMs)) return false;
  if (!socket.waitForReadyRead(kWaitMs)) return false;
  return socket.readAll().startsWith("ok");
}

bool SingleInstance::listen() {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (server_.listen(name_)) return true;
  // Nobody answered forward(): what is there is a leftover of a crash.
  QLocalServer::removeServer(name_);
  return server_.listen(name_);
}

void SingleInstance::accept() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) return;
      const QString command = QString::fromUtf8(socket->readLine()).trimmed();
      socket->write("ok\n");
      socket->flush();
      Q_EMIT commandReceived(command);
    });
  }
}

}  // namespace mirabo::gui
