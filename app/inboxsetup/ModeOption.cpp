/*
 * Draws and lays out one selectable card: an icon at the left, a text column, and a check at the
 * right while it is on. One text rectangle, worked out from the width, feeds both the height the
 * card asks for and the placement of its two labels, so the two agree. The chosen and hovered
 * flags affect only the painting, so a change to them repaints without a new layout. A click does
 * not switch the card on; its owner does that through setOn().
 */
#include "inboxsetup/ModeOption.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>

namespace vto {

namespace {

constexpr int modeOptionPadding = 12;
constexpr int modeOptionGap = 12;
constexpr int modeOptionIcon = 20;
constexpr int modeOptionCheck = 16;
constexpr int modeOptionLineGap = 2;
constexpr int modeOptionTypicalWidth = 364;
constexpr double modeOptionRadius = 10;
constexpr double modeOptionStroke = 1.75;
constexpr double modeOptionOnFill = 0.6;
constexpr double modeOptionHoverFill = 0.03;
constexpr double modeOptionOnBorder = 0.5;

} // namespace

ModeOption::ModeOption(const QString &title, const QString &text, const QString &icon,
                       QWidget *parent)
    : QAbstractButton(parent), icon_(icon),
      title_(new TextBlock(title, vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary),
                           false, Qt::AlignLeft | Qt::AlignTop, this)),
      text_(new TextBlock(text, vtoText(Tokens::Typography::small, Palette::textSecondary), true,
                          Qt::AlignLeft | Qt::AlignTop, this)) {
  setAccessibleName(title);
  setAccessibleDescription(text);
  // The choice lives in on_ and not in QAbstractButton's checked state, so isChecked() stays false
  // even for a chosen card.
  setCheckable(false);
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Mouse events pass through the labels to the card beneath, so that a click on the words counts
  // as a click on the button.
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  text_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ModeOption::setOn(bool on) {
  if (on_ != on) {
    on_ = on;
    update();
  }
}

// The column shared by both labels. Room for the check is kept even while it is hidden, so the
// words do not wrap anew when the card is chosen. At width 364, left is 12 + 20 + 12 = 44 and
// right is 12 + 16 + 12 = 40, which leaves 280. At 85 or less the width is held at 1. The height
// of 0 is only a filler: callers work out the heights themselves.
QRect ModeOption::textArea(int width) const {
  const int left = modeOptionPadding + modeOptionIcon + modeOptionGap;
  const int right = modeOptionPadding + modeOptionCheck + modeOptionGap;
  return QRect(left, modeOptionPadding, std::max(1, width - left - right), 0);
}

int ModeOption::heightForWidth(int width) const {
  const QRect area = textArea(width);
  const int lines = title_->heightForWidth(area.width()) + modeOptionLineGap +
                    text_->heightForWidth(area.width());
  // The icon is painted 1 below the padding, so it needs 21 rather than 20, and the card is at
  // least 24 + 21 = 45 tall. With a title 20 tall and a text 32 tall, lines is 54 and the card 78.
  return 2 * modeOptionPadding + std::max(lines, modeOptionIcon + 1);
}

// Measured at the width of a 420-wide modal's content, so that the modal is not sized for a
// narrower card's taller text.
QSize ModeOption::sizeHint() const {
  return {modeOptionTypicalWidth, heightForWidth(modeOptionTypicalWidth)};
}

QSize ModeOption::minimumSizeHint() const {
  return {modeOptionTypicalWidth / 2, heightForWidth(modeOptionTypicalWidth)};
}

void ModeOption::resizeEvent(QResizeEvent *) {
  const QRect area = textArea(width());
  const int titleHeight = title_->heightForWidth(area.width());
  title_->setGeometry(area.x(), area.y(), area.width(), titleHeight);
  text_->setGeometry(area.x(), area.y() + titleHeight + modeOptionLineGap, area.width(),
                     text_->heightForWidth(area.width()));
}

void ModeOption::enterEvent(QEnterEvent *event) {
  QAbstractButton::enterEvent(event);
  hovered_ = true;
  update();
}

void ModeOption::leaveEvent(QEvent *event) {
  QAbstractButton::leaveEvent(event);
  hovered_ = false;
  update();
}

void ModeOption::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  const QRectF frame(rect());
  // Chosen wins over hovered: a card that is on looks the same with the pointer over it.
  if (on_) {
    ControlPaint::fill(painter, frame, modeOptionRadius,
                       Palette::brandSoft.withOpacity(modeOptionOnFill).resolved(scheme));
  } else if (hovered_) {
    ControlPaint::fill(painter, frame, modeOptionRadius,
                       Palette::textPrimary.withOpacity(modeOptionHoverFill).resolved(scheme));
  }
  ControlPaint::strokeInside(painter, frame, modeOptionRadius,
                             on_ ? Palette::brand.withOpacity(modeOptionOnBorder).resolved(scheme)
                                 : Palette::borderDefault.resolved(scheme));
  // The icon sits 1 below the title's top, beside it.
  const QRectF iconBox(modeOptionPadding, modeOptionPadding + 1, modeOptionIcon, modeOptionIcon);
  Icon(icon_, modeOptionIcon, modeOptionStroke)
      .paint(painter, iconBox, (on_ ? Palette::brand : Palette::textMuted).resolved(scheme));
  if (on_) {
    // At width 364 the check starts at 336, one gap of 12 past the end of the text column at 324.
    const QRectF check(width() - modeOptionPadding - modeOptionCheck, modeOptionPadding,
                       modeOptionCheck, modeOptionCheck);
    Icon(QString(Icons::circleCheck), modeOptionCheck, modeOptionStroke)
        .paint(painter, check, Palette::brand.resolved(scheme));
  }
}

} // namespace vto
