/*
 * Shows the model's variable menu as a card of hand-drawn rows instead of one widget per entry.
 * Both model signals lead to refresh(), which copies the filtered names, then resizes and shows or
 * hides the widget. Painting and hit testing work from that copy and from rowRect(), so what is
 * drawn and what is clicked agree. The highlighted entry is not copied: paintEvent() reads it from
 * the model each time.
 */
#include "campaigns/sequence/editor/EmailFieldMenu.h"

#include "campaigns/sequence/editor/EmailFieldsModel.h"
#include "design/controls/ControlPaint.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace vto {

namespace {

constexpr double menuPadding = Tokens::Space::s1;
constexpr double menuRadius = Tokens::Radius::rxl;
constexpr double rowPadX = Tokens::Space::s2_5;
constexpr double rowPadY = Tokens::Space::s1_5;
constexpr double rowRadius = Tokens::Radius::rmd;
constexpr TypeSpec rowType = Tokens::Typography::mono;
// One text line with padding above and below it. rowRect() and sizeHint() both build on this, so
// the rows fill the card exactly.
constexpr double menuRowHeight = rowType.lineHeight + 2 * rowPadY;

// The e-mail editor's own looks, which the design tokens do not name: the faint ring its
// controls wear and the deep shadow of what floats over the body.
constexpr ThemedColor editorRing{hex(0x0F172A, 0.09), hex(0xFFFFFF, 0.11)};
constexpr ShadowSpec floatingShadow{0, 18, 20, {hex(0x000000, 0.40), hex(0x000000, 0.40)}};

} // namespace

EmailFieldMenu::EmailFieldMenu(EmailFieldsModel *model, QWidget *parent)
    : QWidget(parent), model_(model) {
  setFocusPolicy(Qt::NoFocus);
  // Without tracking, move events arrive only while a button is held, and the cursor would not
  // change on plain hovering.
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  ControlPaint::castShadow(this, floatingShadow, [](const QSizeF &) { return menuRadius; });
  if (model_) {
    connect(model_, &EmailFieldsModel::menuChanged, this, &EmailFieldMenu::refresh);
    connect(model_, &EmailFieldsModel::variablesChanged, this, &EmailFieldMenu::refresh);
  }
  refresh();
}

// Runs as well when only the highlighted entry moved: the size then stays the same, and update()
// is what brings the new highlight to the screen.
void EmailFieldMenu::refresh() {
  entries_ = model_ ? model_->filteredVariables() : QStringList();
  // A press made on the old list must not end as a click on the new one, where the same index may
  // hold another name.
  pressed_ = -1;
  resize(sizeHint());
  updateGeometry();
  setVisible(!entries_.isEmpty());
  update();
}

QRectF EmailFieldMenu::rowRect(int index) const {
  return QRectF(menuPadding, menuPadding + index * menuRowHeight, menuWidth - 2 * menuPadding,
                menuRowHeight);
}

// Rounded up, so a fractional row height does not cut off the foot of the card.
QSize EmailFieldMenu::sizeHint() const {
  return QSize(int(menuWidth),
               int(std::ceil(2 * menuPadding + double(entries_.size()) * menuRowHeight)));
}

// Neighbouring rows share an edge and QRectF counts its edges as inside, so a point exactly
// between two rows belongs to the upper one. The padding around the rows gives -1.
int EmailFieldMenu::rowAt(QPointF point) const {
  for (int i = 0; i < entries_.size(); ++i) {
    if (rowRect(i).contains(point)) {
      return i;
    }
  }
  return -1;
}

void EmailFieldMenu::paintEvent(QPaintEvent *) {
  const ColorScheme scheme = schemeFor(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card(rect());
  ControlPaint::fill(painter, card, menuRadius, Palette::surfaceMenu.resolved(scheme));
  // -1 matches no row, so nothing is highlighted once the model or its menu is gone.
  const int pick = model_ && model_->menu() ? model_->menu()->pick : -1;
  const VtoTextStyle name = vtoText(rowType, Palette::textPrimary);
  for (int i = 0; i < entries_.size(); ++i) {
    const QRectF row = rowRect(i);
    if (i == pick) {
      ControlPaint::fill(painter, row, rowRadius, Palette::rowHover.resolved(scheme));
    }
    name.draw(painter, row.adjusted(rowPadX, rowPadY, -rowPadX, -rowPadY), entries_.at(i), scheme,
              Qt::AlignLeft | Qt::AlignVCenter);
  }
  ControlPaint::strokeInside(painter, card, menuRadius, editorRing.resolved(scheme));
}

void EmailFieldMenu::mouseMoveEvent(QMouseEvent *event) {
  if (rowAt(event->position()) >= 0) {
    setCursor(Qt::PointingHandCursor);
  } else {
    unsetCursor();
  }
}

void EmailFieldMenu::mousePressEvent(QMouseEvent *event) {
  // Pressing any other button, or the padding, forgets the row pressed before.
  pressed_ = event->button() == Qt::LeftButton ? rowAt(event->position()) : -1;
}

void EmailFieldMenu::mouseReleaseEvent(QMouseEvent *event) {
  const int row = rowAt(event->position());
  // A click needs press and release on the same row; dragging to another row or off the card
  // before letting go cancels it.
  const bool clicked = event->button() == Qt::LeftButton && row >= 0 && row == pressed_;
  pressed_ = -1;
  if (clicked && model_) {
    model_->pickVariable(entries_.at(row));
  }
}

} // namespace vto
