/*
 * Paints a fixed 36-pixel square holding an ellipsis icon, with a faint rounded backing added
 * while the open flag is set. The flag is the only state: setOpen changes it and asks for a
 * repaint, and paintEvent reads it.
 */
#include "campaigns/header/MoreFace.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"

#include <QPainter>

namespace vto::campaignview {

namespace {

constexpr int moreSide = 36;
constexpr double moreGlyph = 16;
constexpr double moreRadius = Tokens::Radius::rlg;

} // namespace

MoreFace::MoreFace(QWidget *parent) : QWidget(parent) {
  setFixedSize(moreSide, moreSide);
  // Clicks and hovers go to the widget underneath, as if this one were not there, so no mouse
  // handling here would run.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MoreFace::setOpen(bool open) {
  if (open_ != open) {
    open_ = open;
    update();
  }
}

void MoreFace::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (open_) {
    ControlPaint::fill(painter, rect(), moreRadius,
                       resolved(Palette::textPrimary.withOpacity(0.08), this));
  }
  Icon(QString(Icons::ellipsis), moreGlyph, 2)
      .paint(painter, QRectF(rect()), resolved(Palette::textSecondary, this));
}

} // namespace vto::campaignview
