#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>

namespace vto::test {

// Plays the desktop's file manager on a connection of its own to the test's session bus and
// keeps what it was asked to show.
class FileManagerStandIn final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
  FileManagerStandIn();
  ~FileManagerStandIn() override;

  // False without a session bus or when the name is taken.
  bool claim();

  QList<QStringList> shown;

public slots:
  void ShowItems(const QStringList &uris, const QString &startupId);

private:
  QString name_;
  QDBusConnection bus_;
};

} // namespace vto::test
