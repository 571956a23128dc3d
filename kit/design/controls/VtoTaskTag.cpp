/*
 * Draws a state marker followed by an upper-case label. The state picks the marker and decides
 * whether the repeating animation is wanted, while the label is painted the same way for each
 * state. Measuring and painting share one font and the same upper-casing, and have to stay in step
 * for the hinted width to fit.
 */
#include "design/controls/VtoTaskTag.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/RepeatingAnimation.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr double marker = Tokens::Space::s3_5;
constexpr double tagGap = Tokens::Space::s2;
constexpr double idleStroke = 1.5;
constexpr double idleOpacity = 0.22;
constexpr double doneOpacity = 0.85;
constexpr double tagCheckSize = 9;
constexpr double tagCheckStroke = 3;
constexpr double labelSize = 11;
constexpr double labelTracking = 1.32;
constexpr double labelOpacity = 0.55;

// The label is set in the system face, not the UI font.
const QFont &labelFont() {
  // Built on first use rather than at program start, since the font database needs the application
  // object to exist.
  static const QFont font = [] {
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setPixelSize(int(labelSize));
    f.setWeight(QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, labelTracking);
    f.setCapitalization(QFont::AllUppercase);
    return f;
  }();
  return font;
}

} // namespace

VtoTaskTag::VtoTaskTag(const QString &text, State state, QWidget *parent)
    : QWidget(parent), text_(text), state_(state), spin_(new RepeatingAnimation(this)) {
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  setAccessibleName(text_);
  spin_->setWanted(state_ == State::live);
}

void VtoTaskTag::setText(const QString &text) {
  if (text_ != text) {
    text_ = text;
    setAccessibleName(text_);
    updateGeometry();
    update();
  }
}

// The size does not depend on the state, so a repaint is enough. The animation is wanted only
// while live.
void VtoTaskTag::setState(State state) {
  if (state_ != state) {
    state_ = state;
    spin_->setWanted(state_ == State::live);
    update();
  }
}

QSize VtoTaskTag::sizeHint() const {
  const QFontMetricsF fm(labelFont());
  // Measures the upper-cased text because that is what gets drawn, and it can even have more
  // letters: "ß" becomes "SS".
  return QSize(int(std::ceil(marker + tagGap + fm.horizontalAdvance(text_.toUpper()))),
               int(std::ceil(std::max(marker, fm.height()))));
}

// Keeps the marker and gap but lets the label give way; the height stays that of the full hint.
QSize VtoTaskTag::minimumSizeHint() const {
  return QSize(int(marker + tagGap), sizeHint().height());
}

void VtoTaskTag::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  const QColor ink = Palette::textPrimary.resolved(scheme);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF markerRect(0, (height() - marker) / 2, marker, marker);
  switch (state_) {
  case State::idle: {
    // A pen straddles its path, so the ring is pulled in by half the stroke, 0.75 on each side, to
    // keep its outer edge inside the marker.
    const double half = idleStroke / 2;
    painter.setPen(QPen(ControlPaint::withAlpha(ink, idleOpacity), idleStroke));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(markerRect.adjusted(half, half, -half, -half));
    break;
  }
  case State::live:
    ControlPaint::loadingRing(painter, markerRect.adjusted(1, 1, -1, -1), ink, !spin_->isRunning(),
                              spin_->elapsed());
    break;
  case State::done: {
    painter.setPen(Qt::NoPen);
    painter.setBrush(ControlPaint::withAlpha(ink, doneOpacity));
    painter.drawEllipse(markerRect);
    QRectF check(0, 0, tagCheckSize, tagCheckSize);
    // Centred in the 14-pixel disc, the 9-pixel check has 2.5 free on each side.
    check.moveCenter(markerRect.center());
    ControlPaint::icon(painter, check, QStringLiteral("check"),
                       Palette::surfacePage.resolved(scheme), tagCheckStroke);
    break;
  }
  }
  const double x = marker + tagGap;
  const QRectF textRect(x, 0, width() - x, height());
  painter.setFont(labelFont());
  painter.setPen(ControlPaint::withAlpha(ink, labelOpacity));
  label_.draw(painter, textRect, text_.toUpper(), labelFont(), Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace vto
