#include "support/ManualClock.h"

#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/images/CompanyLogo.h"
#include "overlays/images/CompanyLogoSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QObject>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <coroutine>
#include <memory>

namespace vto::test {

namespace companylogotest {

using namespace std::chrono_literals;

// A source of logos the test answers by hand: each ask waits until `answer` gives its picture.
class StandInLogos final : public QObject, public CompanyLogoSource {
public:
  QImage cachedLogo(const QString &host) const override { return cache.value(host); }

  QCoro::Task<QImage> logo(QString host, CancelToken cancel) override {
    asks << host;
    auto wait = std::make_shared<Pending>();
    pending.insert(host, wait);
    const CancelToken::Registration registration = cancel.onCancel([wait] { wait->end({}); });
    PendingWait waiting{wait};
    co_return co_await waiting;
  }

  QObject *logoOwner() override { return this; }

  // Lands `host`'s picture: cached, and given to the ask waiting for it.
  void answer(const QString &host, const QImage &picture) {
    cache.insert(host, picture);
    if (auto wait = pending.take(host)) {
      wait->end(picture);
    }
  }

  struct Pending {
    std::coroutine_handle<> handle;
    bool done = false;
    QImage result;
    void end(QImage image) {
      if (done) {
        return;
      }
      done = true;
      result = std::move(image);
      if (auto resume = std::exchange(handle, nullptr)) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [resume] { resume.resume(); }, Qt::QueuedConnection);
      }
    }
  };
  struct PendingWait {
    std::shared_ptr<Pending> wait;
    bool await_ready() const { return wait->done; }
    void await_suspend(std::coroutine_handle<> handle) { wait->handle = handle; }
    QImage await_resume() const { return wait->result; }
  };

  QStringList asks;
  QHash<QString, QImage> cache;
  QHash<QString, std::shared_ptr<Pending>> pending;
};

QImage solid(QColor color) {
  QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  return image;
}

TEST(CompanyLogoInitial, IsTheFirstCharacterUpperCased) {
  EXPECT_EQ(CompanyLogo::initial(QStringLiteral("acme")), QStringLiteral("A"));
  EXPECT_EQ(CompanyLogo::initial(QStringLiteral("\u00e9clair")), QStringLiteral("\u00c9"));
  EXPECT_EQ(CompanyLogo::initial(QStringLiteral("e\u0301t\u00e9")), QStringLiteral("E\u0301"));
  EXPECT_EQ(CompanyLogo::initial(QString()), QString());
}

class CompanyLogoTest : public ::testing::Test {
protected:
  void SetUp() override { ThemeEnvironment::shared().setReduceMotion(true); }
  void TearDown() override { ThemeEnvironment::shared().setReduceMotion(false); }

  std::unique_ptr<CompanyLogo> shown(std::optional<QString> host, QString name = "Acme") {
    auto logo = std::make_unique<CompanyLogo>(&source, std::move(host), std::move(name), 24,
                                              nullptr, clock);
    logo->resize(24, 24);
    logo->show();
    return logo;
  }

  ManualClock clock;
  StandInLogos source;
};

TEST_F(CompanyLogoTest, AsksAfterItsWaitAndShowsThePictureThatCame) {
  auto logo = shown(QStringLiteral("acme.test"));
  clock.advance(100ms);
  EXPECT_TRUE(source.asks.isEmpty());
  clock.advance(20ms);
  EXPECT_EQ(source.asks, QStringList{"acme.test"});
  source.answer(QStringLiteral("acme.test"), solid(Qt::red));
  QCoreApplication::processEvents();
  EXPECT_EQ(logo->image().pixelColor(10, 10), QColor(Qt::red));
  const QImage picture = logo->grab().toImage();
  EXPECT_EQ(picture.pixelColor(12, 12), QColor(Qt::red));
}

TEST_F(CompanyLogoTest, WithoutAHostItAsksNothingAndShowsTheInitial) {
  auto logo = shown(std::nullopt, QStringLiteral("globex"));
  clock.advance(1s);
  EXPECT_TRUE(source.asks.isEmpty());
  EXPECT_TRUE(logo->image().isNull());
  const QImage picture = logo->grab().toImage();
  const QColor tile = Palette::neutralSoft.resolved(ThemeEnvironment::shared().scheme());
  const QColor probe = picture.pixelColor(4, 12);
  EXPECT_LE(std::abs(probe.red() - tile.red()) + std::abs(probe.green() - tile.green()) +
                std::abs(probe.blue() - tile.blue()),
            12)
      << probe.name().toStdString() << " " << tile.name().toStdString();
}

TEST_F(CompanyLogoTest, ATileGoneBeforeItsWaitAsksNothing) {
  auto logo = shown(QStringLiteral("acme.test"));
  clock.advance(60ms);
  logo->hide();
  clock.advance(1s);
  EXPECT_TRUE(source.asks.isEmpty());
}

TEST_F(CompanyLogoTest, AHostChangedWhileLoadingNeverShowsTheOldPicture) {
  auto logo = shown(QStringLiteral("a.test"));
  clock.advance(120ms);
  ASSERT_EQ(source.asks, QStringList{"a.test"});
  logo->setHost(QStringLiteral("b.test"));
  source.answer(QStringLiteral("a.test"), solid(Qt::red));
  QCoreApplication::processEvents();
  EXPECT_TRUE(logo->image().isNull());
  clock.advance(120ms);
  EXPECT_EQ(source.asks, (QStringList{"a.test", "b.test"}));
  source.answer(QStringLiteral("b.test"), solid(Qt::blue));
  QCoreApplication::processEvents();
  EXPECT_EQ(logo->image().pixelColor(1, 1), QColor(Qt::blue));
}

TEST_F(CompanyLogoTest, ACachedPictureShowsAtOnceWithoutAnAsk) {
  source.cache.insert(QStringLiteral("acme.test"), solid(Qt::green));
  auto logo = shown(QStringLiteral("acme.test"));
  clock.advance(1s);
  EXPECT_TRUE(source.asks.isEmpty());
  EXPECT_EQ(logo->image().pixelColor(1, 1), QColor(Qt::green));
}

TEST_F(CompanyLogoTest, AGoneSourceIsNeverCalled) {
  auto owned = std::make_unique<StandInLogos>();
  auto logo = std::make_unique<CompanyLogo>(owned.get(), QStringLiteral("acme.test"),
                                            QStringLiteral("Acme"), 24, nullptr, clock);
  logo->show();
  owned.reset();
  clock.advance(1s);
  EXPECT_TRUE(logo->image().isNull());
  logo->grab();
}

} // namespace companylogotest

} // namespace vto::test
