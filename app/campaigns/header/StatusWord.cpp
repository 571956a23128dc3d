/*
 * Shows a campaign's status as a dot followed by its label, in a colour chosen from the status.
 * setStatus stores the value and refreshes both layout and picture, because a new label can change
 * the width. Measuring and painting share the constants and the font below, and must stay in step
 * or the word gets cut off.
 */
#include "campaigns/header/StatusWord.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vto::campaignview {

namespace {

constexpr double statusDot = 7;
constexpr double statusGap = 7;
constexpr double statusTrail = Tokens::Space::s2;

const QFont &statusFont() {
  // Built on first use and then shared by all instances.
  static const QFont font = VtoType::inter(13, QFont::Medium);
  return font;
}

} // namespace

StatusWord::StatusWord(QWidget *parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StatusWord::setStatus(const CampaignStatus &status) {
  if (status_ != status) {
    status_ = status;
    setAccessibleName(status_.label());
    updateGeometry();
    update();
  }
}

ThemedColor StatusWord::ink() const {
  return status_ == CampaignStatus::running ? Palette::success : Palette::textMuted;
}

QSize StatusWord::sizeHint() const {
  const QFontMetricsF fm(statusFont());
  // The label starts at 7 + 7 = 14 pixels, so one 40.3 wide needs 54.3 plus the trailing space,
  // rounded up so that no fraction is lost.
  return QSize(
      int(std::ceil(statusDot + statusGap + fm.horizontalAdvance(status_.label()) + statusTrail)),
      int(std::ceil(fm.height())));
}

void StatusWord::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor color = resolved(ink(), this);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ControlPaint::withAlpha(color, 0.6));
  // Centres the dot vertically: in a height of 17 its top lies at (17 - 7) / 2 = 5.
  painter.drawEllipse(QRectF(0, (height() - statusDot) / 2, statusDot, statusDot));
  painter.setFont(statusFont());
  painter.setPen(color);
  painter.drawText(QRectF(statusDot + statusGap, 0, width(), height()),
                   Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, status_.label());
}

} // namespace vto::campaignview
