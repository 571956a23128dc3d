// The Blocklist tab's tables: the columns of the live entries (with the ticks for those who may
// change them) and of the archived ones, the reason badges, and the hovered row's actions.
#include "settings/outreach/BlocklistTab.h"

#include "settings/SettingsChanges.h"

#include "core/AppModel.h"

#include "api/Format.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/TextWidth.h"
#include "design/foundation/VtoType.h"
#include "tables/layouts/SelectBox.h"
#include "tables/layouts/SelectMark.h"
#include "tables/table/VtoTable.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vto {

namespace {

// Describes how blocklist entries look in the two tables and what can be done with a row. The live
// and the archived table share the value and reason columns and add their own around them. The
// live columns also carry the ticks: their cells draw from a copy of picked_, while the header box
// calls back into the tab, so a change of ticks needs the columns built again. Callbacks that
// reach the tab hold it through a QPointer, because they may be called after it has gone.
constexpr double blocklistSkeleton = 0.6;

// Only "domain" is told apart; any other kind reads "Email".
QString blocklistKindText(const BlockEntry &entry) {
  return entry.kind == QLatin1String("domain") ? QStringLiteral("Whole domain")
                                               : QStringLiteral("Email");
}

void blocklistMuted(CellBuilder &cell, const QString &text) {
  cell.text(text, Tokens::Typography::small, Palette::textMuted);
}

// The address or domain in small monospaced type, cut in the middle when it does not fit.
CellCustom blocklistValue(const QString &value) {
  // A copy of the shared type token, so that turning on the monospaced face changes this column
  // alone.
  TypeSpec monoSmall = Tokens::Typography::small;
  monoSmall.mono = true;
  const QFont font = VtoType::font(monoSmall);
  const QFontMetricsF metrics(font);
  // Summed advances, not a shaped line: a table of many pages asks this of every row.
  return CellCustom{QStringLiteral("value\n") + value,
                    QSizeF(std::min(40.0, std::ceil(TextWidth::fitting(font, value))),
                           std::ceil(metrics.height())),
                    [value, font](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
                      // Measured again because the painter outlives this function and holds only
                      // the value and font. The colour is resolved here too, so it follows the
                      // scheme of each paint.
                      const QFontMetricsF metrics(font);
                      painter.setFont(font);
                      painter.setPen(Palette::textPrimary.resolved(scheme));
                      painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                                       metrics.elidedText(value, Qt::ElideMiddle, rect.width()));
                    },
                    true};
}

// The one flexible column in both tables. The others are fixed: 444 in the live table with ticks
// (44, 120, 150 and 130), 400 without them, and 410 in the archived one.
VtoColumn<BlockEntry> blocklistValueColumn() {
  return VtoColumn<BlockEntry>(
      QStringLiteral("value"), QStringLiteral("Email or domain"), ColumnWidth::flex(220),
      ColumnAlign::start, blocklistSkeleton,
      [](CellBuilder &cell, const BlockEntry &entry) { cell.add(blocklistValue(entry.value)); });
}

VtoColumn<BlockEntry> blocklistReasonColumn() {
  return VtoColumn<BlockEntry>(
      QStringLiteral("reason"), QStringLiteral("Why"), ColumnWidth::fixed(150), ColumnAlign::start,
      blocklistSkeleton, [](CellBuilder &cell, const BlockEntry &entry) {
        const auto [text, tone] = BlocklistTab::reasonBadge(entry.reason);
        // The cell's string holds the raw reason and not the badge text, so two unknown reasons
        // stay distinct although both show "Blocked".
        cell.add(badgeCell(QStringLiteral("reason\n") + entry.reason, text, tone, false));
      });
}

} // namespace

// Matches the service's reason strings exactly, case included. A reason not listed falls through
// to a neutral "Blocked", so a new one still gets a badge.
std::pair<QString, BadgeTone> BlocklistTab::reasonBadge(const QString &reason) {
  if (reason == QLatin1String("manual")) {
    return {QStringLiteral("Added by hand"), BadgeTone::neutral};
  }
  if (reason == QLatin1String("unsubscribe")) {
    return {QStringLiteral("Unsubscribed"), BadgeTone::warning};
  }
  if (reason == QLatin1String("bounce")) {
    return {QStringLiteral("Bounced"), BadgeTone::danger};
  }
  if (reason == QLatin1String("complaint")) {
    return {QStringLiteral("Spam complaint"), BadgeTone::danger};
  }
  return {QStringLiteral("Blocked"), BadgeTone::neutral};
}

QList<VtoColumn<BlockEntry>> BlocklistTab::liveColumns() const {
  QList<VtoColumn<BlockEntry>> out;
  // Those who may not change the list get no tick column at all, and their table starts with the
  // value.
  if (mayChange()) {
    // A snapshot, not a view of picked_: cells made from these columns keep showing the old ticks
    // until the columns are made again.
    const QSet<QString> picked = picked_;
    // The header's callbacks change the tab (they toggle ticks and store pickAll_), which this
    // const method could not do through a const pointer.
    QPointer<BlocklistTab> self(const_cast<BlocklistTab *>(this));
    out << VtoColumn<BlockEntry>::withHeader(
        QStringLiteral("pick"), ColumnWidth::fixed(44), ColumnAlign::start, blocklistSkeleton,
        [self](QWidget *parent) -> QWidget * {
          auto *box = new SelectBox(
              self && self->allTicked(),
              [self] {
                if (self) {
                  // The state is worked out at the click and not when the box was made, as ticks
                  // may have changed since.
                  self->togglePickAll(self->allTicked());
                }
              },
              parent);
          box->setAccessibleName(QStringLiteral("Select all entries"));
          if (self) {
            // Keeps the newest header box within the tab's reach. pickAll_ is a QPointer, so it
            // turns null when that box is destroyed.
            self->pickAll_ = box;
          }
          return box;
        },
        [picked](CellBuilder &cell, const BlockEntry &entry) {
          const bool on = picked.contains(entry.id);
          // The string is "pick\n1" or "pick\n0", so it differs between the two states that the
          // painter draws.
          cell.add(
              CellCustom{QStringLiteral("pick\n") + QString::number(on),
                         QSizeF(SelectMark::frame, SelectMark::frame),
                         [on](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
                           SelectMark::paint(painter, rect, on ? 1 : 0, scheme);
                         }});
          // Makes the drawn mark a tick that can be clicked, with pickTarget as the id reported.
          // The label names the entry, so rows can be told apart without seeing them.
          cell.tick(QString::fromLatin1(pickTarget), on, QStringLiteral("Select ") + entry.value);
        });
  }
  out << blocklistValueColumn();
  out << VtoColumn<BlockEntry>(QStringLiteral("kind"), QStringLiteral("Type"),
                               ColumnWidth::fixed(120), ColumnAlign::start, blocklistSkeleton,
                               [](CellBuilder &cell, const BlockEntry &entry) {
                                 blocklistMuted(cell, blocklistKindText(entry));
                               });
  out << blocklistReasonColumn();
  out << VtoColumn<BlockEntry>(QStringLiteral("added"), QStringLiteral("Added"),
                               ColumnWidth::fixed(130), ColumnAlign::start, blocklistSkeleton,
                               [](CellBuilder &cell, const BlockEntry &entry) {
                                 blocklistMuted(cell, Format::dayMonthYear(entry.createdAt));
                               });
  return out;
}

// Static, as it needs neither the ticks nor the member's role: archived rows are changed one at a
// time through rowActions.
QList<VtoColumn<BlockEntry>> BlocklistTab::archivedColumns() {
  QList<VtoColumn<BlockEntry>> out;
  out << blocklistValueColumn();
  out << blocklistReasonColumn();
  out << VtoColumn<BlockEntry>(QStringLiteral("off"), QStringLiteral("Taken off"),
                               ColumnWidth::fixed(130), ColumnAlign::start, blocklistSkeleton,
                               [](CellBuilder &cell, const BlockEntry &entry) {
                                 blocklistMuted(cell, Format::dayMonthYear(entry.archivedAt));
                               });
  // Worked out from the same archivedAt as "Taken off", thirty days on: an entry taken off on 1
  // March shows 31 March.
  out << VtoColumn<BlockEntry>(
      QStringLiteral("gone"), QStringLiteral("Goes for good"), ColumnWidth::fixed(130),
      ColumnAlign::start, blocklistSkeleton, [](CellBuilder &cell, const BlockEntry &entry) {
        blocklistMuted(cell, Format::dayMonthYearAfter30Days(entry.archivedAt));
      });
  return out;
}

// The mode when the actions are built decides which ones a row gets. Each action holds a copy of
// the entry, since a reload may replace the rows before the click.
QWidget *BlocklistTab::rowActions(const BlockEntry &entry) {
  QPointer<BlocklistTab> self(this);
  if (!showArchived_) {
    return SettingsChanges::rowActions(
        {{QStringLiteral("Take ") + entry.value + QStringLiteral(" off the blocklist"),
          Icons::trash, [self, entry] {
            if (self) {
              // A list of one, so takeOff uses its single request and names the entry in the
              // toast.
              self->takeOff({entry});
            }
          }}});
  }
  return SettingsChanges::rowActions(
      {{QStringLiteral("Restore ") + entry.value, Icons::archiveRestore,
        [self, entry] {
          if (self) {
            // Not quiet, so a success is confirmed by a toast, unlike a restore through Undo.
            self->restoreEntries({entry.id}, false);
          }
        }},
       {QStringLiteral("Delete ") + entry.value + QStringLiteral(" for good"), Icons::trash,
        [self, entry] {
          if (self) {
            self->deleteForGood(entry);
          }
        }}});
}

} // namespace vto
