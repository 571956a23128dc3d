/*
 * Shows the updater's state as a card with a glyph, a title and a detail line, or as a round badge
 * on the rail. Changes of state and of form both go through follow(), which refreshes the enabled
 * flag, spinner, texts, tooltip and size together. Painting then draws from the same stored state,
 * while a child LoadingRing takes the icon's place during an install. Presence sets the opacity of
 * what this widget paints and leaves its size alone.
 */
#include "shell/sidebar/UpdateBox.h"

#include "design/controls/LoadingRing.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Shadow.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/menus/TooltipModifier.h"

#include <QPainter>
#include <QPainterPath>

namespace vto {

namespace updatebox {

constexpr double insetX = 12;
constexpr double insetY = 10;
constexpr double spacing = 10;
constexpr double glyphSide = 20;
constexpr double iconSide = 16;
constexpr double iconStroke = 1.75;
constexpr double radiusExpanded = 12;
constexpr double lineGap = 1;

ShadowSpec cardShadow() {
  return {0, 3, 10, {hex(0x000000, 0.08), hex(0x000000, 0.35)}};
}

QFontMetricsF titleMetrics() {
  return QFontMetricsF(VtoType::bodyStrong());
}

QFontMetricsF detailMetrics() {
  return QFontMetricsF(VtoType::small());
}

} // namespace updatebox

UpdateBox::UpdateBox(UpdaterState state, bool collapsed, QColor ink, QWidget *parent)
    : VtoControl(parent), state_(std::move(state)), collapsed_(collapsed), ink_(ink) {
  // The ink goes into both halves of the themed colour, so the ring keeps it in either scheme. The
  // ring must exist before follow(), which uses it at once.
  spinner_ =
      new LoadingRing(updatebox::iconSide,
                      ThemedColor{Rgba{ink_.redF(), ink_.greenF(), ink_.blueF(), ink_.alphaF()},
                                  Rgba{ink_.redF(), ink_.greenF(), ink_.blueF(), ink_.alphaF()}},
                      this);
  follow();
}

QString UpdateBox::title(const UpdaterState &state) {
  switch (state.kind) {
  case UpdaterState::Kind::available:
    return QStringLiteral("Update available");
  case UpdaterState::Kind::ready:
    return QStringLiteral("Update ready");
  case UpdaterState::Kind::installing:
    return QStringLiteral("Restarting\u2026");
  case UpdaterState::Kind::idle:
    break;
  }
  return {};
}

QString UpdateBox::detail(const UpdaterState &state) {
  switch (state.kind) {
  case UpdaterState::Kind::available:
    return QStringLiteral("Click to get version ") + state.version;
  case UpdaterState::Kind::ready:
    return QStringLiteral("Restart to install version ") + state.version;
  case UpdaterState::Kind::installing:
    return QStringLiteral("Installing the new version");
  case UpdaterState::Kind::idle:
    break;
  }
  return {};
}

void UpdateBox::setState(UpdaterState state) {
  // An equal state returns early, so repeated reports cost no tooltip, size or repaint work.
  if (state_ == state) {
    return;
  }
  state_ = std::move(state);
  follow();
}

void UpdateBox::setCollapsed(bool collapsed) {
  if (collapsed_ == collapsed) {
    return;
  }
  collapsed_ = collapsed;
  follow();
}

void UpdateBox::follow() {
  const bool installing = state_.kind == UpdaterState::Kind::installing;
  // A disabled widget gets no clicks or keys, so an install under way can't be triggered again
  // from here.
  setEnabled(!installing);
  spinner_->setVisible(installing);
  setAccessibleName(title(state_) + QStringLiteral(". ") + detail(state_));
  vtoTooltip(this, collapsed_ ? title(state_) + QStringLiteral(": ") + detail(state_) : QString(),
             TooltipPlacement::right);
  setFocusRingRadius(collapsed_ ? railSide / 2 : updatebox::radiusExpanded);
  if (collapsed_) {
    setFixedSize(int(railSide), int(railSide));
  } else {
    // The rail form fixes both width and height. Lifting those limits first lets the card widen
    // again, and then only the height is pinned.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setFixedHeight(heightFor(false));
  }
  // Placed after the size changes, since glyphBox() reads the current rect.
  spinner_->setGeometry(glyphBox().toAlignedRect());
  updateGeometry();
  update();
}

void UpdateBox::setPresence(double presence) {
  if (presence_ != presence) {
    presence_ = presence;
    update();
  }
}

int UpdateBox::heightFor(bool collapsed) const {
  if (collapsed) {
    return int(railSide);
  }
  // The taller of glyph and text sets the height: text of 33.5 gives 20 + 33.5, rounded up to 54,
  // while text of 17 yields to the glyph's 20 and gives 40.
  const double text =
      updatebox::titleMetrics().height() + updatebox::lineGap + updatebox::detailMetrics().height();
  return int(std::ceil(2 * updatebox::insetY + std::max(updatebox::glyphSide, text)));
}

QSize UpdateBox::sizeHint() const {
  return collapsed_ ? QSize(int(railSide), int(railSide)) : QSize(220, heightFor(false));
}

QRectF UpdateBox::glyphBox() const {
  const QRectF box = rect();
  if (collapsed_) {
    QRectF glyph(0, 0, updatebox::glyphSide, updatebox::glyphSide);
    glyph.moveCenter(box.center());
    return glyph;
  }
  return QRectF(updatebox::insetX, (box.height() - updatebox::glyphSide) / 2, updatebox::glyphSide,
                updatebox::glyphSide);
}

QColor UpdateBox::fill() const {
  const bool dark = schemeFor(this) == ColorScheme::dark;
  // Hover shows only in the dark scheme, where the card goes from 0.93 to full white; in light it
  // is white already.
  const double level = dark && !isHovered() ? 0.93 : 1.0;
  return QColor::fromRgbF(float(level), float(level), float(level));
}

void UpdateBox::controlStateChanged() {
  // Hover changes the card at once.
  update();
}

void UpdateBox::resizeEvent(QResizeEvent *) {
  // The glyph's place depends on the box's size, so a resize from outside has to move the spinner
  // too; paintEvent() works the place out for itself.
  spinner_->setGeometry(glyphBox().toAlignedRect());
}

void UpdateBox::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(presence_);
  const ColorScheme scheme = schemeFor(this);
  const bool dark = scheme == ColorScheme::dark;
  const QRectF card = rect();
  const double radius = collapsed_ ? railSide / 2 : updatebox::radiusExpanded;
  vtoShadow(painter, card, radius, updatebox::cardShadow(), scheme);
  QPainterPath shape;
  shape.addRoundedRect(card, radius, radius);
  painter.fillPath(shape, fill());
  if (!dark) {
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.08f), 1));
    painter.setBrush(Qt::NoBrush);
    // Half a unit of inset keeps the 1-wide line inside the card, and the radius shrinks by the
    // same half to stay parallel with the edge.
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
  }

  const bool installing = state_.kind == UpdaterState::Kind::installing;
  const QRectF glyph = glyphBox();
  if (!installing) {
    Icon(Icons::download, updatebox::iconSide, updatebox::iconStroke).paint(painter, glyph, ink_);
  }
  if (collapsed_) {
    return;
  }
  // In a card 220 wide this starts at 208; the refresh icon covers 192 to 208 and leaves the text
  // 42 to 182, so 140. While installing, that icon is left out and the text gets 166.
  double right = card.right() - updatebox::insetX;
  if (!installing) {
    const QRectF refresh(right - updatebox::iconSide, (card.height() - updatebox::iconSide) / 2,
                         updatebox::iconSide, updatebox::iconSide);
    QColor faint = ink_;
    // Scales the ink's own alpha on a copy, so a translucent ink stays in proportion and ink_ is
    // untouched.
    faint.setAlphaF(faint.alphaF() * 0.45f);
    Icon(Icons::refresh, updatebox::iconSide, updatebox::iconStroke).paint(painter, refresh, faint);
    right = refresh.left() - updatebox::spacing;
  }
  const double left = glyph.right() + updatebox::spacing;
  const double width = std::max(0.0, right - left);
  const QFontMetricsF titleLine = updatebox::titleMetrics();
  const QFontMetricsF detailLine = updatebox::detailMetrics();
  const double textHeight = titleLine.height() + updatebox::lineGap + detailLine.height();
  const double top = (card.height() - textHeight) / 2;
  painter.setFont(VtoType::bodyStrong());
  painter.setPen(ink_);
  painter.drawText(QRectF(left, top, width, titleLine.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   titleLine.elidedText(title(state_), Qt::ElideRight, width));
  QColor soft = ink_;
  soft.setAlphaF(soft.alphaF() * 0.62f);
  painter.setFont(VtoType::small());
  painter.setPen(soft);
  painter.drawText(
      QRectF(left, top + titleLine.height() + updatebox::lineGap, width, detailLine.height()),
      Qt::AlignLeft | Qt::AlignVCenter,
      detailLine.elidedText(detail(state_), Qt::ElideRight, width));
}

} // namespace vto
