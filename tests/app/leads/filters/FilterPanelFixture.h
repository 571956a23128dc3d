#pragma once

#include "leads/LeadsFixture.h"

#include "leads/filters/LeadsFilterPanel.h"

#include "api/Format.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/leads/LeadSearch.h"
#include "overlays/menus/OverlayHooks.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <chrono>

#include <gtest/gtest.h>

namespace vto::test {

// The page's ground behind the card, so pictures show it as the app does.
class FilterPanelGround final : public QWidget {
protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.fillRect(rect(), resolved(Palette::surfacePage, this));
  }
};

// A signed-in store with its first load done and the filter panel on screen beside nothing,
// the way the Search tab's left-hand slot holds it.
class FilterPanelFixture : public LeadsFixture {
protected:
  void SetUp() override {
    LeadsFixture::SetUp();
    FrameClock::shared().setTimeSource([this] { return now; });
    ThemeEnvironment::shared().setReduceMotion(true);
    Format::setEnvironment({QLocale(QStringLiteral("en_GB")), QTimeZone::utc(), [] {
                              return QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
                            }});
    installOverlayHooks();
  }
  void TearDown() override {
    ground.reset();
    LeadsFixture::TearDown();
    removeOverlayHooks();
    Format::resetEnvironment();
    ThemeEnvironment::shared().setReduceMotion(false);
    FrameClock::shared().setTimeSource(nullptr);
  }

  static LeadSearch searchOf(std::initializer_list<std::pair<const char *, const char *>> values) {
    LeadSearch search;
    for (const auto &[key, value] : values) {
      search.values.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    }
    return search;
  }

  // Loads the store, applies `search` and shows the panel `height` tall.
  void open(const LeadSearch &search = {}, int height = 820) {
    loadedStore();
    if (search != results().search()) {
      const qsizetype before = searches();
      results().setSearch(search);
      ASSERT_TRUE(waitUntil([&] { return searches() == before + 1; }));
      settle();
    }
    ground = std::make_unique<FilterPanelGround>();
    auto *layout = new QVBoxLayout(ground.get());
    layout->setContentsMargins(16, 16, 16, 16);
    panel = new LeadsFilterPanel(&store(), ground.get());
    layout->addWidget(panel, 0, Qt::AlignLeft);
    ground->resize(312 + 200, height);
    ground->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ground.get()));
    settle();
  }

  void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      now += 1;
      FrameClock::shared().tick();
    }
    QCoreApplication::processEvents();
  }

  // Moves the manual clock and lets what it woke run.
  void pass(std::chrono::milliseconds step) {
    clock.advance(step);
    settle();
  }

  // Facet answers: three values per field, each holding the query when there is one; `hold`
  // keeps back the answers for that field without a query.
  void serveFacets(const QString &hold = {}) {
    server.on("GET", facetsPath).respond([hold](const RecordedRequest &request) {
      const QUrlQuery query(QString::fromUtf8(request.query()));
      const QString field = query.queryItemValue(QStringLiteral("field"));
      const QString q = query.queryItemValue(QStringLiteral("q"));
      QJsonArray items;
      for (int i = 1; i <= 3; ++i) {
        const QString value = field + QString::number(i) + q;
        items.append(QJsonObject{{"value", value}, {"label", value}, {"n", 10 * i}});
      }
      ScriptedReply reply;
      if (!hold.isEmpty() && field == hold && q.isEmpty()) {
        reply.action = ScriptedReply::Action::hold;
      }
      reply.headers = {{"Content-Type", "application/json"}};
      reply.body = QJsonDocument(QJsonObject{{"items", items}}).toJson(QJsonDocument::Compact);
      return reply;
    });
  }
  qsizetype searches() const { return count("GET", leadsPath); }
  qsizetype poolLoads() const { return count("GET", poolsPath); }

  // Lets any request already on its way arrive.
  void drain() {
    for (int i = 0; i < 10; ++i) {
      settle();
      QTest::qWait(5);
    }
  }

  void save(const QString &name, QWidget *widget = nullptr) {
    settle();
    const QImage image = (widget ? widget : ground.get())->grab().toImage();
    const QString scheme = ThemeEnvironment::shared().scheme() == ColorScheme::dark
                               ? QStringLiteral("dark")
                               : QStringLiteral("light");
    EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral("filters-%1-%2.png").arg(name, scheme))));
  }

  double now = 0;
  std::unique_ptr<QWidget> ground;
  LeadsFilterPanel *panel = nullptr;
};

// The panel fixture in the scheme the test runs with, for pictures in both.
class ThemedPanelFixture : public FilterPanelFixture,
                           public ::testing::WithParamInterface<ColorScheme> {
protected:
  void SetUp() override {
    FilterPanelFixture::SetUp();
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
  }
  void TearDown() override {
    FilterPanelFixture::TearDown();
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
  }
  void openThemed(const LeadSearch &search = {}, int height = 820) {
    open(search, height);
    // The app model applies the stored appearance when it starts; the test's scheme wins.
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
    settle();
  }
};

} // namespace vto::test
