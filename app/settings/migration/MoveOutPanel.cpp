/*
 * Stacks what a migration preview says as rows in one column and draws the rounded box behind
 * them. The column holds whatever the owner puts in it: addDetails() appends the rows of a
 * preview, and clear() must empty the column before another set goes in. The entrance hangs on a
 * single animated number, shownness_, which appear() restarts from 0 and place() turns into
 * opacity and a top margin. Painting calls place() first, so the pieces follow that number with
 * each repaint.
 */
#include "settings/migration/MoveOutPanel.h"

#include "settings/migration/MigrationViews.h"

#include "api/Clock.h"
#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/foundation/AnimatedValue.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "overlays/widgets/CopyText.h"
#include "tables/layouts/FlowRow.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

constexpr int moveOutPanelRowGap = 16;
constexpr int moveOutPanelSmallGap = 8;
constexpr int moveOutPanelBlockerGap = 4;
constexpr double moveOutPanelIconSize = 14;
constexpr double moveOutPanelIconStroke = 1.75;
constexpr double moveOutPanelRadius = 10;
constexpr double moveOutPanelFill = 0.02;
constexpr double moveOutPanelRise = 4;

VtoTextStyle moveOutPanelSmall(ThemedColor color) {
  return vtoText(Tokens::Typography::small, color);
}

// "and 3 more inboxes".
QString moveOutPanelMoreText(qint64 more) {
  return QStringLiteral("and ") + Format::num(more) +
         (more == 1 ? QStringLiteral(" more inbox") : QStringLiteral(" more inboxes"));
}

// A missing room reads as 0 here, but addDetails() asks for this text only when a room is given
// and smaller than what could move. With a room of 1 it says "has room for 1 more inbox"; 0 takes
// the plural.
QString moveOutPanelRoomText(const MigrationPreview &preview) {
  const qint64 room = preview.room.value_or(0);
  return preview.target.name + QStringLiteral(" has room for ") + Format::num(room) +
         (room == 1 ? QStringLiteral(" more inbox") : QStringLiteral(" more inboxes")) +
         QStringLiteral(". The rest wait until its owner makes room.");
}

// Leaves the number out, because the stat gets the count as a separate argument.
QString moveOutPanelSlotsLabel(qint64 room) {
  return room == 1 ? QStringLiteral("free slot there") : QStringLiteral("free slots there");
}

// The holder starts without a parent; adding it to the panel's column gives it one, and with it an
// owner. The children become the holder's, so clear() removes a whole row by deleting the holder.
QWidget *moveOutPanelFlowRow(const QList<QWidget *> &children) {
  auto *holder = new QWidget;
  auto *flow = new FlowRow(moveOutPanelSmallGap, holder);
  flow->setContentsMargins(0, 0, 0, 0);
  for (QWidget *child : children) {
    flow->addWidget(child);
  }
  return holder;
}

// One sample address on a soft capsule.
class MoveOutSampleChip final : public QWidget {
public:
  explicit MoveOutSampleChip(QString address, QWidget *parent = nullptr)
      : QWidget(parent), address_(std::move(address)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }

  QSize sizeHint() const override {
    const QSizeF text = style().measure(address_);
    // Rounded up, so that a text 80.2 wide gets its 81 and the last letter is not cut.
    return QSize(int(std::ceil(text.width() + 2 * Tokens::Space::s2)),
                 int(std::ceil(text.height() + 2 * Tokens::Space::s1)));
  }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = schemeFor(this);
    QPainterPath capsule;
    // A radius of half the height makes both ends full half circles at whatever height the text
    // needs.
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.fillPath(capsule, Palette::neutralSoft.resolved(scheme));
    style().draw(painter, QRectF(rect()).adjusted(Tokens::Space::s2, 0, -Tokens::Space::s2, 0),
                 address_, scheme, Qt::AlignCenter);
  }

private:
  // Measuring and painting share this style; if they differed, the text would no longer fit the
  // size the chip asked for.
  static VtoTextStyle style() {
    return vtoText(Tokens::Typography::caption, Palette::textSecondary);
  }
  QString address_;
};

} // namespace

// Starts fully shown, so a panel on which appear() is not called is visible at its resting place.
MoveOutPanel::MoveOutPanel(QWidget *parent) : QWidget(parent) {
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(int(Tokens::Space::s4), int(Tokens::Space::s4),
                              int(Tokens::Space::s4), int(Tokens::Space::s4));
  column_->setSpacing(moveOutPanelRowGap);
  fade_ = new QGraphicsOpacityEffect(this);
  fade_->setOpacity(1);
  setGraphicsEffect(fade_);
  shownness_.setOwner(this);
  shownness_.jumpTo(1);
}

// Pieces must sit in the column as widgets: for a nested layout, only the layout item would be
// deleted here and its widgets would stay on the panel. Each widget is hidden and detached at
// once, so it takes no more part in the panel, while its deletion waits for the event loop; that
// lets a piece whose own signal led here return first.
void MoveOutPanel::clear() {
  while (QLayoutItem *item = column_->takeAt(0)) {
    if (QWidget *widget = item->widget()) {
      widget->hide();
      widget->setParent(nullptr);
      widget->deleteLater();
    }
    delete item;
  }
  shown.reset();
}

// place() runs right away so that the pieces are already see-through and lowered before the first
// paint, rather than flashing at full strength. With reduced motion set, Motion::resolved()
// decides what is left of the animation.
void MoveOutPanel::appear() {
  shownness_.jumpTo(0);
  shownness_.animateTo(1, Motion::resolved(motion, ThemeEnvironment::shared().reduceMotion()));
  place();
}

// Only appends: it neither empties the column nor sets `shown`, which are the caller's to do. The
// button comes back unconnected, so the caller also has to attach its click.
VtoButton *MoveOutPanel::addDetails(const MigrationPreview &preview, Clock &clock, bool asking) {
  QList<QWidget *> stats{
      new MigrationStat(preview.movable, QStringLiteral("will move"), BadgeTone::success)};
  if (!preview.blockers.isEmpty()) {
    stats << new MigrationStat(preview.blockers.size(), QStringLiteral("can’t move yet"),
                               BadgeTone::warning);
  }
  // A room of 0 still gets its stat; the stat is left out when the preview names no room at all.
  if (preview.room) {
    stats << new MigrationStat(*preview.room, moveOutPanelSlotsLabel(*preview.room),
                               BadgeTone::neutral);
  }
  column_->addWidget(moveOutPanelFlowRow(stats));

  if (!preview.sample.isEmpty()) {
    QList<QWidget *> chips;
    for (const QString &address : preview.sample) {
      chips << new MoveOutSampleChip(address);
    }
    // The sample may be just a part of what moves: 12 movable with 5 sample addresses adds "and 7
    // more inboxes". When the sample covers them all, the difference is 0 and no text follows the
    // chips.
    const qint64 more = preview.movable - preview.sample.size();
    if (more >= 1) {
      chips << new TextBlock(moveOutPanelMoreText(more), moveOutPanelSmall(Palette::textMuted),
                             false, Qt::AlignLeft | Qt::AlignVCenter);
    }
    column_->addWidget(moveOutPanelFlowRow(chips));
  } else {
    // With no sample to show, the total tells apart a choice that has inboxes from one that
    // matched none.
    column_->addWidget(new TextBlock(
        preview.total != 0 ? QStringLiteral("Nothing can move yet.")
                           : QStringLiteral("No live inboxes have this tag."),
        moveOutPanelSmall(Palette::textMuted), true, Qt::AlignLeft | Qt::AlignVCenter));
  }

  if (!preview.blockers.isEmpty()) {
    // Header and lines are wrapped in one widget, rather than added as a layout, so that clear()
    // can take them away as a single piece.
    auto *blockers = new QWidget;
    auto *list = new QVBoxLayout(blockers);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(moveOutPanelBlockerGap);
    auto *header = new QHBoxLayout;
    header->setSpacing(moveOutPanelSmallGap);
    header->addWidget(new MigrationIcon(QString(Icons::alert), moveOutPanelIconSize,
                                        moveOutPanelIconStroke, Palette::warning));
    header->addWidget(
        new TextBlock(inboxCountText(preview.blockers.size()) + QStringLiteral(" can’t move yet"),
                      vtoText(Tokens::Typography::bodyStrong, Palette::textPrimary), false,
                      Qt::AlignLeft | Qt::AlignVCenter));
    header->addStretch();
    list->addLayout(header);
    for (const MigrationPreview::Blocker &blocker : preview.blockers) {
      auto *line = new QHBoxLayout;
      line->setSpacing(moveOutPanelSmallGap);
      line->addWidget(new CopyText(blocker.address, clock));
      // The stretch gives the reason all the width the address leaves, which keeps the address at
      // the left edge.
      line->addWidget(new TextBlock(blocker.reason, moveOutPanelSmall(Palette::textMuted), false,
                                    Qt::AlignLeft | Qt::AlignVCenter),
                      1);
      list->addLayout(line);
    }
    column_->addWidget(blockers);
  }

  // Equal numbers need no warning: room 5 for 5 movable shows nothing, room 3 for 5 shows the
  // banner. The button below still names all 5, since the banner says the rest wait.
  if (preview.room && *preview.room < preview.movable) {
    column_->addWidget(new VtoBanner(VtoBanner::Tone::warning, moveOutPanelRoomText(preview)));
  }

  if (preview.movable > 0) {
    auto *button =
        new VtoButton(QStringLiteral("Move ") + inboxCountText(preview.movable),
                      QString(Icons::arrowRight), ButtonVariant::primary, ButtonSize::md, asking);
    button->setObjectName(QStringLiteral("move"));
    column_->addWidget(button, 0, Qt::AlignRight);
    return button;
  }
  return nullptr;
}

// The background goes through the same opacity effect as the pieces, so box and content fade
// together.
void MoveOutPanel::paintEvent(QPaintEvent *) {
  place();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  // Half a point inward on each side keeps the 1-point outline wholly inside the widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  path.addRoundedRect(box, moveOutPanelRadius, moveOutPanelRadius);
  painter.fillPath(path, Palette::textPrimary.withOpacity(moveOutPanelFill).resolved(scheme));
  painter.setPen(QPen(Palette::borderSubtle.resolved(scheme), 1));
  painter.drawPath(path);
}

// At 0 the top margin is 4 more than at rest, at 0.5 it is 2 more, and at 1 it is the plain
// padding. The bottom margin stays the same throughout. Because this runs inside painting, the
// margins are touched only when the rounded value differs; otherwise each repaint could ask for
// another layout pass.
void MoveOutPanel::place() {
  const double value = shownness_.value();
  fade_->setOpacity(value);
  const int top = int(Tokens::Space::s4 + std::round((1 - value) * moveOutPanelRise));
  if (column_->contentsMargins().top() != top) {
    column_->setContentsMargins(int(Tokens::Space::s4), top, int(Tokens::Space::s4),
                                int(Tokens::Space::s4));
  }
}

} // namespace vto
