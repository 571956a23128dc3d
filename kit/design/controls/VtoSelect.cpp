/*
 * Shows a value in a box and hands its menu to a hook that the app provides. A click runs
 * openMenu, which marks the box open and passes on the items, the anchor frame and a callback;
 * that callback is what closes the box again. Hover and open state each drive their own animated
 * value, and paintEvent combines them. The drawing itself is in the static paintBox, which works
 * from its arguments alone.
 */
#include "design/controls/VtoSelect.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace vto {

namespace {

constexpr double selectPadX = Tokens::Space::s3_5;
constexpr double selectGap = Tokens::Space::s2;
constexpr double boxHeight = Tokens::Size::controlMd;
constexpr double selectRadius = Tokens::Radius::rlg;
constexpr double chevronSize = Tokens::Size::iconSm;
constexpr double chevronStroke = 2;

} // namespace

VtoSelect::VtoSelect(const QString &label, const QString &value, const QVariant &items, bool block,
                     QWidget *parent)
    : VtoControl(parent), value_(value), items_(items), block_(block),
      box_(std::make_shared<FrameBox>()) {
  hoverLook_.setOwner(this);
  openLook_.setOwner(this);
  setAccessibleName(label);
  setAccessibleDescription(value_);
  // Hugging its value, it may still give way in a narrow row: the value is cut, and the row's
  // other controls keep their room instead of being drawn over.
  setSizePolicy(block_ ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
  setFixedHeight(int(boxHeight));
  // The frame lives in a shared box that is filled in from outside this class; openMenu and
  // frame() read whatever was reported last.
  reportFrame(this, box_);
  connect(this, &QAbstractButton::clicked, this, &VtoSelect::openMenu);
}

// The value also sets the hinted width and the accessible description, so both are refreshed with
// the repaint. An equal value does nothing.
void VtoSelect::setValue(const QString &value) {
  if (value_ != value) {
    value_ = value;
    setAccessibleDescription(value_);
    updateGeometry();
    update();
  }
}

// Nothing drawn or measured depends on the items, so no repaint is needed; openMenu reads them at
// the next opening.
void VtoSelect::setItems(const QVariant &items) {
  items_ = items;
}

void VtoSelect::openMenu() {
  if (!ControlHooks::showMenu) {
    // No hook shows menus, so nothing would ever close this one either.
    return;
  }
  // Marked open before the hook runs, so a menu that closes during the call still leaves the box
  // closed.
  setOpen(true);
  // The menu may outlive this control. The guarded pointer turns null on deletion, and a late
  // close then does nothing.
  QPointer<VtoSelect> self(this);
  MenuRequest request;
  request.source = this;
  request.items = items_;
  request.anchor = box_->frame;
  request.minWidth = box_->frame.width();
  request.onClose = [self] {
    if (self) {
      self->setOpen(false);
    }
  };
  ControlHooks::showMenu(request);
}

void VtoSelect::setOpen(bool open) {
  if (open_ == open) {
    return;
  }
  open_ = open;
  openLook_.animateTo(open ? 1 : 0, Motion::resolved(Motion::menu(Motion::medium), reduceMotion()));
  update();
}

void VtoSelect::controlStateChanged() {
  hoverLook_.animateTo(isHovered() ? 1 : 0, Motion::resolved(Motion::standard, reduceMotion()));
}

// With a padding of 14, a gap of 8, a chevron of 16 and a value 60.4 wide, this is 28 + 60.4 + 8 +
// 16 = 112.4, rounded up to 113.
QSize VtoSelect::sizeHint() const {
  const double text = QFontMetricsF(VtoType::bodyStrong()).horizontalAdvance(value_);
  return QSize(int(std::ceil(2 * selectPadX + text + selectGap + chevronSize)), int(boxHeight));
}

// Leaves the value out entirely: the paddings, gap and chevron keep their room while the text is
// cut down to nothing.
QSize VtoSelect::minimumSizeHint() const {
  return QSize(int(std::ceil(2 * selectPadX + selectGap + chevronSize)), int(boxHeight));
}

void VtoSelect::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setOpacity(contentOpacity());
  // The stronger of the two looks lights the box, so it stays lit under an open menu after the
  // pointer leaves. Only the open look turns the chevron.
  paintBox(painter, rect(), value_, schemeFor(this),
           std::max(hoverLook_.value(), openLook_.value()), openLook_.value());
}

void VtoSelect::paintBox(QPainter &painter, const QRectF &box, const QString &value,
                         ColorScheme scheme, double lit, double turn) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  ControlPaint::fill(painter, box, selectRadius,
                     ControlPaint::mix(Palette::surfaceCard.resolved(scheme),
                                       Palette::surfaceAlt.resolved(scheme), lit));
  ControlPaint::strokeInside(painter, box, selectRadius,
                             ControlPaint::mix(Palette::borderDefault.resolved(scheme),
                                               Palette::borderStrong.resolved(scheme), lit));

  // The chevron is placed from the right edge first and the text gets what remains: in a box 160
  // wide, with the sizes used for sizeHint's example, the chevron starts at 130 and the text runs
  // from 14 to 122.
  const QRectF chevron(box.right() - selectPadX - chevronSize, box.center().y() - chevronSize / 2,
                       chevronSize, chevronSize);
  const QRectF text(box.left() + selectPadX, box.top(),
                    chevron.left() - selectGap - box.left() - selectPadX, box.height());
  painter.setFont(VtoType::bodyStrong());
  painter.setPen(Palette::textPrimary.resolved(scheme));
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(VtoType::bodyStrong())
                       .elidedText(value, Qt::ElideRight, std::max(0.0, text.width())));

  // The origin moves to the chevron's centre so that it turns in place; the restore below undoes
  // this for callers that go on painting.
  painter.translate(chevron.center());
  painter.rotate(180 * turn);
  ControlPaint::icon(painter, QRectF(-chevronSize / 2, -chevronSize / 2, chevronSize, chevronSize),
                     QStringLiteral("chevron-down"), Palette::textHint.resolved(scheme),
                     chevronStroke);
  painter.restore();
}

} // namespace vto
