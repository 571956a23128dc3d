/*
 * Paints one list of campaigns as clickable rows under a header, and offers the same rows to
 * assistive technology. The column holds the data and all the row geometry, while a child widget
 * paints from them and tracks the pointer by row index. New data comes in through setRows(), which
 * stores it first and then tells the child and the accessibility object to catch up. A mouse click
 * and an assistive press both end in accessibleRowPress(), which emits the campaign's id. The
 * column never moves a row itself: it changes when its owner calls setRows() again.
 */
#include "inbox/agent/AgentCampaignColumn.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/foundation/AnimatedValue.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/menus/TooltipAnchor.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

constexpr double agentCampaignRowRadius = 8;
// Both fill values multiply the alpha of the surface colour, so a resting row has half the
// strength of a hovered one.
constexpr double agentCampaignRowFill = 0.5;
constexpr double agentCampaignRowHoverFill = 1.0;
constexpr double agentCampaignDisabled = 0.5;
constexpr double agentCampaignNameGap = Tokens::Space::s2;
constexpr Animation agentCampaignArrive{0.24, Motion::easeOut};

constexpr double agentCampaignDotSize = 8;

// The green dot before "Active".
class AgentCampaignDot final : public QWidget {
public:
  AgentCampaignDot() {
    setFixedSize(int(agentCampaignDotSize), int(agentCampaignDotSize));
    // Mouse events pass through the dot to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(resolved(Palette::success, this));
    painter.drawEllipse(QRectF(rect()));
  }
};

// Row height, painting and eliding all take the name's font from here, so a change of style keeps
// the three in step.
VtoTextStyle agentCampaignNameStyle() {
  return vtoText(Tokens::Typography::small, Palette::textPrimary);
}

} // namespace

// The painted rows of a column: only the rows inside the area to repaint are drawn, so a long
// list costs what is on screen. The hovered row shows its tooltip below it.
class AgentCampaignRows final : public QWidget {
public:
  explicit AgentCampaignRows(AgentCampaignColumn *column) : QWidget(column), column_(column) {
    // Without tracking, Qt sends move events only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    arrive_.setOwner(this);
    tip_ = new TooltipAnchor(this);
  }

  // Starts the fade from 0, so the row's first paint does not flash at full strength. Only one id
  // is kept: a second arrival during a fade puts the earlier row at full opacity at once. An id
  // that is not in this column matches no row and changes nothing on screen.
  void arrived(const QString &id) {
    arrivedId_ = id;
    arrive_.jumpTo(0);
    arrive_.animateTo(1, Motion::resolved(agentCampaignArrive, reduceMotion()));
  }

  // Must run after the column has stored its new rows, since everything here is read from them.
  // Gaps lie only between rows: three rows 44 high with a gap of 8 give 3 * 44 + 2 * 8 = 148. Zero
  // rows are handled apart, because count - 1 would otherwise add a negative gap.
  void rowsChanged() {
    const qsizetype count = column_->rows_.size();
    const double height = count == 0 ? 0
                                     : double(count) * column_->rowHeight() +
                                           double(count - 1) * AgentCampaignColumn::rowGap;
    setFixedHeight(int(std::ceil(height)));
    if (hovered_ >= count) {
      hovered_ = -1;
    }
    // The index may now stand for another campaign, so a press begun before the change must not
    // complete as a click on it.
    pressed_ = -1;
    follow();
    update();
  }

  // Divides by the pitch, then tests the row's rectangle, because the pitch includes the gap below
  // the row. With rows 44 high and a gap of 8, y = 48 gives row 0, whose rectangle ends at 44, so
  // the result is -1.
  int rowAt(QPointF point) const {
    const double pitch = column_->rowHeight() + AgentCampaignColumn::rowGap;
    const int row = int(std::floor(point.y() / pitch));
    if (row < 0 || row >= column_->rows_.size() || !column_->rowRect(row).contains(point)) {
      return -1;
    }
    return row;
  }

protected:
  void paintEvent(QPaintEvent *event) override {
    const QList<AgentCampaignColumn::Row> &rows = column_->rows_;
    if (rows.isEmpty()) {
      return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double pitch = column_->rowHeight() + AgentCampaignColumn::rowGap;
    const QRect dirty = event->rect();
    // Row indexes follow from the pitch without a search. At a pitch of 52, a dirty area from y =
    // 60 to 159 gives rows 1 to 3, and a list of three rows cuts that to 1 and 2. QRect::bottom()
    // is the last pixel inside the area, so it needs no correction.
    const int first = std::max(0, int(std::floor(dirty.top() / pitch)));
    const int last = std::min(int(rows.size()) - 1, int(std::floor(dirty.bottom() / pitch)));
    const ColorScheme scheme = schemeFor(this);
    const QColor fill = resolved(Palette::surfaceAlt, this);
    const VtoTextStyle name = agentCampaignNameStyle();
    for (int i = first; i <= last; ++i) {
      const AgentCampaignColumn::Row &row = rows[i];
      double opacity = column_->disabled_ ? agentCampaignDisabled : 1.0;
      if (row.id == arrivedId_) {
        // The two factors multiply: a disabled row halfway through its fade is drawn at 0.5 * 0.5
        // = 0.25.
        opacity *= arrive_.value();
      }
      painter.setOpacity(opacity);
      const QRectF bounds = column_->rowRect(i);
      QColor back = fill;
      const bool hot = i == hovered_ && !column_->disabled_;
      back.setAlphaF(back.alphaF() * (hot ? agentCampaignRowHoverFill : agentCampaignRowFill));
      ControlPaint::fill(painter, bounds, agentCampaignRowRadius, back);
      const QRectF badge = column_->badgeRect(i);
      VtoBadge::paintPlain(painter, badge, row.status, row.tone, this);
      // The name gets what the badge leaves over, and never a negative width in a narrow column.
      // shownName() works out the same room, so the two must change together.
      const QRectF text(bounds.left() + AgentCampaignColumn::rowPadding, bounds.top(),
                        std::max(0.0, badge.left() - agentCampaignNameGap - bounds.left() -
                                          AgentCampaignColumn::rowPadding),
                        bounds.height());
      name.draw(painter, text, row.name, scheme, Qt::AlignLeft | Qt::AlignVCenter);
    }
  }

  void mouseMoveEvent(QMouseEvent *event) override {
    hover(rowAt(event->position()));
    QWidget::mouseMoveEvent(event);
  }

  void leaveEvent(QEvent *event) override {
    hover(-1);
    QWidget::leaveEvent(event);
  }

  void mousePressEvent(QMouseEvent *event) override {
    if (event->button() == Qt::LeftButton && !column_->disabled_) {
      pressed_ = rowAt(event->position());
    }
    QWidget::mousePressEvent(event);
  }

  void mouseReleaseEvent(QMouseEvent *event) override {
    const int row = rowAt(event->position());
    // Cleared on every release, whatever the button, so that no press is left over for a later
    // one.
    const int pressed = std::exchange(pressed_, -1);
    // A click needs press and release on the same row. The test for row >= 0 matters because a
    // press and a release that both miss the rows would compare equal at -1.
    if (event->button() == Qt::LeftButton && row >= 0 && row == pressed && !column_->disabled_) {
      column_->accessibleRowPress(row);
      // The owner may replace the rows during the press, so the old index is not used after it.
      return;
    }
    QWidget::mouseReleaseEvent(event);
  }

  void hideEvent(QHideEvent *event) override {
    hover(-1);
    QWidget::hideEvent(event);
  }

private:
  // The rows changed under a still pointer: the row under it now is the hovered one.
  void follow() {
    if (underMouse()) {
      // Forgetting the old index lets hover() run in full even when the pointer is over the same
      // index, which renews the cursor and the tooltip for the new rows.
      hovered_ = -1;
      hover(rowAt(mapFromGlobal(QCursor::pos())));
    } else {
      hover(-1);
    }
  }

  // All hover changes pass through here, and an unchanged index returns early, so moving within
  // one row does not show the tooltip again. A disabled column still tracks the hovered row but
  // keeps the arrow cursor.
  void hover(int row) {
    if (row == hovered_) {
      return;
    }
    hovered_ = row;
    applyPointer(this, row >= 0 && !column_->disabled_ ? VtoCursor::link : VtoCursor::arrow);
    if (row >= 0) {
      tip_->show(column_->rowTooltip(), column_->rowRect(row), TooltipPlacement::bottom);
    } else {
      tip_->hide();
    }
    update();
  }

  AgentCampaignColumn *column_;
  TooltipAnchor *tip_;
  // Indexes into the column's rows, with -1 for none. They are not ids, so rowsChanged() has to
  // check them after each change.
  int hovered_ = -1;
  int pressed_ = -1;
  QString arrivedId_;
  AnimatedValue arrive_{1};
};

AgentCampaignColumn::AgentCampaignColumn(bool active, QWidget *parent)
    : QWidget(parent), active_(active) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s2));
  auto *header = new QHBoxLayout;
  header->setContentsMargins(0, 0, 0, 0);
  header->setSpacing(int(Tokens::Space::s2));
  if (active_) {
    header->addWidget(new AgentCampaignDot, 0, Qt::AlignVCenter);
  }
  title_ = new TextBlock(active_ ? QStringLiteral("Active") : QStringLiteral("Inactive"),
                         vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary), false,
                         Qt::AlignLeft | Qt::AlignVCenter);
  header->addWidget(title_, 0, Qt::AlignVCenter);
  count_ =
      new TextBlock(QStringLiteral("0"), vtoText(Tokens::Typography::small, Palette::textMuted),
                    false, Qt::AlignLeft | Qt::AlignVCenter);
  header->addWidget(count_, 0, Qt::AlignVCenter);
  header->addStretch(1);
  column->addLayout(header);
  empty_ = new TextBlock(emptyWords(), vtoText(Tokens::Typography::small, Palette::textMuted), true,
                         Qt::AlignLeft | Qt::AlignTop);
  column->addWidget(empty_);
  auto *rows = new AgentCampaignRows(this);
  area_ = rows;
  // Attached before anything names the area: assistive technology keeps the first face it
  // is given for a widget.
  accessibility_ = new RowsAccessibility(this, this);
  accessibility_->attach(area_);
  area_->setAccessibleName(active_ ? QStringLiteral("Active campaigns")
                                   : QStringLiteral("Inactive campaigns"));
  column->addWidget(area_);
  column->addStretch(1);
  // Gives the area its height for zero rows, which matches the "0" and the empty text set above.
  rows->rowsChanged();
}

AgentCampaignColumn::~AgentCampaignColumn() = default;

QString AgentCampaignColumn::emptyWords() const {
  return active_ ? QStringLiteral("No active campaigns. Click one in Inactive to switch the AI on "
                                  "for it.")
                 : QStringLiteral("Every campaign is active.");
}

QString AgentCampaignColumn::rowTooltip() const {
  return active_ ? QStringLiteral("Make inactive") : QStringLiteral("Make active");
}

void AgentCampaignColumn::setRows(QList<Row> rows, bool disabled, const QString &arrived) {
  // The header knows the area only as a QWidget; the constructor makes it an AgentCampaignRows, so
  // the static cast holds.
  auto *area = static_cast<AgentCampaignRows *>(area_);
  // A repeated call with the same data stops here and leaves a press in progress alone. An arrival
  // goes on even with equal rows, since its fade still has to start.
  if (rows_ == rows && disabled_ == disabled && arrived.isEmpty()) {
    return;
  }
  // Compared before the move below, which overwrites the old list.
  const bool countChanged = rows_.size() != rows.size();
  rows_ = std::move(rows);
  disabled_ = disabled;
  if (countChanged || count_->text().isEmpty()) {
    count_->setText(QString::number(rows_.size()));
  }
  empty_->setVisible(rows_.isEmpty());
  if (!arrived.isEmpty()) {
    area->arrived(arrived);
  }
  area->rowsChanged();
  accessibility_->rowsChanged();
}

// One height for all rows is what lets the other methods find a row by arithmetic. The taller of
// name and badge counts: 18 and 20 give 20 + 2 * 12 = 44. Rounding up keeps row heights whole.
double AgentCampaignColumn::rowHeight() const {
  const double line = agentCampaignNameStyle().height();
  const double badge = VtoBadge::plainSize(QStringLiteral("Running")).height();
  return std::ceil(std::max(line, badge) + 2 * rowPadding);
}

QRectF AgentCampaignColumn::rowRect(int row) const {
  const double height = rowHeight();
  return QRectF(0, row * (height + rowGap), area_->width(), height);
}

// Sits against the right padding, centred in height. In a row 300 wide, a badge 60 wide starts at
// 300 - 12 - 60 = 228. A long status is capped at 276 there, and the cap stops at 0 in very narrow
// rows. The row must exist, as it is not checked here.
QRectF AgentCampaignColumn::badgeRect(int row) const {
  const QRectF bounds = rowRect(row);
  const QSizeF size = VtoBadge::plainSize(rows_[row].status);
  const double width = std::min(size.width(), std::max(0.0, bounds.width() - 2 * rowPadding));
  return QRectF(bounds.right() - rowPadding - width, bounds.center().y() - size.height() / 2, width,
                size.height());
}

QString AgentCampaignColumn::shownName(int row) const {
  const QRectF bounds = rowRect(row);
  const double room =
      std::max(0.0, badgeRect(row).left() - agentCampaignNameGap - bounds.left() - rowPadding);
  return QFontMetricsF(agentCampaignNameStyle().font())
      .elidedText(rows_[row].name, Qt::ElideRight, room);
}

int AgentCampaignColumn::accessibleRowCount() const {
  return int(rows_.size());
}

QString AgentCampaignColumn::accessibleRowKey(int row) const {
  return row >= 0 && row < rows_.size() ? rows_[row].id : QString();
}

// Finds the row's present place by campaign id, so a key stays usable when rows are reordered. If
// an id occurred twice, the first would win.
std::optional<int> AgentCampaignColumn::accessibleRowIndex(const QString &key) const {
  for (int i = 0; i < rows_.size(); ++i) {
    if (rows_[i].id == key) {
      return i;
    }
  }
  return std::nullopt;
}

QString AgentCampaignColumn::accessibleRowName(int row) const {
  return row >= 0 && row < rows_.size() ? rows_[row].name : QString();
}

QRect AgentCampaignColumn::accessibleRowRect(int row) const {
  if (row < 0 || row >= rows_.size()) {
    return {};
  }
  const QRect rect = rowRect(row).toAlignedRect();
  // A row that is clipped or scrolled fully out of view reports an empty rectangle; one partly in
  // view reports its whole rectangle.
  return area_->visibleRegion().intersects(rect) ? rect : QRect();
}

// Rows take no keyboard focus of their own, so none is ever reported as focused.
bool AgentCampaignColumn::accessibleRowFocused(int) const {
  return false;
}

std::optional<int> AgentCampaignColumn::accessibleFocusedRow() const {
  return std::nullopt;
}

// Checks the state and range itself, because assistive technology calls it without the mouse
// handler's tests. The emitted id refers to a string inside rows_, so a directly connected slot
// that replaces the rows must not read it afterwards.
void AgentCampaignColumn::accessibleRowPress(int row) {
  if (!disabled_ && row >= 0 && row < rows_.size()) {
    emit pressed(rows_[row].id);
  }
}

std::vector<AccessibleTick> AgentCampaignColumn::accessibleTicks(int) const {
  return {};
}

void AgentCampaignColumn::accessibleTickPress(int, int) {}

} // namespace vto
