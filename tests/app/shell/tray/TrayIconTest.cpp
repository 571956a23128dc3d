/*
 * Checks the tray item from the outside, as a desktop's tray host would see it over D-Bus. A
 * separate watcher process prints a line when it listens and another, with the item's bus name,
 * when an item registers. That name addresses the menu calls: layoutOf() reads labels and ids, and
 * event() sends a click or a close back by id. The watcher has to be listening before the tray is
 * asked for.
 */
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
  // A node is a structure of id, properties and an array of children, each wrapped in a variant,
  // and has to be read in that order. Both lists grow together, so labels[i] belongs to ids[i].
  // Nodes without a label, such as the root and the separators, are left out of both.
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
    // Waits for the process to be gone, so that the next test does not meet the old watcher on the
    // bus.
    watcher.waitForFinished();
    AppFixture::TearDown();
  }

  // The watcher's next line that starts with `prefix`, without it.
  QString lineFromWatcher(const QByteArray &prefix) {
    // Lines that do not match are read and dropped, so prefixes must be asked for in the order the
    // watcher prints them. After ten seconds without a match the test is marked failed and the
    // result is empty.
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

  // One call to the item's menu over the bus, and its answer.
  static QDBusMessage callMenu(const QString &item, const QString &method,
                               const QVariantList &arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        item, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"), method);
    call.setArguments(arguments);
    // Asynchronous because the menu lives in this same process: the event loop has to keep turning
    // for it to answer, which a blocking call would prevent.
    QDBusPendingCallWatcher answer(QDBusConnection::sessionBus().asyncCall(call));
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.isFinished(); }, 10000));
    const QDBusMessage reply = answer.reply();
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    return reply;
  }

  // The menu's labels as the host reads them, and their item ids.
  static std::pair<QStringList, QList<int>> layoutOf(const QString &item) {
    const QDBusMessage reply =
        callMenu(item, QStringLiteral("GetLayout"), {0, -1, QStringList{QStringLiteral("label")}});
    QStringList labels;
    QList<int> ids;
    if (reply.arguments().size() == 2) {
      labelsOf(reply.arguments().at(1).value<QDBusArgument>(), labels, ids);
    }
    return {labels, ids};
  }

  static void event(const QString &item, int id, const QString &kind) {
    // The data and the timestamp are left at zero, but their types count: the protocol wants a
    // variant and an unsigned integer, so a plain 0 would not match.
    callMenu(item, QStringLiteral("Event"), {id, kind, QVariant::fromValue(QDBusVariant(0)), 0u});
  }

  QProcess watcher;
};

TEST_F(TrayIconTest, TheItemRegistersWithTheWatcherAndItsMenuListsTheEntries) {
  watcher.start(QStringLiteral(VTO_TRAY_WATCHER), {});
  ASSERT_EQ(lineFromWatcher("listening"), QString());

  AppModel &app = start();
  ASSERT_EQ(app.phase(), AppModel::Phase::signedOut);
  AppDelegate delegate;
  // Declared after the delegate, so it is destroyed before it.
  const auto extra = MenuBarExtra::makeIfAvailable(app, delegate);
  ASSERT_TRUE(extra) << "a watcher with a host makes the tray available";
  // With a tray the app outlives its last window; without one this setting stays true.
  EXPECT_FALSE(QApplication::quitOnLastWindowClosed());

  const QString item = lineFromWatcher("registered ");
  ASSERT_FALSE(item.isEmpty());
  const auto [labels, ids] = layoutOf(item);
  // The same entries as in the in-process menu, less the separators, which have no label.
  EXPECT_EQ(labels, (QStringList{"Vantoro", "Sign in to see today\u2019s numbers.", "Open Vantoro",
                                 "Quit Vantoro"}))
      << labels.join(QLatin1Char('|')).toStdString();

  // With no window left, the host's click on "Open Vantoro" makes one.
  int windows = 0;
  delegate.setMainWindowFactory([&windows]() -> QWidget * {
    ++windows;
    // The count alone matters here, so no real window is made.
    return nullptr;
  });
  // The label's position picks its id: "Open Vantoro" is at 2, so ids[2] is clicked. A missing
  // label would give position -1 and so id 0, the root.
  event(item, ids.value(labels.indexOf(QStringLiteral("Open Vantoro"))), QStringLiteral("clicked"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return windows == 1; }, 10000));
}

// The host shows the layout it read as the menu opened: what changes while it is open moves no
// entry from under the pointer, and a click lands on the entry it was aimed at.
TEST_F(TrayIconTest, AnOpenMenuKeepsItsEntriesAndTheNextOpeningShowsTheNewState) {
  watcher.start(QStringLiteral(VTO_TRAY_WATCHER), {});
  ASSERT_EQ(lineFromWatcher("listening"), QString());
  // The stored session has to be there before start(), so that the app comes up signed in. The
  // account request stays unanswered, so no reply changes that state.
  seed(session({workspace("north", "North Co")}, QStringLiteral("north")));
  server.on("GET", "/api/v1/auth/me").stall();
  AppModel &app = start();
  ASSERT_EQ(app.phase(), AppModel::Phase::signedIn);
  AppDelegate delegate;
  const auto extra = MenuBarExtra::makeIfAvailable(app, delegate);
  ASSERT_TRUE(extra);
  const QString item = lineFromWatcher("registered ");
  ASSERT_FALSE(item.isEmpty());

  // What a host calls on the root before it shows the menu; the layout is read only after it.
  callMenu(item, QStringLiteral("AboutToShow"), {0});
  const auto opened = layoutOf(item);
  EXPECT_EQ(opened.first, (QStringList{"North Co", "Open Inbox", "Open Dashboard", "Check mail now",
                                       "Quit Vantoro"}));
  app.endSession();
  QCoreApplication::processEvents();
  const auto meanwhile = layoutOf(item);
  // Equal ids mean the entries were kept, not rebuilt with the same labels.
  EXPECT_EQ(meanwhile.second, opened.second) << "the same entries";
  EXPECT_EQ(meanwhile.first.value(0), "Vantoro") << "the header follows";
  EXPECT_EQ(meanwhile.first.mid(1), opened.first.mid(1));

  int windows = 0;
  delegate.setMainWindowFactory([&windows]() -> QWidget * {
    ++windows;
    return nullptr;
  });
  // Uses the id read at the opening, as a host would. The session has ended since, yet the entry
  // still acts and asks for a window.
  event(item, opened.second.value(opened.first.indexOf(QStringLiteral("Open Inbox"))),
        QStringLiteral("clicked"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return windows == 1; }, 10000)) << "the entry clicked acts";

  // Tells the menu that it was closed; only then may the next opening replace its entries.
  event(item, 0, QStringLiteral("closed"));
  callMenu(item, QStringLiteral("AboutToShow"), {0});
  EXPECT_EQ(layoutOf(item).first, (QStringList{"Vantoro", "Sign in to see today\u2019s numbers.",
                                               "Open Vantoro", "Quit Vantoro"}));
}

} // namespace trayicontest
} // namespace vto::test
