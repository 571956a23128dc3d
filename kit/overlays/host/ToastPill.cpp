/*
 * Draws one toast as a rounded pill with an optional icon, a message of up to three lines and an
 * optional action button, and turns clicks into callbacks. Everything rests on layOut(), which
 * derives the size, rectangles and lines from the toast and the widest allowed width. The size
 * hint, painting and hit testing each call it afresh, so they agree without a cache to invalidate.
 * Setters therefore only store the value and ask for new geometry and a repaint. A click is
 * decided on release, by where its press began.
 */
#include "overlays/host/ToastPill.h"

#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/host/OverlayStyle.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr double padX = Tokens::Space::s4;
constexpr double padY = Tokens::Space::s2_5;
constexpr double gap = Tokens::Space::s3;
constexpr double iconSide = Tokens::Size::iconSm;
constexpr double iconStroke = 2;
constexpr double buttonPadX = Tokens::Space::s3;
constexpr double buttonPadY = 5;
constexpr double buttonRadius = Tokens::Radius::rlg;
// Also bounds the height, as the text block is never taller than this many line heights.
constexpr int maxLines = 3;

double lineHeight() {
  return Tokens::Typography::small.lineHeight;
}

QFont messageFont() {
  return VtoType::inter(Tokens::Typography::small.size, QFont::Medium);
}

QFont labelFont() {
  return VtoType::inter(Tokens::Typography::small.size, QFont::DemiBold);
}

// The lines to draw, and the width they need, rounded up but never above the width they were
// wrapped at.
struct Wrapped {
  QStringList lines;
  double width = 0;
};

// The message wrapped at `width`, three lines at most; a third line that runs on ends in an
// ellipsis. Plain text: nothing in it is markup or a mnemonic.
Wrapped wrap(const QString &message, double width) {
  QString text = message;
  // QTextLayout breaks lines at the line separator, not at a newline character.
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  // Trailing blanks and line breaks go first, so they neither take up a line nor count as text
  // left over.
  while (!text.isEmpty() && text.back().isSpace()) {
    text.chop(1);
  }
  const QFont font = messageFont();
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  Wrapped wrapped;
  int lastStart = 0;
  int end = 0;
  layout.beginLayout();
  while (wrapped.lines.size() < maxLines) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
      break;
    }
    line.setLineWidth(width);
    wrapped.lines << text.mid(line.textStart(), line.textLength());
    wrapped.width = std::max(wrapped.width, line.naturalTextWidth());
    lastStart = line.textStart();
    // Where the laid-out text stops; anything beyond it did not fit in the allowed lines.
    end = line.textStart() + line.textLength();
  }
  layout.endLayout();
  if (end < text.size()) {
    // More than three lines: the third takes the rest, cut with an ellipsis.
    QString rest = text.mid(lastStart);
    // The remainder is drawn as a single line, so its breaks become spaces. Four short lines a, b,
    // c and d show as "a", "b" and "c d", with no ellipsis when that fits.
    rest.replace(QChar::LineSeparator, QLatin1Char(' '));
    QString cut = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
    // "remove the…", not "remove the …".
    if (cut.endsWith(QChar(0x2026))) {
      cut.chop(1);
      while (!cut.isEmpty() && cut.back().isSpace()) {
        cut.chop(1);
      }
      cut.append(QChar(0x2026));
    }
    wrapped.lines.last() = cut;
    // The merged line was not measured by the layout, so the full width is claimed for it.
    wrapped.width = width;
  }
  // A laid-out line keeps the space or separator it broke at, which must not be drawn.
  for (QString &line : wrapped.lines) {
    while (!line.isEmpty() && (line.back().isSpace() || line.back() == QChar::LineSeparator)) {
      line.chop(1);
    }
  }
  // At least one line remains, so an empty message still gets the height of one.
  if (wrapped.lines.isEmpty()) {
    wrapped.lines << QString();
  }
  // Rounding up may pass the limit when the limit is fractional, hence the cap.
  wrapped.width = std::min(std::ceil(wrapped.width), width);
  return wrapped;
}

// No colour means no icon: showsIcon() and painting both go by this, so the standard tone reserves
// no space for one.
std::optional<Rgba> iconColor(Toasts::Tone tone) {
  switch (tone) {
  case Toasts::Tone::success:
    return OverlayStyle::toastSuccessIcon;
  case Toasts::Tone::error:
    return OverlayStyle::toastErrorIcon;
  case Toasts::Tone::standard:
    break;
  }
  return std::nullopt;
}

QString iconName(Toasts::Tone tone) {
  return tone == Toasts::Tone::success ? QString(Icons::circleCheck) : QString(Icons::circleAlert);
}

} // namespace

// Rectangles are in the widget's coordinates; those of an absent icon or button stay empty.
struct ToastPill::Layout {
  QSizeF size;
  QRectF icon;
  QRectF text;
  QRectF button;
  QStringList lines;
};

ToastPill::ToastPill(const Toasts::Toast &toast, std::function<void()> dismiss,
                     std::function<void()> runAction, QWidget *parent)
    : QWidget(parent), toast_(toast), dismiss_(std::move(dismiss)),
      runAction_(std::move(runAction)) {
  setObjectName(QStringLiteral("toast-pill"));
  setFocusPolicy(Qt::NoFocus);
  // Mouse events on the pill stop here and do not reach the widgets beneath it.
  setAttribute(Qt::WA_NoMousePropagation);
  setAccessibleName(toast_.message);
}

void ToastPill::setToast(const Toasts::Toast &toast) {
  toast_ = toast;
  setAccessibleName(toast_.message);
  // The message, tone and action all affect the size hint, so the parent layout must ask for it
  // again.
  updateGeometry();
  update();
}

void ToastPill::setWidest(double width) {
  if (widest_ != width) {
    widest_ = width;
    updateGeometry();
    update();
  }
}

bool ToastPill::showsIcon() const {
  return iconColor(toast_.tone).has_value();
}

bool ToastPill::showsButton() const {
  return toast_.hasAction();
}

// Works outwards from the fixed parts: they decide the room left for text, the wrapped text
// decides the final width, and the tallest part decides the row height in which each part is
// centred.
ToastPill::Layout ToastPill::layOut() const {
  Layout layout;
  const bool icon = showsIcon();
  const bool button = showsButton();
  double buttonWidth = 0;
  const double buttonHeight = lineHeight() + 2 * buttonPadY;
  if (button) {
    // Relies on hasAction() being true only when the label is present, as painting does too.
    buttonWidth = std::ceil(QFontMetricsF(labelFont()).horizontalAdvance(*toast_.actionLabel) +
                            2 * buttonPadX);
  }
  const double fixed = 2 * padX + (icon ? iconSide + gap : 0) + (button ? gap + buttonWidth : 0);
  // At least one pixel is left for text, so wrapping never gets a zero or negative width when the
  // pill is squeezed.
  const double room = std::max(1.0, std::min(widest_, maxWidth) - fixed);
  const Wrapped wrapped = wrap(toast_.message, room);
  layout.lines = wrapped.lines;
  const double textHeight = double(wrapped.lines.size()) * lineHeight();
  const double row = std::max({textHeight, icon ? iconSide : 0.0, button ? buttonHeight : 0.0});
  // The text's own width is used rather than the room, so a short message makes a narrow pill.
  layout.size = QSizeF(std::ceil(fixed + wrapped.width), std::ceil(row + 2 * padY));

  double x = padX;
  if (icon) {
    layout.icon = QRectF(x, padY + (row - iconSide) / 2, iconSide, iconSide);
    x += iconSide + gap;
  }
  layout.text = QRectF(x, padY + (row - textHeight) / 2, wrapped.width, textHeight);
  if (button) {
    // Placed from the right edge, so any fraction gained by rounding the size up falls between
    // text and button.
    layout.button = QRectF(layout.size.width() - padX - buttonWidth,
                           padY + (row - buttonHeight) / 2, buttonWidth, buttonHeight);
  }
  return layout;
}

QSize ToastPill::sizeHint() const {
  const QSizeF size = layOut().size;
  // The size was already rounded up to whole pixels, so the conversion cuts nothing off.
  return QSize(int(size.width()), int(size.height()));
}

QRectF ToastPill::buttonRect() const {
  return layOut().button;
}

QStringList ToastPill::shownLines() const {
  return layOut().lines;
}

void ToastPill::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const ColorScheme scheme = schemeFor(this);
  const Layout layout = layOut();
  const QRectF bounds(rect());

  QPainterPath shape;
  shape.addRoundedRect(bounds, cornerRadius, cornerRadius);
  painter.fillPath(shape,
                   Palette::toastBg.withOpacity(OverlayStyle::toastFillOpacity).resolved(scheme));
  QLinearGradient sheen(bounds.topLeft(), bounds.bottomLeft());
  sheen.setColorAt(0, OverlayStyle::toastSheen.color());
  sheen.setColorAt(1, OverlayStyle::toastSheen.withOpacity(0).color());
  painter.fillPath(shape, sheen);
  // A stroke straddles its path, so insetting by half its width keeps the edge inside the widget;
  // the radius shrinks equally to stay concentric with the fill.
  const double half = Tokens::Size::hairline / 2;
  QPainterPath edge;
  edge.addRoundedRect(bounds.adjusted(half, half, -half, -half), cornerRadius - half,
                      cornerRadius - half);
  painter.strokePath(edge, QPen(OverlayStyle::toastEdge.color(), Tokens::Size::hairline));

  if (const auto color = iconColor(toast_.tone)) {
    Icon(iconName(toast_.tone), iconSide, iconStroke).paint(painter, layout.icon, color->color());
  }

  const QColor ink = Palette::textOnBrand.resolved(scheme);
  painter.setPen(ink);
  painter.setFont(messageFont());
  const QFontMetricsF metrics(messageFont());
  for (qsizetype i = 0; i < layout.lines.size(); ++i) {
    const double top = layout.text.top() + double(i) * lineHeight();
    // Centres the font's height within the line: with line height 20, font height 16 and ascent
    // 12, the baseline lies 2 + 12 = 14 below the line's top.
    const double baseline = top + (lineHeight() - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(QPointF(layout.text.left(), baseline), layout.lines.at(i));
  }

  if (!layout.button.isEmpty()) {
    QPainterPath pill;
    pill.addRoundedRect(layout.button, buttonRadius, buttonRadius);
    painter.fillPath(pill, OverlayStyle::toastActionFill.color());
    painter.setFont(labelFont());
    painter.setPen(ink);
    painter.drawText(layout.button, Qt::AlignCenter | Qt::TextSingleLine, *toast_.actionLabel);
  }
}

void ToastPill::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    // Pressing another button in the middle of a left click cancels that click.
    press_ = Press::none;
    return;
  }
  const bool onButton = showsButton() && buttonRect().contains(event->position());
  press_ = onButton ? Press::button : Press::pill;
}

void ToastPill::mouseReleaseEvent(QMouseEvent *event) {
  // The press is cleared before any callback runs, so one press acts at most once.
  const Press press = std::exchange(press_, Press::none);
  if (event->button() != Qt::LeftButton) {
    return;
  }
  const QPointF at = event->position();
  // The button is checked again, because setToast() may have removed or moved it since the press.
  if (press == Press::button && showsButton() && buttonRect().contains(at)) {
    if (runAction_) {
      runAction_();
    }
  } else if (press == Press::pill && rect().contains(at.toPoint())) {
    // A press that began on the pill's body dismisses even when released over the button, but does
    // nothing when released outside the pill.
    if (dismiss_) {
      dismiss_();
    }
  }
}

} // namespace vto
