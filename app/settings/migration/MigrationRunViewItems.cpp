// The move's inboxes table: every inbox with its move and its sign-in check as badges, the way
// to Accounts where one needs reconnecting, and the room the table takes for its rows.
#include "settings/migration/MigrationRunView.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "design/foundation/Palette.h"
#include "overlays/images/Clipboard.h"
#include "overlays/widgets/CopyText.h"
#include "tables/table/TableMetrics.h"
#include "tables/table/VtoTable.h"

#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

// Height of the copy piece in the address column; its width is worked out per address in
// runViewCopyPiece.
constexpr double runViewCopyHeight = 26;

// Ids that tie a drawn piece to its click: columns() sets them as a cell's target and the handler
// in setupItems compares the hit's id with them, so both sides must use the same constant.
constexpr char runViewCopyTarget[] = "copy";
constexpr char runViewReconnectTarget[] = "reconnect";

// A failed move whose reason asks for a new sign-in.
bool runViewNeedsSignIn(const MigrationRunItem &item) {
  // Static, so the pattern is compiled once and not for each cell built. It matches anywhere in
  // the reason and in either case, so "Please Reconnect this inbox" counts.
  static const QRegularExpression pattern(QStringLiteral("sign-in|reconnect"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::UseUnicodePropertiesOption);
  // The reason is optional, so it is tested before it is read; a failed move without one never
  // asks for a sign-in.
  return item.status == QLatin1String("failed") && item.error &&
         pattern.match(*item.error).hasMatch();
}

struct RunViewBadge {
  QString text;
  BadgeTone tone;
  bool pulse = false;
  std::optional<QString> tooltip;
};

// Any status other than the three named here, an unknown one included, falls through to "Waiting".
RunViewBadge runViewMoveBadge(const MigrationRunItem &item) {
  if (item.status == QLatin1String("copying")) {
    return {QStringLiteral("Copying"), BadgeTone::info, true, std::nullopt};
  }
  if (item.status == QLatin1String("live")) {
    return {QStringLiteral("Live"), BadgeTone::success, false, std::nullopt};
  }
  if (item.status == QLatin1String("failed")) {
    // The tooltip carries the service's reason, or repeats the label when none was given.
    return {QStringLiteral("Couldn\u2019t move"), BadgeTone::danger, false,
            item.error.value_or(QStringLiteral("Couldn\u2019t move"))};
  }
  return {QStringLiteral("Waiting"), BadgeTone::neutral, false, std::nullopt};
}

// Expects a check to be present. An absent one would fall through to the pulsing "Checking" badge,
// which is why the Sign-in column handles that case before calling this.
RunViewBadge runViewCheckBadge(const MigrationRunItem &item) {
  if (item.check == QLatin1String("ok")) {
    return {QStringLiteral("Signed in"), BadgeTone::success, false, std::nullopt};
  }
  if (item.check == QLatin1String("failed")) {
    return {QStringLiteral("Sign-in failed"), BadgeTone::danger, false,
            item.checkError.value_or(QStringLiteral("The sign-in didn\u2019t work"))};
  }
  return {QStringLiteral("Checking"), BadgeTone::info, true, std::nullopt};
}

void runViewAddBadge(CellBuilder &cell, const QString &column, const RunViewBadge &badge) {
  // The id joins column and label, such as "move\nLive", so it differs between the two badge
  // columns and changes when the badge's text does.
  cell.add(badgeCell(column + QLatin1Char('\n') + badge.text, badge.text, badge.tone));
  if (badge.tooltip) {
    cell.tooltip(*badge.tooltip, TooltipPlacement::top);
  }
  if (badge.pulse) {
    cell.animate(badgePulse(badge.tone));
  }
}

void runViewAddReconnect(CellBuilder &cell) {
  cell.text(QStringLiteral("Reconnect"), Tokens::Typography::small, Palette::brand);
  cell.target(QString::fromLatin1(runViewReconnectTarget));
}

// The paint callback holds its own copy of the address because it runs after this function has
// returned. Width and painting both come from CopyTextShell, which keeps the reserved room in step
// with what is drawn.
CellCustom runViewCopyPiece(const QString &address) {
  return CellCustom{QStringLiteral("copy\n") + address,
                    QSizeF(CopyTextShell::naturalWidth(address), runViewCopyHeight),
                    [address](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
                      CopyTextShell::paint(painter, rect, address, scheme);
                    },
                    true};
}

} // namespace

void MigrationRunView::setupItems(QWidget *column) {
  auto *stack = new QVBoxLayout(column);
  stack->setContentsMargins(0, 0, 0, 0);
  itemsHolder_ = new QWidget;
  auto *holder = new QVBoxLayout(itemsHolder_);
  holder->setContentsMargins(0, 0, 0, 0);
  // The columns keep this predicate, so it holds a guarded pointer: once the view is gone it
  // answers true, the same as for a view with no move held, without touching the view.
  QPointer<MigrationRunView> self(this);
  Clock &clock = session_ ? session_->clock() : Clock::system();
  items_ = new VtoTable<MigrationRunItem>(columns([self] { return !self || self->senderSide(); }),
                                          nullptr, clock);
  items_->setAccessibleName(QStringLiteral("Inboxes"));
  items_->setFill(false);
  // Rows are told apart by mailbox id; the address only serves as the spoken or shown name.
  items_->setRowKey([](const MigrationRunItem &item) { return item.mailboxId; });
  items_->setRowName([](const MigrationRunItem &item) { return item.address; });
  // Nothing to say while a move lists no inboxes.
  items_->setEmptyView(new QWidget);
  items_->setOnPieceClick(
      [this](const MigrationRunItem &item, const PieceHit &hit, Qt::KeyboardModifiers) {
        if (hit.id == QLatin1String(runViewCopyTarget)) {
          copyPlainText(item.address);
        } else if (hit.id == QLatin1String(runViewReconnectTarget)) {
          // Both badge columns use this one target, so a failed move and a failed check lead to
          // the same place.
          goToAccounts();
        }
      });
  holder->addWidget(items_);
  stack->addWidget(itemsHolder_);
}

void MigrationRunView::fitItems(qsizetype rows) {
  // The remembered count starts at -1, so the first call takes effect even for 0 rows; later calls
  // with the same count leave the layout alone.
  if (rows == fittedRows_) {
    return;
  }
  fittedRows_ = rows;
  if (rows > 0) {
    // The room a table that follows its rows takes, with the rows drawn as tiles of one
    // height: a move of thousands of inboxes then builds only the rows in view.
    items_->setFill(true);
    items_->setRowHeight(TableMetrics::naturalRowHeight);
    // The height goes on the holder, which the filling table then takes up. Rounding up keeps a
    // fractional height from cutting the last row: 480.2 becomes 481.
    itemsHolder_->setFixedHeight(
        int(std::ceil(TableMetrics::fixedHeight(TableMetrics::naturalRowHeight, rows))));
  } else {
    items_->setFill(false);
    items_->setRowHeight(std::nullopt);
    // setFixedHeight set both the minimum and the maximum, so both have to be released before the
    // holder can follow its content again.
    itemsHolder_->setMinimumHeight(0);
    itemsHolder_->setMaximumHeight(QWIDGETSIZE_MAX);
  }
}

// Takes a predicate instead of a plain bool because the columns are made once, while the side can
// change when a move arrives; it is asked again each time a badge cell is built.
QList<VtoColumn<MigrationRunItem>> MigrationRunView::columns(std::function<bool()> senderSide) {
  QList<VtoColumn<MigrationRunItem>> out;
  out << VtoColumn<MigrationRunItem>(QStringLiteral("address"), QStringLiteral("Inbox"),
                                     ColumnWidth::flex(220), ColumnAlign::start, 0.7,
                                     [](CellBuilder &cell, const MigrationRunItem &item) {
                                       cell.add(runViewCopyPiece(item.address));
                                       cell.target(QString::fromLatin1(runViewCopyTarget));
                                     });
  out << VtoColumn<MigrationRunItem>(
      QStringLiteral("move"), QStringLiteral("Move"), ColumnWidth::fixed(250), ColumnAlign::start,
      0.5, [senderSide](CellBuilder &cell, const MigrationRunItem &item) {
        runViewAddBadge(cell, QStringLiteral("move"), runViewMoveBadge(item));
        // On the sender side the way to Accounts hangs on the failed move's reason. The Sign-in
        // column offers it only on the other side, so a row doesn't show it twice.
        if (senderSide() && runViewNeedsSignIn(item)) {
          runViewAddReconnect(cell);
        }
      });
  out << VtoColumn<MigrationRunItem>(
      QStringLiteral("check"), QStringLiteral("Sign-in"), ColumnWidth::fixed(210),
      ColumnAlign::start, 0.5, [senderSide](CellBuilder &cell, const MigrationRunItem &item) {
        // No check at all is shown as a dash, distinct from one still pending, and the early
        // return keeps the badge code from seeing an empty value.
        if (!item.check) {
          cell.text(QStringLiteral("-"), Tokens::Typography::small, Palette::textMuted);
          return;
        }
        runViewAddBadge(cell, QStringLiteral("check"), runViewCheckBadge(item));
        if (!senderSide() && item.check == QLatin1String("failed")) {
          runViewAddReconnect(cell);
        }
      });
  return out;
}

} // namespace vto
