/*
 * Draws a list of inboxes by hand in one widget and turns mouse clicks into tick requests. Every
 * row has the same height, so painting, hit testing and partial repaints all convert between a y
 * position and an index by that height. A click changes nothing here: it emits ticked() with the
 * wanted value, and the drawn tick moves only when the owner calls setTick() or setRows(). Status
 * badges are real widgets kept in stamps_ and rendered into the rows that share them.
 */
#include "campaigns/settings/InboxRows.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/VtoBadge.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "design/foundation/VtoType.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace vto::settingstab {

namespace {

constexpr int todayWidth = 110;
constexpr int rowPad = int(Tokens::Space::s2);
constexpr double boxSide = Tokens::Size::iconSm;
constexpr double boxRadius = Tokens::Radius::rxs;
constexpr double checkSize = Tokens::Size::iconXs;
constexpr double checkStroke = 2.5;
constexpr double offFillOpacity = 0.025;
constexpr double itemGap = Tokens::Space::s3;
constexpr double hintGap = Tokens::Space::s2;
constexpr double disabledOpacity = 0.5;

} // namespace

InboxRows::InboxRows(QWidget *parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // The rows paint no background of their own, so what lies behind them has to be filled in first.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

InboxRows::~InboxRows() {
  // The badges are created without a parent, so Qt would not delete them along with this widget.
  qDeleteAll(stamps_);
}

// The taller of tick box and text line is rounded up to whole pixels before the padding is added,
// so a line of 17.2 counts as 18.
int InboxRows::rowHeight() {
  const double line = std::max(boxSide, QFontMetricsF(VtoType::body()).height());
  return int(std::ceil(line)) + 2 * rowPad;
}

void InboxRows::setRows(QList<Row> rows) {
  rows_ = std::move(rows);
  // A press remembered from the old list could point at a different inbox in the new one.
  pressed_ = -1;
  updateGeometry();
  update();
}

// The index must be that of an existing row; it is not checked here.
void InboxRows::setTick(qsizetype index, bool ticked, bool viaTag) {
  Row &row = rows_[index];
  if (row.ticked != ticked || row.viaTag != viaTag) {
    row.ticked = ticked;
    row.viaTag = viaTag;
    update(rowRect(index));
  }
}

QRect InboxRows::rowRect(qsizetype index) const {
  return QRect(0, int(index) * rowHeight(), width(), rowHeight());
}

QSize InboxRows::sizeHint() const {
  return QSize(400, int(rows_.size()) * rowHeight());
}

QSize InboxRows::minimumSizeHint() const {
  // The width may shrink to nothing because address and name are elided, but the height must hold
  // all the rows.
  return QSize(0, sizeHint().height());
}

qsizetype InboxRows::rowAt(int y) const {
  const qsizetype index = y / rowHeight();
  // Integer division rounds towards zero, so a y of -3 would give row 0; the test on y itself
  // turns it into -1.
  return y >= 0 && index < rows_.size() ? index : -1;
}

VtoBadge *InboxRows::stamp(const Row &row) const {
  const QString key = row.status + u'\n' + QString::number(int(row.tone));
  // A reference to the hash slot: a new key starts as null, and the assignment below stores the
  // badge in the hash itself.
  VtoBadge *&badge = stamps_[key];
  if (badge == nullptr) {
    badge = new VtoBadge(row.status, row.tone, true, false);
    // No layout ever sizes this badge, and paintRow() reads its size to place it.
    badge->resize(badge->sizeHint());
  }
  return badge;
}

void InboxRows::paintEvent(QPaintEvent *event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // With rows 34 high, a repaint starting at y 100 begins at row 2, which covers 68 to 101.
  const int first = std::max(0, event->rect().top() / rowHeight());
  for (qsizetype i = first; i < rows_.size(); ++i) {
    const QRect rect = rowRect(i);
    if (rect.top() > event->rect().bottom()) {
      break;
    }
    paintRow(painter, rows_.at(i), rect);
  }
}

void InboxRows::paintRow(QPainter &painter, const Row &row, const QRect &rect) const {
  const ColorScheme scheme = schemeFor(this);
  // QRect::center() gives whole pixels: a row 35 high at the top has centre 17, and the added half
  // gives its true middle, 17.5.
  const double centre = rect.center().y() + 0.5;
  painter.save();
  if (!isEnabled()) {
    painter.setOpacity(disabledOpacity);
  }
  // The trailing items, right to left: today's count, the badge, the reason, "via tag".
  double right = rect.right() + 1;
  const VtoTextStyle muted = vtoText(Tokens::Typography::small, Palette::textMuted);
  muted.draw(painter, QRectF(right - todayWidth, rect.top(), todayWidth, rect.height()), row.today,
             scheme, Qt::AlignRight | Qt::AlignVCenter);
  // right is the edge where the next item must end. In a row 400 wide the count fills 290 to 400,
  // so the badge ends one gap before 290. The count's fixed width keeps the badges' right edges in
  // line across rows.
  right -= todayWidth + itemGap;
  VtoBadge *badge = stamp(row);
  const QSize badgeSize = badge->size();
  right -= badgeSize.width();
  painter.save();
  painter.translate(right, centre - badgeSize.height() / 2.0);
  // DrawChildren alone leaves out the badge's window background, so the row behind stays visible
  // around it.
  badge->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  painter.restore();
  right -= itemGap;
  const VtoTextStyle caption = vtoText(Tokens::Typography::caption, Palette::warningText);
  if (!row.reason.isEmpty()) {
    const double w = caption.measure(row.reason).width();
    caption.draw(painter, QRectF(right - w, rect.top(), w, rect.height()), row.reason, scheme,
                 Qt::AlignRight | Qt::AlignVCenter);
    right -= w + itemGap;
  }
  if (row.viaTag) {
    const VtoTextStyle hint = vtoText(Tokens::Typography::caption, Palette::textHint);
    const QString via = QStringLiteral("via tag");
    const double w = hint.measure(via).width();
    hint.draw(painter, QRectF(right - w, rect.top(), w, rect.height()), via, scheme,
              Qt::AlignRight | Qt::AlignVCenter);
    right -= w + itemGap;
  }

  // The tick box, greyed while the tick comes from a tag, then the address and name.
  painter.save();
  if (row.viaTag) {
    // setOpacity() replaces the old value, so it is multiplied in: a tag row in a disabled list
    // gets 0.5 * 0.5 = 0.25. It lasts until the inner restore and so covers the address and name
    // too.
    painter.setOpacity(painter.opacity() * disabledOpacity);
  }
  const QRectF box(rect.left(), centre - boxSide / 2, boxSide, boxSide);
  const QColor offFill = Palette::textPrimary.withOpacity(offFillOpacity).resolved(scheme);
  if (row.ticked) {
    ControlPaint::fill(painter, box, boxRadius, Palette::action.resolved(scheme));
    QRectF check(0, 0, checkSize, checkSize);
    check.moveCenter(box.center());
    ControlPaint::icon(painter, check, QString(Icons::check), Palette::textOnBrand.resolved(scheme),
                       checkStroke);
  } else {
    ControlPaint::fill(painter, box, boxRadius, offFill);
    ControlPaint::strokeInside(painter, box, boxRadius, Palette::borderStrong.resolved(scheme));
  }
  double x = box.right() + hintGap;
  const QFontMetricsF bodyMetrics(VtoType::body());
  // The address takes what it needs of the space up to the trailing items and the name gets the
  // rest; in a narrow row both stop at zero rather than going negative.
  const double room = std::max(0.0, right - x);
  const double labelWidth = std::min(bodyMetrics.horizontalAdvance(row.address), room);
  painter.setFont(VtoType::body());
  painter.setPen(Palette::textPrimary.resolved(scheme));
  painter.drawText(QRectF(x, rect.top(), labelWidth + 1, rect.height()),
                   Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   bodyMetrics.elidedText(row.address, Qt::ElideRight, labelWidth));
  if (!row.displayName.isEmpty()) {
    x += labelWidth + hintGap;
    const double hintRoom = std::max(0.0, right - x);
    const QFontMetricsF smallMetrics(VtoType::small());
    painter.setFont(VtoType::small());
    painter.setPen(Palette::textMuted.resolved(scheme));
    painter.drawText(QRectF(x, rect.top(), hintRoom, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     smallMetrics.elidedText(row.displayName, Qt::ElideRight, hintRoom));
  }
  painter.restore();
  painter.restore();
  // Drawn after both restores, so the line keeps full strength in a disabled list.
  hairline(painter, QRectF(rect), Palette::borderSubtle.resolved(scheme), Edge::bottom);
}

void InboxRows::mousePressEvent(QMouseEvent *event) {
  // Any other button clears the remembered row, so its release cannot count as a click.
  pressed_ = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint().y()) : -1;
  event->accept();
}

void InboxRows::mouseReleaseEvent(QMouseEvent *event) {
  const qsizetype index = rowAt(event->position().toPoint().y());
  // Press and release must fall in the same row, at any x: pressing row 2 and letting go over row
  // 3 does nothing.
  const bool click = event->button() == Qt::LeftButton && index >= 0 && index == pressed_;
  pressed_ = -1;
  if (click && !rows_.at(index).viaTag) {
    emit ticked(rows_.at(index).id, !rows_.at(index).ticked);
  }
  event->accept();
}

void InboxRows::changeEvent(QEvent *event) {
  if (event->type() == QEvent::EnabledChange) {
    // paintRow() reads isEnabled() for its opacity, so the change affects all the rows.
    update();
  }
  QWidget::changeEvent(event);
}

} // namespace vto::settingstab
