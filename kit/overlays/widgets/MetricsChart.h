#pragma once

#include "design/foundation/AnimatedValue.h"
#include "models/analytics/Metrics.h"
#include "overlays/widgets/Series.h"
#include "overlays/widgets/Tween.h"

#include <QList>
#include <QSet>
#include <QWidget>

#include <array>
#include <optional>

namespace vto {

// The per-day activity chart: the e-mails sent each day as bars and the unique opens, replies
// and clicks as smooth lines, under a legend of four series pills that switch the series on
// and off. Hovering a day highlights it and shows a details box with its four counts and their
// rates. Everything is painted in one pass; the box lies over the plot and never takes the
// pointer. The caller owns the days, the selection and whether opens and clicks are tracked:
// the chart reports a toggled selection through `seriesChanged` and changes nothing else.
class MetricsChart final : public QWidget {
  Q_OBJECT

public:
  // Whether open and click tracking is on for the days shown.
  struct Tracking {
    bool opens = true;
    bool clicks = true;

    friend bool operator==(const Tracking &, const Tracking &) = default;
  };

  // The plot's layout in a plot area of a given size for a number of days.
  struct Geometry {
    double width = 0;      // laid out at least 200 wide
    double plotWidth = 0;  // inside the paddings
    double plotHeight = 0; // inside the paddings
    double baseline = 0;   // the y of 0
    double slot = 0;       // one day's share of the plot width
    double barWidth = 0;
    int labelStride = 1; // every how many days a day label stands
    double yMax = 1;     // the value on the plot's top edge

    static Geometry of(const QSizeF &area, qsizetype days, double yMax);
    // The middle of day i's slot.
    double x(qsizetype i) const;
    double y(double value) const;
  };

  // The value axis: the largest visible count, the tick step and the top of the axis (four
  // equal steps). The chart counts as empty when nothing visible is above 0.
  struct Axis {
    qint64 largest = 0;
    double step = 1;
    double yMax = 4;

    bool isEmpty() const { return largest == 0; }
    static Axis of(const QList<MetricDay> &days, const QSet<Series> &visible);
    // The label of tick j (0 to 4): the count j × step with any fraction dropped.
    QString label(int j) const;
  };

  // One line of the details box: the series, its count as shown and its label.
  struct DetailRow {
    Series series;
    QString value;
    QString label;

    friend bool operator==(const DetailRow &, const DetailRow &) = default;
  };

  static bool isTracked(Series series, Tracking tracking);
  // The selected series that are tracked: the ones drawn.
  static QSet<Series> visible(const QSet<Series> &selection, Tracking tracking);
  // The selection after the pill of `series` is clicked; nothing when that would leave no
  // visible series.
  static std::optional<QSet<Series>> toggled(const QSet<Series> &selection, Series series,
                                             Tracking tracking);
  // The day under the pointer at `x` in the plot area; nothing when there are no days.
  static std::optional<qsizetype> dayAt(double x, qsizetype days, double slot);
  // The four rows of the details box of `day`, in series order.
  static QList<DetailRow> detailRows(const MetricDay &day, Tracking tracking);

  MetricsChart(QList<MetricDay> days, QSet<Series> series, Tracking tracking,
               QWidget *parent = nullptr);

  QList<MetricDay> days() const { return days_; }
  void setDays(QList<MetricDay> days);
  QSet<Series> series() const { return series_; }
  // The caller's selection; an equal one changes nothing.
  void setSeries(QSet<Series> series);
  Tracking tracking() const { return tracking_; }
  void setTracking(Tracking tracking);

  // The hovered day's index; it may lie beyond the days after they shrank.
  std::optional<qsizetype> active() const { return active_; }
  // The entrance: 0 before the chart first shows, 1 once bars and lines have grown in.
  double entrance() const { return entered_.value(); }
  // The plot area in the chart's coordinates.
  QRectF plotArea() const;
  // The legend pill of a series in the chart's coordinates.
  QRectF pillRect(Series series) const;
  // Where the details box is drawn now, in the chart's coordinates, and how opaque; empty
  // when no box shows.
  QRectF detailsBox() const;
  double detailsOpacity() const { return boxOpacity_.value(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  // The pill of a series was clicked and the new selection keeps a visible series.
  void seriesChanged(const QSet<Series> &series);

protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void setActive(std::optional<qsizetype> index);
  std::optional<Series> pillAt(const QPointF &point) const;
  void syncPills(bool animated);
  QSizeF boxSize(qsizetype index) const;

  QList<MetricDay> days_;
  QSet<Series> series_;
  Tracking tracking_;
  std::optional<qsizetype> active_;
  // The day whose box shows, also while it fades out.
  std::optional<qsizetype> boxDay_;
  AnimatedValue boxOpacity_;
  AnimatedValue boxX_;
  std::array<AnimatedValue, 4> pillOn_;
  std::optional<Series> pressedPill_;
  bool linkCursor_ = false;
  Tween entered_;
};

} // namespace vto
