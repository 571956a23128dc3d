/*
 * Shows one line of text that copies itself to the clipboard when clicked, and a passive twin that
 * draws the same text in the same layout without any mark. Both go through the same helpers for
 * measuring, cutting and drawing, so text sits alike in either. In the clickable control, a click
 * copies the text, raises the copied state and starts a timed task that lowers it again. Hover and
 * copied state each drive an animated value, and painting blends the two marks from those values.
 */
#include "overlays/widgets/CopyText.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/images/Clipboard.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace vto {

namespace {

constexpr double copyTextMark = 12;
constexpr double copyTextGap = 4;
constexpr double copyTextMarkStroke = 2;
const VtoTextStyle copyTextStyle = vtoText(Tokens::Typography::body, Palette::textPrimary);

// The text cut to fit `room`, in the middle unless told otherwise.
QString copyTextFitted(const QString &text, double room, Qt::TextElideMode cut = Qt::ElideMiddle) {
  // A width under 16 makes the room negative, so it is held at 0: a width of 10 gives -6, then 0.
  return QFontMetricsF(copyTextStyle.font()).elidedText(text, cut, std::max(0.0, room));
}

double copyTextWidth(const QString &text) {
  return QFontMetricsF(copyTextStyle.font()).horizontalAdvance(text);
}

// Draws the value at the left of `rect`, leaving the mark's room after it; answers where the
// mark goes.
QRectF copyTextDraw(QPainter &painter, const QRectF &rect, const QString &text, ColorScheme scheme,
                    Qt::TextElideMode cut = Qt::ElideMiddle) {
  const double room = rect.width() - copyTextGap - copyTextMark;
  const QString shown = copyTextFitted(text, room, cut);
  // The mark follows the text as shown, not the right edge. In a width of 100 the room is 84, so
  // text 60 wide puts the mark at 64, while text that fills the room puts it at 88.
  const double shownWidth = std::min(std::max(0.0, room), copyTextWidth(shown));
  painter.setRenderHint(QPainter::TextAntialiasing);
  // The extra 1 widens only the drawing rectangle; the mark's place is worked out without it.
  copyTextStyle.draw(painter, QRectF(rect.left(), rect.top(), shownWidth + 1, rect.height()), shown,
                     scheme, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
  return QRectF(rect.left() + shownWidth + copyTextGap,
                rect.top() + (rect.height() - copyTextMark) / 2, copyTextMark, copyTextMark);
}

QSize copyTextSize(const QString &text) {
  // Rounding up keeps the hinted width from cutting the text: 60.3 of text needs 76.3, becomes 77,
  // and leaves 61 of room.
  return QSize(int(std::ceil(copyTextWidth(text) + copyTextGap + copyTextMark)),
               int(std::ceil(copyTextStyle.height())));
}

} // namespace

CopyText::CopyText(const QString &text, Clock &clock, QWidget *parent)
    : VtoControl(parent), text_(text), clock_(clock) {
  hoverLook_.setOwner(this);
  copiedLook_.setOwner(this);
  setAccessibleName(text_);
  setAccessibleDescription(QStringLiteral("Copy"));
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  connect(this, &QAbstractButton::clicked, this, &CopyText::copy);
}

void CopyText::setText(const QString &text) {
  if (text_ == text) {
    return;
  }
  text_ = text;
  setAccessibleName(text_);
  updateGeometry();
  update();
}

void CopyText::setCut(Qt::TextElideMode cut) {
  if (cut_ != cut) {
    // The size hint measures the uncut text, so a new cut needs a repaint but no new layout.
    cut_ = cut;
    update();
  }
}

QString CopyText::shownText() const {
  // Must subtract the same gap and mark as copyTextDraw, or the answer would differ from what is
  // painted.
  return copyTextFitted(text_, width() - copyTextGap - copyTextMark, cut_);
}

QSize CopyText::sizeHint() const {
  return copyTextSize(text_);
}

QSize CopyText::minimumSizeHint() const {
  return QSize(int(copyTextMark), sizeHint().height());
}

void CopyText::controlStateChanged() {
  hoverLook_.animateTo(isHovered() ? 1 : 0, Motion::resolved(Motion::standard, reduceMotion()));
  update();
}

void CopyText::copy() {
  // Copies the whole text, even when the widget shows it cut.
  copyPlainText(text_);
  setCopied(true);
  // Drops handles of finished resets first, so repeated clicks don't pile them up.
  std::erase_if(resets_, [](const TaskHandle &reset) { return !reset.isRunning(); });
  // The task outlives this call, so it holds a guarded pointer that turns null once the widget is
  // destroyed.
  QPointer<CopyText> self(this);
  resets_.push_back(TaskHandle::start([self, &clock = clock_](CancelToken cancel) -> QCoro::Task<> {
    co_await clock.sleep(copiedFor, cancel);
    // Cancelled only as the widget goes; either way the mark ends.
    if (self) {
      self->setCopied(false);
    }
  }));
}

void CopyText::setCopied(bool copied) {
  if (copied_ == copied) {
    return;
  }
  copied_ = copied;
  copiedLook_.animateTo(copied ? 1 : 0,
                        Motion::resolved(Motion::glide(Motion::glideDuration), reduceMotion()));
  applyTooltip(this, copied ? QStringLiteral("Copied") : QString(), TooltipPlacement::top);
  update();
}

void CopyText::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF mark = copyTextDraw(painter, QRectF(rect()), text_, scheme, cut_);
  const double copied = copiedLook_.value();
  const double hover = hoverLook_.value();
  if (copied > 0) {
    painter.setOpacity(copied);
    ControlPaint::icon(painter, mark, QString(Icons::check), Palette::success.resolved(scheme),
                       copyTextMarkStroke);
  }
  if (hover > 0 && copied < 1) {
    // Cross-fades the marks: fully hovered with copied at 0.25, the check is drawn at 0.25 and the
    // copy icon at 0.75.
    painter.setOpacity(hover * (1 - copied));
    ControlPaint::icon(painter, mark, QString(Icons::copy), Palette::textHint.resolved(scheme),
                       copyTextMarkStroke);
  }
}

CopyTextShell::CopyTextShell(const QString &text, QWidget *parent) : QWidget(parent), text_(text) {
  setAccessibleName(text_);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void CopyTextShell::setText(const QString &text) {
  if (text_ == text) {
    return;
  }
  text_ = text;
  setAccessibleName(text_);
  updateGeometry();
  update();
}

void CopyTextShell::paint(QPainter &painter, const QRectF &rect, const QString &text,
                          ColorScheme scheme) {
  // The returned mark rectangle is ignored, so its room stays blank; long text is cut in the
  // middle.
  copyTextDraw(painter, rect, text, scheme);
}

double CopyTextShell::naturalWidth(const QString &text) {
  return copyTextWidth(text) + copyTextGap + copyTextMark;
}

QSize CopyTextShell::sizeHint() const {
  return copyTextSize(text_);
}

QSize CopyTextShell::minimumSizeHint() const {
  return QSize(int(copyTextMark), sizeHint().height());
}

void CopyTextShell::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  copyTextDraw(painter, QRectF(rect()), text_, schemeFor(this));
}

} // namespace vto
