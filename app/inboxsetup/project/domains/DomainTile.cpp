/*
 * Draws a domain tile and swaps its painted text for live controls while it is hovered. copy_
 * doubles as the hover flag: setHovered creates or deletes the controls, and paintEvent draws the
 * domain only while copy_ is null. Both forms take their position from domainRect, so the text
 * keeps its place across the swap.
 */
#include "inboxsetup/project/domains/DomainTile.h"

#include "inboxsetup/project/fields/CloseGlyph.h"

#include "api/Clock.h"
#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"
#include "overlays/widgets/CopyText.h"

#include <QAbstractButton>
#include <QPainter>

namespace vto {

namespace {

// Kept free at the right edge even at rest, so the text column has the same width with and without
// the remove button.
constexpr double domainTileReserve = 22;
constexpr double domainTileGap = 8;
constexpr double domainTileRestFill = 0.02;
constexpr double domainTileHoverFill = 0.035;

} // namespace

DomainTile::DomainTile(DomainRow row, bool hovered, std::function<void(const QString &)> remove)
    : row_(std::move(row)), remove_(std::move(remove)),
      fill_(hovered ? domainTileHoverFill : domainTileRestFill) {
  fill_.setOwner(this);
  setAccessibleName(row_.domain);
  // fill_ already starts at the matching value, so this call is here to create the controls of a
  // tile built under the pointer; for false it returns at once.
  setHovered(hovered);
}

void DomainTile::setHovered(bool hovered) {
  if (hovered == (copy_ != nullptr)) {
    return;
  }
  fill_.animateTo(hovered ? domainTileHoverFill : domainTileRestFill,
                  Motion::resolved(Motion::standard, reduceMotion()));
  if (hovered) {
    copy_ = new CopyText(row_.domain, Clock::system(), this);
    removeButton_ = closeGlyph(domainTileReserve, QStringLiteral("Remove ") + row_.domain, this);
    applyTooltip(removeButton_, QStringLiteral("Remove"), TooltipPlacement::top);
    QObject::connect(removeButton_, &QAbstractButton::clicked, this, [this] {
      if (remove_) {
        remove_(row_.domain);
      }
    });
    // The new controls need their geometry now, since hovering does not resize the tile.
    place();
    copy_->show();
    removeButton_->show();
  } else {
    delete copy_;
    delete removeButton_;
    copy_ = nullptr;
    removeButton_ = nullptr;
  }
  update();
}

void DomainTile::resizeEvent(QResizeEvent *) {
  place();
}

void DomainTile::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  ControlPaint::fill(painter, rect(), Tokens::Radius::rmd,
                     Palette::textPrimary.withOpacity(fill_.value()).resolved(scheme));
  if (copy_ == nullptr) {
    CopyTextShell::paint(painter, domainRect(), row_.domain, scheme);
  }
  if (row_.lookedUp) {
    const QRectF line(padding, domainRect().bottom() + 1, columnWidth(),
                      Tokens::Typography::caption.lineHeight);
    // An answered lookup without a holder reads "Registrar unknown"; a domain not looked up gets
    // no second line at all.
    const bool known = row_.holder.has_value();
    vtoText(Tokens::Typography::caption, known ? Palette::textMuted : Palette::textHint)
        .draw(painter, line, known ? *row_.holder : QStringLiteral("Registrar unknown"), scheme,
              Qt::AlignLeft | Qt::AlignVCenter);
  }
}

double DomainTile::columnWidth() const {
  // A tile 260 wide leaves 260 - 24 - 22 - 8 = 206; a very narrow one is held at 0.
  return std::max(0.0, width() - 2 * padding - domainTileReserve - domainTileGap);
}

QRectF DomainTile::domainRect() const {
  const double line = Tokens::Typography::body.lineHeight;
  // The one or two lines are centred as a block, with 1 between them.
  const double block = row_.lookedUp ? line + 1 + Tokens::Typography::caption.lineHeight : line;
  return {padding, (height() - block) / 2, columnWidth(), line};
}

void DomainTile::place() {
  if (copy_ != nullptr) {
    const QRect domain = domainRect().toRect();
    // No wider than its text needs, so a short domain does not cover the rest of the column.
    copy_->setGeometry(domain.x(), domain.y(), std::min(domain.width(), copy_->sizeHint().width()),
                       domain.height());
  }
  if (removeButton_ != nullptr) {
    // At width 260 the button starts at 260 - 12 - 22 = 226, which is 8 past the column's end at
    // 218.
    removeButton_->move(int(width() - padding - domainTileReserve),
                        int((height() - domainTileReserve) / 2));
  }
}

} // namespace vto
