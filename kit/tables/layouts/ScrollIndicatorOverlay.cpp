/*
 * Draws a thin scroll thumb over the right edge of a scroll area and turns drags and wheel turns
 * on it into changes of the area's hidden vertical bar. That bar alone holds range and position:
 * indicator() takes a fresh snapshot of it for painting, hit testing and dragging. A press records
 * the drag's start, moves work from it, and a release or the loss of overflow clears it.
 */
#include "tables/layouts/ScrollIndicatorOverlay.h"

#include "design/controls/ScrollIndicator.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace vto {

namespace {

// How far left of the thumb a press still takes it.
constexpr double overlayGrip = 6;

} // namespace

ScrollIndicatorOverlay::ScrollIndicatorOverlay(QAbstractScrollArea *area)
    : QWidget(area), area_(area) {
  setAccessibleName(QStringLiteral("Scroll position"));
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->installEventFilter(this);
  area->viewport()->installEventFilter(this);
  QScrollBar *bar = area->verticalScrollBar();
  connect(bar, &QScrollBar::rangeChanged, this, &ScrollIndicatorOverlay::follow);
  // A new value only moves the thumb, so a repaint is enough; a new range can also change whether
  // the overlay shows, hence follow().
  connect(bar, &QScrollBar::valueChanged, this, [this] { update(); });
  follow();
}

ScrollIndicator ScrollIndicatorOverlay::indicator() const {
  ScrollIndicator shown;
  shown.area = QRectF(rect());
  if (area_) {
    const QScrollBar *bar = area_->verticalScrollBar();
    shown.view = area_->viewport()->height();
    // The bar's range is the distance the view can travel, so the content is one view taller: a
    // view of 400 with a range of 0 to 600 gives 1000.
    shown.content = shown.view + bar->maximum() - bar->minimum();
    shown.offset = bar->value() - bar->minimum();
    shown.maxOffset = bar->maximum() - bar->minimum();
  }
  return shown;
}

void ScrollIndicatorOverlay::follow() {
  if (!area_) {
    return;
  }
  const QRect viewport = area_->viewport()->geometry();
  const int band = int(ScrollIndicator::band);
  // QRect::right() is left + width - 1, so the + 1 ends the band flush with the viewport. This
  // comes before the overflow test because indicator() reads the overlay's own rect().
  setGeometry(viewport.right() + 1 - band, viewport.top(), band, viewport.height());
  const bool overflows = indicator().strip().has_value();
  if (!overflows) {
    dragFrom_.reset();
  }
  setVisible(overflows);
  raise();
  update();
}

bool ScrollIndicatorOverlay::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
    follow();
  }
  return QWidget::eventFilter(watched, event);
}

void ScrollIndicatorOverlay::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  indicator().paint(painter, schemeFor(this), dragging());
}

void ScrollIndicatorOverlay::mousePressEvent(QMouseEvent *event) {
  const std::optional<QRectF> thumb = indicator().thumb();
  if (event->button() != Qt::LeftButton || !thumb || !area_ ||
      event->position().x() < thumb->left() - overlayGrip) {
    event->ignore();
    return;
  }
  dragFrom_ = std::pair{event->position().y(), area_->verticalScrollBar()->value()};
  update();
}

void ScrollIndicatorOverlay::mouseMoveEvent(QMouseEvent *event) {
  if (!dragFrom_ || !area_) {
    event->ignore();
    return;
  }
  // Measured from the press rather than the last move, so rounding errors do not add up; setValue
  // keeps the result within the bar's range.
  const double moved = event->position().y() - dragFrom_->first;
  area_->verticalScrollBar()->setValue(dragFrom_->second +
                                       int(std::lround(moved * indicator().offsetPerPixel())));
}

void ScrollIndicatorOverlay::mouseReleaseEvent(QMouseEvent *event) {
  if (!dragFrom_) {
    event->ignore();
    return;
  }
  dragFrom_.reset();
  update();
}

void ScrollIndicatorOverlay::wheelEvent(QWheelEvent *event) {
  if (area_) {
    QCoreApplication::sendEvent(area_->verticalScrollBar(), event);
  }
}

} // namespace vto
