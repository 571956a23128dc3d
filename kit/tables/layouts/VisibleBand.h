#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <optional>

class QAbstractScrollArea;
class QWidget;

namespace vto {

// A vertical stretch of a view, in the view's own coordinates: what lies in or near the
// visible part of its scroll area, widened to whole steps.
struct VisibleBand {
  double top = 0;
  double bottom = 0;

  // The band around `visible`: `margin` (one step when none) added above and below, then
  // widened outward to multiples of `step`. None when the step is not a positive finite
  // length or any length is not finite.
  static std::optional<VisibleBand> around(const QRectF &visible, double step,
                                           std::optional<double> margin = std::nullopt);

  friend bool operator==(const VisibleBand &, const VisibleBand &) = default;
};

// Reports the band of one widget whenever it changes: the first one, then every new one as
// the widget scrolls, moves or resizes, or its scroll area's viewport resizes. Inside no
// scroll area the visible part is the widget's whole rectangle. It lives as the widget's
// child.
class VisibleBandReporter final : public QObject {
  Q_OBJECT

public:
  VisibleBandReporter(QWidget *widget, double step, std::optional<double> margin,
                      std::function<void(VisibleBand)> perform);

  // The band last reported; none before the first.
  std::optional<VisibleBand> band() const { return last_; }
  // The part of the widget that shows, in its own coordinates.
  QRectF visibleRect() const;
  // Measures again now and reports when the band differs from the last one.
  void check();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void watch();

  QWidget *widget_;
  double step_;
  std::optional<double> margin_;
  std::function<void(VisibleBand)> perform_;
  std::optional<VisibleBand> last_;
  QList<QPointer<QObject>> watched_;
  QPointer<QAbstractScrollArea> area_;
};

// Reports the band of `widget` to `perform`, the first one included, widened to whole
// `step`s with `margin` (one step when none) above and below.
VisibleBandReporter *onVisibleBand(QWidget *widget, double step, std::optional<double> margin,
                                   std::function<void(VisibleBand)> perform);

} // namespace vto
