#pragma once

#include "design/foundation/AnimatedValue.h"
#include "models/rampup/Roadmap.h"

#include <QList>
#include <QRectF>
#include <QWidget>

#include <optional>

namespace vto {

// A roadmap's days as a compact chart: one bar per day, the day's warm-up e-mails stacked on
// its campaign e-mails, days before today dimmed and today's bar outlined, with an optional
// band of stage labels under it. The bars rise when the chart first comes on screen (at once
// under reduce motion). The caller gives the height; the width is what it is offered.
class RoadmapPreview final : public QWidget {
  Q_OBJECT

public:
  static constexpr double bandHeight = 20;
  static constexpr double bandGap = 8;

  RoadmapPreview(QList<RoadmapStage> stages, std::optional<qint64> todayIndex, bool showBand,
                 double height, QWidget *parent = nullptr);

  void setStages(QList<RoadmapStage> stages);
  const QList<RoadmapStage> &stages() const { return stages_; }
  std::optional<qint64> todayIndex() const { return todayIndex_; }

  // Where the bars stand in a chart area `width` by `height`, once risen.
  struct Bar {
    QRectF warmup;
    QRectF campaign;
    double opacity = 1;
    bool today = false;
  };
  struct Geometry {
    double dayWidth = 0;
    double gap = 0;
    double barWidth = 0;
    double peak = 1;
    QList<Bar> bars;
  };
  static Geometry geometry(const QList<RoadmapStage> &stages, std::optional<qint64> todayIndex,
                           double width, double height, double progress = 1);
  // The band labels' widths in a band `width` wide, one per stage, in order.
  static QList<double> bandWidths(const QList<RoadmapStage> &stages, double width);
  // "Warm-up only · 7d".
  static QString bandLabel(const RoadmapStage &stage);

  // How far the bars have risen now, 0 to 1.
  double progress() const { return entered_.value(); }
  // The chart's area inside the widget.
  QRectF chartRect() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void paintBand(QPainter &painter, const QRectF &band, ColorScheme scheme) const;

  QList<RoadmapStage> stages_;
  std::optional<qint64> todayIndex_;
  bool showBand_;
  double height_;
  AnimatedValue entered_;
  bool revealed_ = false;
};

} // namespace vto
