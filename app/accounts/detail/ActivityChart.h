#pragma once

#include "design/foundation/AnimatedValue.h"
#include "models/mailboxes/MailboxPage.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <optional>

namespace vto {

// How many emails one mailbox sent each day: a warm-up bar and a live bar side by side per day,
// the top value on the left, three date labels under the bars, and a card for the day under the
// pointer. With nothing sent it shows an empty-state card instead. It draws only the days it is
// given; the bars rise from the base line the first time it shows.
class ActivityChart final : public QWidget {
  Q_OBJECT

public:
  using Day = MailboxHistory::Day;

  static constexpr double gutter = 36;
  static constexpr double trailing = 4;
  static constexpr double minWidth = 200;
  // Room under the bars for the date labels.
  static constexpr double labelBand = 24;
  static constexpr double tooltipInset = 120;
  static constexpr double tooltipCentreY = 70;

  // Where things go for `days` in a canvas `width` × `height`.
  struct Geometry {
    double width = 0;  // G: the width, at least 200
    double height = 0; // H: the canvas's height
    double slot = 0;   // S
    double gap = 0;    // g
    double bar = 0;    // b
    double top = 1;    // V
    double unit = 0;   // height of one email

    double warmupX(qsizetype index) const;
    double liveX(qsizetype index) const;
    // The day under x, held to the days; none without days.
    std::optional<qsizetype> dayAt(double x, qsizetype count) const;
    // The middle of the tooltip for the day at `index`.
    double tooltipX(qsizetype index) const;
  };
  static Geometry geometry(const QList<Day> &days, double width, double height);
  // A day's bar values; a negative count draws no bar.
  static qint64 warmupValue(const Day &day);
  static qint64 liveValue(const Day &day);
  // The tooltip's rows for a day: value text and label, top to bottom after the date.
  struct Row {
    QString value;
    QString label;
    friend bool operator==(const Row &, const Row &) = default;
  };
  static QList<Row> rows(const Day &day);
  // The days whose dates label the bars: the first, the middle and the last.
  static std::array<qsizetype, 3> labelIndices(qsizetype count);

  explicit ActivityChart(QWidget *parent = nullptr);

  const QList<Day> &days() const { return days_; }
  void setDays(const QList<Day> &days);
  // The day under the pointer, when it is one of the days.
  std::optional<qsizetype> active() const;
  bool hasEntered() const { return entered_.target() > 0; }
  // How far the bars have risen, 0 to 1.
  double risen() const { return entered_.value(); }
  bool showsEmptyState() const;
  QString emptyText() const;
  // The canvas as drawn now.
  Geometry geometry() const;

  QSize sizeHint() const override;

protected:
  void showEvent(QShowEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;

private:
  void paintEmpty(QPainter &painter);
  void paintBars(QPainter &painter, const Geometry &geometry, double rise) const;
  // Every bar, fully risen, as drawn last; drawn again when the days, size, scheme or pixel
  // ratio change. The hovered day's bars go over it, and the others show through it dimmed.
  const QPixmap &barLayer(const Geometry &geometry);
  void paintTooltip(QPainter &painter, const Geometry &geometry, qsizetype index);

  QList<Day> days_;
  std::optional<qsizetype> active_;
  AnimatedValue entered_;
  AnimatedValue hover_;
  QPixmap layer_;
  QString layerKey_;
  quint64 daysVersion_ = 0;
};

} // namespace vto
