/*
 * Draws the vertical line that leads into a step, with the wait pill in its middle and an add
 * button that follows the pointer. The owner pushes state in through the setters. Height comes
 * from `sizeHint`, while `placeAdd` derives the button's spot from the current size and step, so
 * it must run again whenever either changes. A click on the button leaves as `addRequested`, with
 * no position: the receiver knows which edge it is.
 */
#include "campaigns/sequence/flow/FlowEdge.h"

#include "campaigns/sequence/GlassPane.h"
#include "campaigns/sequence/flow/FlowAddButton.h"

#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr int edgeShortHeight = 48;
constexpr int edgeTallHeight = 72;
constexpr double addGap = 8;
// The edge's line: slate in light, a pale blue-grey in dark, faded at both ends.
constexpr ThemedColor edgeLine{{0x0F / 255.0, 0x17 / 255.0, 0x2A / 255.0, 0.14},
                               {0xDB / 255.0, 0xE4 / 255.0, 0xF0 / 255.0, 0.22}};

} // namespace

FlowEdge::FlowEdge(bool isShort, QWidget *parent)
    : QWidget(parent), short_(isShort), add_(new FlowAddButton(this)), entrance_(this) {
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(sizeHint().height());
  add_->hide();
  connect(add_, &FlowAddButton::clicked, this, &FlowEdge::addRequested);
}

void FlowEdge::setStep(std::optional<WaitPillStep> step) {
  if (step_ != step) {
    step_ = step;
    // The pill's width depends on the step, so the button has to move along with the repaint.
    placeAdd();
    update();
  }
}

void FlowEdge::setShort(bool isShort) {
  if (short_ != isShort) {
    short_ = isShort;
    setFixedHeight(sizeHint().height());
    placeAdd();
  }
}

void FlowEdge::setCanAdd(bool canAdd) {
  // Visibility says whether adding is possible, the shown state follows the pointer. Both are set
  // here because the pointer may already rest on the edge when adding becomes possible.
  add_->setVisible(canAdd);
  add_->setShown(hover_ && canAdd);
}

QSize FlowEdge::sizeHint() const {
  return {FlowAddButton::side, short_ ? edgeShortHeight : edgeTallHeight};
}

void FlowEdge::enterEvent(QEnterEvent *event) {
  hover_ = true;
  add_->setShown(true);
  QWidget::enterEvent(event);
}

void FlowEdge::leaveEvent(QEvent *event) {
  hover_ = false;
  add_->setShown(false);
  QWidget::leaveEvent(event);
}

void FlowEdge::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  placeAdd();
}

// The pill sits in the middle with the "+" just right of it; without a pill the "+" sits on
// the line.
void FlowEdge::placeAdd() {
  const double middle = height() / 2.0;
  double left = (width() - FlowAddButton::side) / 2.0;
  if (step_) {
    const QSizeF pill = WaitPill::size(*step_);
    // With a width of 400 and a pill of 100, the pill starts at 150 and ends at 250, so the button
    // goes to 258.
    left = (width() - pill.width()) / 2.0 + pill.width() + addGap;
  }
  add_->move(int(std::round(left)), int(std::round(middle - FlowAddButton::side / 2.0)));
}

void FlowEdge::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  // Comes before any drawing, so that line and pill fade and scale together.
  entrance_.apply(painter, QRectF(rect()));
  const ColorScheme scheme = schemeFor(this);
  const QColor line = edgeLine.resolved(scheme);
  QColor clear = line;
  clear.setAlphaF(0);
  QLinearGradient fade(0, 0, 0, height());
  fade.setColorAt(0, clear);
  fade.setColorAt(0.25, line);
  fade.setColorAt(0.75, line);
  fade.setColorAt(1, clear);
  // Rounding down keeps the one-pixel line on a whole pixel: a width of 401 gives 200, not a
  // blurred 200.5.
  painter.fillRect(QRectF(std::floor(width() / 2.0), 0, 1, height()), fade);
  if (step_) {
    const QSizeF pill = WaitPill::size(*step_);
    WaitPill::paint(painter,
                    QPointF(std::round((width() - pill.width()) / 2.0),
                            std::round((height() - pill.height()) / 2.0)),
                    *step_, GlassColors{scheme == ColorScheme::dark});
  }
}

} // namespace vto
