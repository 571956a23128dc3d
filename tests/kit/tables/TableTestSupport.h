#pragma once

#include "api/Format.h"
#include "api/TaskHandle.h"
#include "design/controls/ControlHooks.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "support/ManualClock.h"
#include "tables/table/VtoColumn.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <cmath>
#include <vector>

namespace vto::test {

// A row as a list screen hands it over: an identity and a few values.
struct Lead {
  QString id;
  QString name;
  double sent = 0;
  QString status;

  friend bool operator==(const Lead &, const Lead &) = default;
};

// Leads named "Lead 0", "Lead 1", … with keys "l0", "l1", …
inline QList<Lead> leads(int count, int from = 0) {
  QList<Lead> rows;
  for (int i = from; i < from + count; ++i) {
    rows.append(Lead{QStringLiteral("l%1").arg(i), QStringLiteral("Lead %1").arg(i),
                     double((i * 37) % 101),
                     i % 3 == 0 ? QStringLiteral("Active") : QStringLiteral("Paused")});
  }
  return rows;
}

// Name, sent and status columns: the name flexible, the numbers at the end.
inline QList<VtoColumn<Lead>> leadColumns() {
  return {
      VtoColumn<Lead>(QStringLiteral("name"), QStringLiteral("Name"), ColumnWidth::flex(220),
                      ColumnAlign::start, 0.5,
                      [](CellBuilder &cell, const Lead &lead) { cell.rowName(lead.name); })
          .sortedBy([](const Lead &lead) { return VtoSortValue::text(lead.name); }),
      VtoColumn<Lead>(QStringLiteral("sent"), QStringLiteral("Sent"), ColumnWidth::fixed(120),
                      ColumnAlign::end, 0.4,
                      [](CellBuilder &cell, const Lead &lead) { cell.num(qint64(lead.sent)); })
          .sortedBy([](const Lead &lead) { return VtoSortValue::number(lead.sent); }),
      VtoColumn<Lead>(QStringLiteral("status"), QStringLiteral("Status"), ColumnWidth::fixed(140),
                      ColumnAlign::start, 0.6,
                      [](CellBuilder &cell, const Lead &lead) { cell.text(lead.status); }),
  };
}

// A narrow column with a pulsing dot in the rows of active leads and nothing in the others.
inline VtoColumn<Lead> liveColumn() {
  return VtoColumn<Lead>(
      QStringLiteral("live"), QString(), ColumnWidth::fixed(60), ColumnAlign::start, 0.2,
      [](CellBuilder &cell, const Lead &lead) {
        if (lead.status != QStringLiteral("Active")) {
          return;
        }
        cell.add(CellCustom{QStringLiteral("dot"), QSizeF(6, 6),
                            [](QPainter &p, const QRectF &r, ColorScheme scheme, bool) {
                              p.setRenderHint(QPainter::Antialiasing);
                              p.setPen(Qt::NoPen);
                              p.setBrush(Palette::success.resolved(scheme));
                              p.drawEllipse(r);
                            }});
        cell.animate(PieceMotion::pulse(QPointF(3, 3), 6, Palette::success));
      });
}

// Runs a table test on one manual clock: the frame clock reads it, and work deferred through
// the controls' hook waits on it. The light scheme, motion on, US English in UTC.
class TablesTest : public ::testing::Test {
protected:
  void SetUp() override {
    FrameClock::shared().setTimeSource([this] { return seconds(); });
    ControlHooks::defer = [this](QObject *context, int ms, std::function<void()> work) {
      QPointer<QObject> guard(context);
      deferred.push_back(TaskHandle::start(
          [this, guard, ms, work = std::move(work)](CancelToken cancel) -> QCoro::Task<> {
            if (!co_await clock.sleep(std::chrono::milliseconds(ms), cancel)) {
              co_return;
            }
            if (guard) {
              work();
            }
          }));
    };
    ThemeEnvironment::shared().setPreferredScheme(ColorScheme::light);
    ThemeEnvironment::shared().setReduceMotion(false);
    QCursor::setPos(QPoint(-500, -500)); // no pointer over anything until a test moves it
    Format::setEnvironment({QLocale(QStringLiteral("en_US")), QTimeZone::utc(), [] {
                              return QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
                            }});
  }

  void TearDown() override {
    deferred.clear();
    ControlHooks::defer = nullptr;
    FrameClock::shared().setTimeSource(nullptr);
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
    Format::resetEnvironment();
  }

  double seconds() const { return std::chrono::duration<double>(clock.uptime()).count(); }

  // Moves time on by `seconds`, runs what came due and draws one frame.
  void advance(double by) {
    clock.advance(std::chrono::round<Clock::Duration>(std::chrono::duration<double>(by)));
    FrameClock::shared().tick();
    QCoreApplication::processEvents();
  }

  ManualClock clock;
  std::vector<TaskHandle> deferred;
};

// Records the region of every paint of a widget.
class PaintSpy final : public QObject {
public:
  explicit PaintSpy(QWidget *widget) { widget->installEventFilter(this); }
  QRegion painted;

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint) {
      painted += static_cast<QPaintEvent *>(event)->region();
    }
    return false;
  }
};

// The widget as it draws now.
inline QImage render(QWidget *widget) {
  QCoreApplication::processEvents();
  return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Moves the pointer to `pos` in `widget`, as the window system would: the cursor goes there
// and the widget hears of the move.
inline void movePointer(QWidget *widget, QPoint pos) {
  QCursor::setPos(widget->mapToGlobal(pos));
  QTest::mouseMove(widget, pos + QPoint(1, 1));
  QTest::mouseMove(widget, pos);
}

// Saves a picture next to the test executable, for looking at.
inline bool savePicture(const QImage &image, const QString &name) {
  return image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name));
}

// Whether two colours agree within `tolerance` on each 8-bit channel.
inline bool near(const QColor &a, const QColor &b, int tolerance = 3) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

} // namespace vto::test

#define EXPECT_COLOR_NEAR(actual, expected)                                                        \
  EXPECT_TRUE(::vto::test::near((actual), (expected)))                                             \
      << "actual " << qPrintable(QColor(actual).name(QColor::HexArgb)) << ", expected "            \
      << qPrintable(QColor(expected).name(QColor::HexArgb))
