#include "core/AppFixture.h"

#include "core/AppDelegate.h"
#include "shell/tray/MenuBarExtra.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QProcess>

namespace vto::test {
namespace trayicontest {

// The labels of a com.canonical.dbusmenu layout, depth first, and their item ids.
void labelsOf(const QDBusArgument &node, QStringList &labels, QList<int> &ids) {
  int id = 0;
  QVariantMap properties;
  node.beginStructure();
  node >> id >> properties;
  if (properties.contains(QStringLiteral("label"))) {
    labels << properties.value(QStringLiteral("label")).toString();
    ids << id;
  }
  node.beginArray();
  while (!node.atEnd()) {
    QDBusVariant child;
    node >> child;
    labelsOf(child.variant().value<QDBusArgument>(), labels, ids);
  }
  node.endArray();
  node.endStructure();
}

class TrayIconTest : public AppFixture {
protected:
  void TearDown() override {
    watcher.kill();
    watcher.waitForFinished();
    AppFixture::TearDown();
  }

  // The watcher's next line that starts with `prefix`, without it.
  QString lineFromWatcher(const QByteArray &prefix) {
    QString found;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          while (watcher.canReadLine()) {
            const QByteArray line = watcher.readLine().trimmed();
            if (line.startsWith(prefix)) {
              found = QString::fromUtf8(line.mid(prefix.size()));
              return true;
            }
          }
          return false;
        },
        10000));
    return found;
  }

  QProcess watcher;
};

TEST_F(TrayIconTest, TheItemRegistersWithTheWatcherAndItsMenuListsTheEntries) {
  watcher.start(QStringLiteral(VTO_TRAY_WATCHER), {});
  ASSERT_EQ(lineFromWatcher("listening"), QString());

  AppModel &app = start();
  ASSERT_EQ(app.phase(), AppModel::Phase::signedOut);
  AppDelegate delegate;
  const auto extra = MenuBarExtra::makeIfAvailable(app, delegate);
  ASSERT_TRUE(extra) << "a watcher with a host makes the tray available";
  EXPECT_FALSE(QApplication::quitOnLastWindowClosed());

  const QString item = lineFromWatcher("registered ");
  ASSERT_FALSE(item.isEmpty());
  QDBusMessage layout = QDBusMessage::createMethodCall(item, QStringLiteral("/MenuBar"),
                                                       QStringLiteral("com.canonical.dbusmenu"),
                                                       QStringLiteral("GetLayout"));
  layout << 0 << -1 << QStringList{QStringLiteral("label")};
  QDBusPendingCallWatcher answer(QDBusConnection::sessionBus().asyncCall(layout));
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }, 10000));
  const QDBusMessage reply = answer.reply();
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
  ASSERT_EQ(reply.arguments().size(), 2);
  QStringList labels;
  QList<int> ids;
  labelsOf(reply.arguments().at(1).value<QDBusArgument>(), labels, ids);
  EXPECT_EQ(labels, (QStringList{"Vantoro", "Sign in to see today\u2019s numbers.", "Open Vantoro",
                                 "Quit Vantoro"}))
      << labels.join(QLatin1Char('|')).toStdString();

  // With no window left, the host's click on "Open Vantoro" makes one.
  int windows = 0;
  delegate.setMainWindowFactory([&windows]() -> QWidget * {
    ++windows;
    return nullptr;
  });
  QDBusMessage click = QDBusMessage::createMethodCall(item, QStringLiteral("/MenuBar"),
                                                      QStringLiteral("com.canonical.dbusmenu"),
                                                      QStringLiteral("Event"));
  click << ids.value(labels.indexOf(QStringLiteral("Open Vantoro"))) << QStringLiteral("clicked")
        << QVariant::fromValue(QDBusVariant(0)) << 0u;
  QDBusPendingCallWatcher clicked(QDBusConnection::sessionBus().asyncCall(click));
  ASSERT_TRUE(QTest::qWaitFor([&] { return clicked.isFinished(); }, 10000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return windows == 1; }, 10000));
}

} // namespace trayicontest
} // namespace vto::test
