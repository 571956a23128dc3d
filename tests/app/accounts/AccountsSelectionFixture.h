/*
 * Opens the accounts page on five lettered accounts and gives tests the means to select rows by
 * mouse or keyboard and to read back the result. openPage does the whole start: it signs in,
 * serves the list, shows the window and waits for the rows, so a test calls it before anything
 * else here. clickBox and press act on that page, picked reads the selection from the store, and
 * bulkBodies reads what reached the server. The frame clock runs on a counter that settle moves.
 */
#pragma once

#include "AccountsFixture.h"

#include "accounts/AccountsPage.h"
#include "accounts/bulk/AccountSelectionKeys.h"
#include "shell/MainWindow.h"
#include "shell/PageView.h"

#include "api/Format.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/menus/OverlayHooks.h"
#include "tables/table/TileList.h"

#include <QDir>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vto::test {

inline const QByteArray bulkPath = "/api/v1/w/north/mailboxes/bulk";

// A to E: active, paused, new, disabled, failed.
inline QJsonArray letters() {
  const QStringList statuses{"active", "paused", "new", "disabled", "failed"};
  QJsonArray out;
  for (int i = 0; i < statuses.size(); ++i) {
    const QString id = QString(QChar(u'A' + i));
    out.append(mailboxJson(id, id.toLower() + QStringLiteral("@north.example"), statuses[i],
                           {{"tags", QJsonArray{QStringLiteral("t") + id}}}));
  }
  return out;
}

// Gives the screenshots the page colour of the current scheme behind the content.
class SelectionBackground final : public QWidget {
protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), resolved(Palette::surfacePage, this));
  }
};

class AccountsSelectionFixture : public AccountsFixture,
                                 public ::testing::WithParamInterface<ColorScheme> {
protected:
  void SetUp() override {
    // The shared clock reads a member of this fixture from here on, so TearDown must clear the
    // source.
    FrameClock::shared().setTimeSource([this] { return now; });
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
    ThemeEnvironment::shared().setReduceMotion(true);
    Format::setEnvironment({QLocale(QStringLiteral("en_GB")), QTimeZone::utc(), [] {
                              return QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
                            }});
    installOverlayHooks();
  }

  void TearDown() override {
    // The window holds raw pointers into the model, so it goes before the base teardown.
    window.reset();
    AccountsFixture::TearDown();
    removeOverlayHooks();
    Format::resetEnvironment();
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
    FrameClock::shared().setTimeSource(nullptr);
  }

  QString scheme() const {
    return GetParam() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
  }

  AccountsPage *openPage(const Role &role = Role::owner, QSize size = QSize(1320, 860)) {
    signedIn(role);
    // Served before the page exists, so that a load made from then on finds the five letters.
    serveList(letters());
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
    window = std::make_unique<MainWindow>(model.get());
    auto *frame = new SelectionBackground;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    page = new AccountsPage(&accounts(), model.get());
    column->addWidget(new PageView(QStringLiteral("Accounts"), page->headerActions(), page, false));
    window->overlayHost()->setContent(frame);
    window->setMinimumSize(QSize(100, 100));
    window->resize(size);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // EXPECT is used because the function returns a value, and gtest's ASSERT works only in void
    // functions. A test thus goes on after a failed wait.
    EXPECT_TRUE(waitUntil([&] { return accounts().page().value() != nullptr; }));
    settle();
    return page;
  }

  void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      now += 1;
      FrameClock::shared().tick();
      // No page is open before openPage sets it, and a table may have no tile list.
      if (page && page->table()->tileList()) {
        page->table()->tileList()->frame();
      }
    }
    QCoreApplication::processEvents();
  }

  void save(const QString &state) {
    settle();
    const QImage image = window->grab().toImage();
    // A derived fixture or test can change shotPrefix to keep its pictures apart, as in
    // accounts-bulk-menu-dark.png for a state called "menu".
    const QString name = QStringLiteral("%1-%2-%3.png").arg(shotPrefix, state, scheme());
    EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
  }

  // Clicks the select box of the row with `id`, with `modifiers` held.
  void clickBox(const QString &id, Qt::KeyboardModifiers modifiers = {}) {
    // The rectangle is empty when the table has no such piece for the id; the ASSERT then ends the
    // helper before it clicks at a meaningless place.
    const auto rect = page->table()->pieceRect(id, QStringLiteral("pick"));
    ASSERT_TRUE(rect.has_value()) << qPrintable(id);
    QTest::mouseClick(page->table()->rowsViewport(), Qt::LeftButton, modifiers,
                      rect->center().toPoint());
    settle();
  }

  // Hands the event straight to the page's key handler, so keyboard focus plays no part, and
  // returns the handler's own answer. It does not settle.
  bool press(int key, Qt::KeyboardModifiers modifiers = {}) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    return page->keys()->handleKey(event);
  }

  QSet<QString> picked() const { return accounts().selected(); }

  // Bodies of the bulk requests in the order the server recorded them. The method is not looked
  // at, and a body that is not a JSON object comes out as an empty one.
  QList<QJsonObject> bulkBodies() const {
    QList<QJsonObject> out;
    for (const RecordedRequest &r : server.requests()) {
      if (r.path() == bulkPath) {
        out << QJsonDocument::fromJson(r.body).object();
      }
    }
    return out;
  }

  double now = 0;
  QString shotPrefix = QStringLiteral("accounts-bulk");
  std::unique_ptr<MainWindow> window;
  AccountsPage *page = nullptr;
};

} // namespace vto::test
