/*
 * Turns the part of a widget showing through its scroll area into a band of whole steps and calls
 * back when that band changes. The reporter filters events on the widget and its ancestors up to
 * the viewport and listens to both scroll bars; these signals all lead to check(), which measures,
 * rounds and compares with the last band. Scrolling within one step therefore usually stays
 * silent. A change of parent rebuilds the watched chain before measuring.
 */
#include "tables/layouts/VisibleBand.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

#include <cmath>

namespace vto {

namespace {

// The scroll area whose viewport holds `widget`, at any depth; none.
QAbstractScrollArea *enclosingScrollArea(const QWidget *widget) {
  // A viewport is a direct child of its scroll area, so each ancestor is tested against its own
  // parent; comparing with viewport() passes over widgets that sit elsewhere in the area.
  for (QWidget *p = widget->parentWidget(); p != nullptr; p = p->parentWidget()) {
    auto *area = qobject_cast<QAbstractScrollArea *>(p->parentWidget());
    if (area != nullptr && area->viewport() == p) {
      return area;
    }
  }
  return nullptr;
}

} // namespace

std::optional<VisibleBand> VisibleBand::around(const QRectF &visible, double step,
                                               std::optional<double> margin) {
  const double extra = margin.value_or(step);
  // Written as !(step > 0) so that a NaN step is refused too.
  if (!(step > 0) || !std::isfinite(step) || !std::isfinite(extra) ||
      !std::isfinite(visible.top()) || !std::isfinite(visible.bottom())) {
    return std::nullopt;
  }
  // With step 100, no margin given and 250 to 640 visible, the top is 100 * floor(150 / 100) = 100
  // and the bottom 100 * ceil(740 / 100) = 800.
  const VisibleBand band{step * std::floor((visible.top() - extra) / step),
                         step * std::ceil((visible.bottom() + extra) / step)};
  if (!std::isfinite(band.top) || !std::isfinite(band.bottom)) {
    return std::nullopt; // a step so small that the count of steps overflows
  }
  return band;
}

VisibleBandReporter::VisibleBandReporter(QWidget *widget, double step, std::optional<double> margin,
                                         std::function<void(VisibleBand)> perform)
    : QObject(widget), widget_(widget), step_(step), margin_(margin), perform_(std::move(perform)) {
  watch();
  check();
}

QRectF VisibleBandReporter::visibleRect() const {
  if (area_) {
    QWidget *viewport = area_->viewport();
    // A widget scrolled up by 300 lies at y = -300 in the viewport, so the viewport's corner maps
    // to y = 300 here.
    return QRectF(widget_->mapFrom(viewport, QPoint(0, 0)), viewport->size());
  }
  return QRectF(QPointF(0, 0), widget_->size());
}

void VisibleBandReporter::check() {
  const std::optional<VisibleBand> band = VisibleBand::around(visibleRect(), step_, margin_);
  if (!band || band == last_) {
    return;
  }
  // Stored before the call, so a check() that perform_ sets off by moving or resizing the widget
  // compares with this band and does not report it twice.
  last_ = band;
  perform_(*band);
}

void VisibleBandReporter::watch() {
  // Old filters and scroll bar connections go first, or widgets of a former chain would keep
  // triggering checks; objects destroyed meanwhile read as null.
  for (const QPointer<QObject> &object : std::as_const(watched_)) {
    if (object) {
      object->removeEventFilter(this);
      object->disconnect(this);
    }
  }
  watched_.clear();

  // The widget and every ancestor up to the viewport: scrolling moves one of them.
  area_ = enclosingScrollArea(widget_);
  QWidget *viewport = area_ ? area_->viewport() : nullptr;
  for (QWidget *w = widget_; w != nullptr && w != viewport; w = w->parentWidget()) {
    w->installEventFilter(this);
    watched_.append(w);
  }
  if (area_) {
    viewport->installEventFilter(this);
    watched_.append(viewport);
    // Scroll areas that scroll without moving their content still change their bars.
    for (QScrollBar *bar : {area_->verticalScrollBar(), area_->horizontalScrollBar()}) {
      connect(bar, &QScrollBar::valueChanged, this, &VisibleBandReporter::check);
      watched_.append(bar);
    }
  }
}

bool VisibleBandReporter::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
  case QEvent::ParentChange:
    watch();
    check();
    break;
  case QEvent::Move:
  case QEvent::Resize:
  case QEvent::Show:
    check();
    break;
  default:
    break;
  }
  // The base returns false, so the watched widgets still receive their events.
  return QObject::eventFilter(watched, event);
}

VisibleBandReporter *onVisibleBand(QWidget *widget, double step, std::optional<double> margin,
                                   std::function<void(VisibleBand)> perform) {
  return new VisibleBandReporter(widget, step, margin, std::move(perform));
}

} // namespace vto
