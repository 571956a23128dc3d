#pragma once

#include "design/foundation/AnimatedValue.h"
#include "models/rampup/RampupItem.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace vto {

// One mailbox's last days of warm-up: the period's totals across the top, then two bars a
// day (what it sent, split by where it landed, and what it received), a read-out of the day
// under the pointer, the dates under the bars and a legend; one sentence instead of the
// chart when the period holds no warm-up mail. Every bar is painted in one pass.
class WarmupChart final : public QWidget {
  Q_OBJECT

public:
  static constexpr double plotHeight = 180;
  static constexpr double gutter = 36;

  explicit WarmupChart(WarmupStats stats, QWidget *parent = nullptr);

  // The share of checked mail that reached the inbox: "98%", "97.5%", or none without checks.
  static std::optional<QString> inboxRate(const WarmupStats::Totals &totals);

  // Where the days stand in a plot offered `width`.
  struct Geometry {
    double width = 0; // at least 200
    double slot = 0;
    double gap = 0;
    double bar = 0;
    double top = 1; // the largest count drawn, at least 1
    double scale = 0;
    // The left edge of day `i`'s sent bar; its received bar follows one bar and gap later.
    double x(qsizetype i) const { return gutter + double(i) * slot + gap; }
  };
  static Geometry geometry(const WarmupStats &stats, double width);
  // The day under a pointer at `x` in the plot, held within the days; none without days.
  static std::optional<qsizetype> dayAt(const WarmupStats &stats, double width, double x);
  // Where the read-out of day `i` is centred across the plot.
  static double readoutCentre(const Geometry &g, qsizetype i);

  bool hasChart() const;
  std::optional<qsizetype> active() const { return active_; }
  // The plot's rectangle inside the widget.
  QRectF plotRect() const;
  double progress() const { return entered_.value(); }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;

private:
  void paintTotals(QPainter &painter, ColorScheme scheme) const;
  void paintPlot(QPainter &painter, const QRectF &plot, ColorScheme scheme) const;
  void paintReadout(QPainter &painter, const QRectF &plot, ColorScheme scheme) const;
  void paintFoot(QPainter &painter, double top, ColorScheme scheme) const;
  void setActive(std::optional<qsizetype> active);

  WarmupStats stats_;
  std::optional<qsizetype> active_;
  AnimatedValue entered_;
  bool revealed_ = false;
};

} // namespace vto
