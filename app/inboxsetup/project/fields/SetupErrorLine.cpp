/*
 * Draws a field's error text and sizes the widget to it. setMessage drives everything: it stores
 * the message, passes the error state to the box, runs the fade and toggles visibility. The size
 * functions and paintEvent then read that stored message through one shared text style, so the
 * measuring and the drawing agree.
 */
#include "inboxsetup/project/fields/SetupErrorLine.h"

#include "inboxsetup/project/fields/SetupInputBox.h"

#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"

#include <QPainter>

#include <cmath>

namespace vto {

namespace {

// How far a new message rises into place.
constexpr double riseDistance = 3;

const VtoTextStyle &errorStyle() {
  static const VtoTextStyle style = vtoText(Tokens::Typography::caption, Palette::danger);
  return style;
}

} // namespace

SetupErrorLine::SetupErrorLine(bool animated, SetupInputBox *box, QWidget *parent)
    : QWidget(parent), animated_(animated), box_(box), shown_(0) {
  shown_.setOwner(this);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  setVisible(false);
}

// Setting the same message again returns early and leaves a running fade alone. One message
// replacing another swaps the text without restarting the fade, which begins at 0 only when there
// was no message before.
void SetupErrorLine::setMessage(std::optional<QString> message) {
  if (message_ == message) {
    return;
  }
  // Has to be worked out before message_ is overwritten, as it needs the old state.
  const bool appears = !message_ && message;
  message_ = std::move(message);
  if (box_) {
    box_->setError(message_.has_value());
  }
  setAccessibleName(message_.value_or(QString()));
  if (appears) {
    shown_.jumpTo(0);
    shown_.animateTo(1,
                     animated_ ? Motion::resolved(Motion::standard, reduceMotion()) : std::nullopt);
  } else if (!message_) {
    shown_.jumpTo(0);
  }
  setVisible(message_.has_value());
  updateGeometry();
  update();
}

int SetupErrorLine::heightForWidth(int width) const {
  if (!message_) {
    return 0;
  }
  // A width of 0 is measured as 1, and a height of 14.2 becomes 15 so that the last line is not
  // cut.
  return int(std::ceil(errorStyle().measure(*message_, double(std::max(1, width))).height()));
}

QSize SetupErrorLine::sizeHint() const {
  if (!message_) {
    return {0, 0};
  }
  const QSizeF size = errorStyle().measure(*message_);
  return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

QSize SetupErrorLine::minimumSizeHint() const {
  return {0, message_ ? int(std::ceil(errorStyle().height())) : 0};
}

void SetupErrorLine::paintEvent(QPaintEvent *) {
  if (!message_) {
    return;
  }
  QPainter painter(this);
  const double shown = shown_.value();
  painter.setOpacity(shown);
  // Halfway through the fade the text sits (1 - 0.5) * 3 = 1.5 below its place.
  const QRectF area = QRectF(rect()).translated(0, (1 - shown) * riseDistance);
  errorStyle().draw(painter, area, *message_, schemeFor(this),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
}

} // namespace vto
