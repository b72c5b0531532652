#pragma once
// One running window per user and home. The first copy listens on a local
// socket whose name comes from the user and the home folder (so two homes,
// and tests, never meet); a later copy hands its command word to it and
// exits. A socket file left behind by a crash is removed when no one
// answers on it.

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace mirabo::gui {

class SingleInstance final : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(const QString& home, QObject* parent = nullptr);

  // The socket name for a home (UTF-8 path) of the current user.
  static QString serverName(const QString& home);

  // True when a running copy took `command`; the caller exits then.
  bool forward(const QString& command);
  // Starts listening as the first copy. False when that failed (the
  // program still runs, it only cannot be reached by a second copy).
  bool listen();

 Q_SIGNALS:
  void commandReceived(const QString& command);

 private:
  void accept();
  QString name_;
  QLocalServer server_;
};

}  // namespace mirabo::gui
