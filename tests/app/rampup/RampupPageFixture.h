/*
 * Puts the ramp-up page inside a real main window so that tests can drive it by mouse and key and
 * save pictures of it. `SetUp` pins everything that could vary between runs: time, locale, scheme
 * and motion. `openPage` then registers server answers, builds the widgets and waits for the rows,
 * and `settle` carries pending events and animation frames forward. The click and picture helpers
 * end or begin with `settle`, so a test sees the widgets after they have reacted. `TearDown`
 * undoes the process-wide settings, which would otherwise leak into later tests.
 */
#pragma once

#include "RampupFixture.h"

#include "core/Router.h"
#include "rampup/RampupPage.h"
#include "rampup/RampupSelectionBar.h"
#include "rampup/RampupSelectionKeys.h"
#include "rampup/RampupTable.h"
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
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vto::test {

inline const QByteArray rampupBulkPath = "/api/v1/w/north/rampup/bulk";

// Paints the page surface behind the content. The colour is resolved at paint time against this
// widget.
class RampupPageBackground final : public QWidget {
protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), resolved(Palette::surfacePage, this));
  }
};

// The ramp-up page in the whole main window, in the light or dark scheme, with reduce motion
// on and the frame clock in the test's hands.
class RampupPageFixture : public RampupFixture, public ::testing::WithParamInterface<ColorScheme> {
protected:
  void SetUp() override {
    // The lambda captures `this`, so the shared clock must not keep it beyond the test; `TearDown`
    // clears it. Time stands still unless `settle` moves `now`.
    FrameClock::shared().setTimeSource([this] { return now; });
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
    ThemeEnvironment::shared().setReduceMotion(true);
    // A fixed locale, time zone and current moment keep formatted dates and numbers the same on
    // every machine.
    Format::setEnvironment({QLocale(QStringLiteral("en_GB")), QTimeZone::utc(), [] {
                              return QDateTime(QDate(2026, 12, 18), QTime(9, 0), QTimeZone::utc());
                            }});
    installOverlayHooks();
  }

  void TearDown() override {
    // The window and page were built on raw pointers to the model and the ramp-up store, so they
    // go before the base fixture tears down.
    window.reset();
    RampupFixture::TearDown();
    removeOverlayHooks();
    Format::resetEnvironment();
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
    FrameClock::shared().setTimeSource(nullptr);
  }

  QString scheme() const {
    return GetParam() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
  }

  // Signs in with `role`, answers the loads with `rows` unless `serve` is false, and shows
  // the page; waits for the rows when they are served.
  RampupPage *openPage(const QList<RampupItem> &rows, const Role &role = Role::owner,
                       QSize size = QSize(1320, 860), bool serve = true,
                       const QJsonArray &mailboxes = {}) {
    // A test that has to script answers first signs in by itself; its model is then kept and
    // `role` has no effect.
    if (!model) {
      signedIn(role);
    }
    if (serve) {
      serveAll(rows, mailboxes);
    }
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
    model->router()->go(Page::rampup);
    window = std::make_unique<MainWindow>(model.get());
    auto *frame = new RampupPageBackground;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    page = new RampupPage(&rampup(), model.get());
    column->addWidget(new PageView(QStringLiteral("Rampup"), page->headerActions(), page, false));
    window->overlayHost()->setContent(frame);
    // Qt bounds a resize by the minimum size, so the minimum is lowered to let tests ask for small
    // windows such as 980 by 640.
    window->setMinimumSize(QSize(100, 100));
    window->resize(size);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Without served rows the load may fail or stay open, so waiting for a value here would time
    // out. The caller waits for the state it expects.
    if (serve) {
      EXPECT_TRUE(waitUntil([&] { return rampup().list().value() != nullptr; }));
    }
    settle();
    return page;
  }

  // Runs five rounds of events, clock step and frame, so that work started by one round can finish
  // in the next. It does not wait for the server; use `waitUntil` for that. The guard looks only
  // at the pointer, so a test that deletes the page must also set `page` to null.
  void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      now += 1;
      FrameClock::shared().tick();
      if (page && page->table()->table()->tileList()) {
        page->table()->table()->tileList()->frame();
      }
    }
    QCoreApplication::processEvents();
  }

  void shoot(const QString &state) {
    settle();
    const QImage image = window->grab().toImage();
    // The scheme is part of the name, so the light and dark runs do not overwrite each other's
    // picture.
    const QString name = QStringLiteral("rampup-%1-%2.png").arg(state, scheme());
    EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
  }

  VtoTable<RampupItem> *table() const { return page->table()->table(); }

  // Clicks the tick of the row with `id`, with `modifiers` held.
  void clickTick(const QString &id, Qt::KeyboardModifiers modifiers = {}) {
    const auto rect = table()->pieceRect(id, QStringLiteral("tick"));
    // A failed assertion returns from this helper only; the calling test carries on.
    ASSERT_TRUE(rect.has_value()) << qPrintable(id);
    QTest::mouseClick(table()->rowsViewport(), Qt::LeftButton, modifiers, rect->center().toPoint());
    settle();
  }

  // Hands the event straight to the page's key handler, so the result does not depend on which
  // widget has the focus.
  bool press(int key, Qt::KeyboardModifiers modifiers = {}) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    return page->keys()->handleKey(event);
  }

  QSet<QString> ticked() const { return selection().selected(); }

  double now = 0;
  std::unique_ptr<MainWindow> window;
  // Not owned here: the widget tree deletes it together with the window.
  RampupPage *page = nullptr;
};

} // namespace vto::test
