// The Credits tab's "Usage" segment: the credits used this month, the credits left, and the
// ledger as the service sends it.
#include "settings/credits/CreditsFigure.h"
#include "settings/credits/CreditsStyle.h"
#include "settings/credits/CreditsTab.h"
#include "settings/credits/CreditsTabBodies.h"

#include "core/AppModel.h"

#include "api/Format.h"
#include "api/PlatformDate.h"
#include "api/Saturating.h"
#include "design/controls/CardSurface.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoCard.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"
#include "tables/table/TableMetrics.h"
#include "tables/table/VtoTable.h"

#include <QHBoxLayout>
#include <QHash>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace vto {

namespace {

constexpr int creditsUsageSpacing = 16;
constexpr int creditsUsagePadding = 20;
constexpr double creditsUsageHistoryPadding = 24;
constexpr int creditsUsageEmptyPadding = 24;

// The table is built on the first call and shared by later ones, so the returned reference stays
// valid. entryText looks kinds up here and falls back to the raw kind for one that is missing.
const QHash<QString, QString> &creditsUsageKindLabels() {
  static const QHash<QString, QString> labels{
      {QStringLiteral("trial"), QStringLiteral("Free trial")},
      {QStringLiteral("purchase"), QStringLiteral("Bought")},
      {QStringLiteral("spend"), QStringLiteral("Used")},
      {QStringLiteral("refund"), QStringLiteral("Given back")},
      {QStringLiteral("adjust"), QStringLiteral("Changed by Vantoro")},
      {QStringLiteral("expire"), QStringLiteral("Expired")},
  };
  return labels;
}

// The size of an amount, held at the top of the range for the one value without a positive
// twin.
qint64 creditsUsageMagnitude(qint64 amount) {
  // The lowest qint64 has to be caught before the negation below, because negating it overflows,
  // which is undefined behaviour for a signed type.
  if (amount == std::numeric_limits<qint64>::min()) {
    return std::numeric_limits<qint64>::max();
  }
  return amount < 0 ? -amount : amount;
}

// One figure over its label, taking its share of the row.
QWidget *creditsUsageStat(qint64 value, const QString &label, CreditsFigure **figure) {
  auto *block = new QWidget;
  // Both figures of the row expand horizontally, so the spare width goes to them instead of
  // staying empty beside them.
  block->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto *stack = new QVBoxLayout(block);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  auto *number = new CreditsFigure(VtoType::inter(20, QFont::DemiBold), Palette::textPrimary);
  number->setText(Format::num(value));
  // The number is a widget of its own, apart from its label, so a screen reader gets the label as
  // the description of the number.
  number->setAccessibleDescription(label);
  stack->addWidget(number);
  stack->addWidget(new TextBlock(label, vtoText(Tokens::Typography::small, Palette::textMuted),
                                 false, Qt::AlignLeft | Qt::AlignTop));
  // The out pointer is optional: the month's figure is kept so that it can be read back, while the
  // balance passes null.
  if (figure != nullptr) {
    *figure = number;
  }
  return block;
}

} // namespace

// Adds up the "spend" entries from midnight on the first of the month, as the calendar of the
// given zone has it. At 02:00 UTC on 1 March, a zone five hours behind is still in February, so
// the sum there runs from 1 February.
qint64 CreditsTab::usedThisMonth(const QList<CreditEntry> &history, const QDateTime &now,
                                 const QTimeZone &zone) {
  const QDateTime local = now.toTimeZone(zone);
  QDateTime monthStart(QDate(local.date().year(), local.date().month(), 1), QTime(0, 0), zone);
  // An invalid zone, for one, gives no valid start. The bound then becomes now, so entries dated
  // earlier do not count and the comparison below still has a valid date to work with.
  if (!monthStart.isValid()) {
    monthStart = now;
  }
  qint64 used = 0;
  for (const CreditEntry &entry : history) {
    if (entry.kind != QLatin1String("spend")) {
      continue;
    }
    const auto when = PlatformDate::parse(entry.createdAt);
    // An entry whose date does not parse is left out rather than failing the whole sum. The
    // comparison is between instants, so the entry's date may be in another zone than monthStart.
    // There is no upper bound.
    if (when && *when >= monthStart) {
      // The size is added, not the signed amount, so spends of -30 and -12 give 42, and a spend
      // recorded as a positive number would count the same way.
      used = saturatingAdd(used, creditsUsageMagnitude(entry.amount));
    }
  }
  return used;
}

// A note on the entry wins over the label of its kind. Without one, or with an empty one, "refund"
// reads "Given back". The table's "What" column and its row names both come from here, so they
// agree.
QString CreditsTab::entryText(const CreditEntry &entry) {
  if (entry.note && !entry.note->isEmpty()) {
    return *entry.note;
  }
  // The second argument is the default: a kind the table does not know is shown as the service
  // wrote it, not as a blank cell.
  return creditsUsageKindLabels().value(entry.kind, entry.kind);
}

// The sign is written apart from the digits, so a negative amount gets the typographic minus
// instead of a hyphen: 50 and -50 share the same digits and differ in the sign before them.
QString CreditsTab::amountText(qint64 amount) {
  return (amount > 0 ? QStringLiteral("+") : QStringLiteral("\u2212")) +
         Format::num(creditsUsageMagnitude(amount));
}

// The columns appear in the order they are appended. Their cell functions capture nothing and draw
// from the entry alone, so they hold no pointer to the tab that could go stale.
QList<VtoColumn<CreditEntry>> CreditsTab::historyColumns() {
  QList<VtoColumn<CreditEntry>> out;
  out << VtoColumn<CreditEntry>(
      QStringLiteral("date"), QStringLiteral("Date"), ColumnWidth::fixed(140), ColumnAlign::start,
      0.6, [](CellBuilder &cell, const CreditEntry &entry) {
        cell.text(Format::dayMonthYear(entry.createdAt), Palette::textSecondary);
      });
  out << VtoColumn<CreditEntry>(QStringLiteral("what"), QStringLiteral("What"),
                                ColumnWidth::flex(200), ColumnAlign::start, 0.8,
                                [](CellBuilder &cell, const CreditEntry &entry) {
                                  cell.text(entryText(entry), Palette::textPrimary);
                                });
  out << VtoColumn<CreditEntry>(
      QStringLiteral("amount"), QStringLiteral("Credits"), ColumnWidth::fixed(120),
      ColumnAlign::end, 0.4, [](CellBuilder &cell, const CreditEntry &entry) {
        // Additions stand out in the success colour; spends and other reductions stay in the
        // quieter text colour.
        cell.num(amountText(entry.amount),
                 entry.amount > 0 ? Palette::success : Palette::textSecondary);
      });
  out << VtoColumn<CreditEntry>(QStringLiteral("left"), QStringLiteral("Left"),
                                ColumnWidth::fixed(120), ColumnAlign::end, 0.4,
                                [](CellBuilder &cell, const CreditEntry &entry) {
                                  // The running balance is the one the entry carries. It is not
                                  // recomputed from the amounts, so it stays right even where the
                                  // list does not reach back to the first entry.
                                  cell.num(Format::num(entry.balanceAfter), Palette::textSecondary);
                                });
  return out;
}

// Returns the table inside a plain wrapper, which gives the view a height of its own to fix. The
// wrapper owns the table through its layout; the pointer written to the optional `made` is for
// access and must not outlive the wrapper.
QWidget *CreditsTab::historyView(const QList<CreditEntry> &history, Clock &clock,
                                 VtoTable<CreditEntry> **made) {
  auto *table = new VtoTable<CreditEntry>(historyColumns(), nullptr, clock);
  table->setAccessibleName(QStringLiteral("History"));
  table->setRowKey([](const CreditEntry &entry) { return entry.id; });
  table->setRowName([](const CreditEntry &entry) { return entryText(entry); });
  auto *empty = new QWidget;
  auto *emptyLayout = new QVBoxLayout(empty);
  emptyLayout->setContentsMargins(creditsUsageEmptyPadding, creditsUsageEmptyPadding,
                                  creditsUsageEmptyPadding, creditsUsageEmptyPadding);
  emptyLayout->addWidget(new TextBlock(QStringLiteral("Nothing yet."),
                                       vtoText(Tokens::Typography::body, Palette::textMuted), false,
                                       Qt::AlignLeft | Qt::AlignTop));
  table->setEmptyView(empty);
  auto *view = new QWidget;
  auto *layout = new QVBoxLayout(view);
  // Without margins the height fixed below goes to the table in full; a margin here would take
  // room from the rows.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table);
  // With no entries there are no rows to derive a height from, so the table is not made to fill
  // and the view's height is left free for the "Nothing yet." text.
  if (history.isEmpty()) {
    table->setFill(false);
  } else {
    // The room a table that follows its rows takes, with the rows drawn as tiles of one
    // height: a ledger of thousands of entries then builds only the rows in view.
    table->setFill(true);
    // The same constant sets the row height here and the total height below. Changing one alone
    // would leave the last rows cut off or a gap under them.
    table->setRowHeight(TableMetrics::naturalRowHeight);
    // Rounded up because a widget's height is whole pixels: 400.5 becomes 401, where cutting it to
    // 400 would leave the content slightly taller than its view.
    view->setFixedHeight(
        int(std::ceil(TableMetrics::fixedHeight(TableMetrics::naturalRowHeight, history.size()))));
  }
  table->setRows(history);
  if (made != nullptr) {
    *made = table;
  }
  return view;
}

// Builds the segment anew from one set of credits. The fresh UsageBody comes first, since the
// helpers below write their widget pointers into it, and it replaces pointers to an earlier body.
// Those pointers do not own anything; the returned widget does, and the caller has to take it
// over.
QWidget *CreditsTab::makeUsageBody(const Credits &credits) {
  usage_ = std::make_unique<UsageBody>();
  auto *body = new QWidget;
  auto *stack = new QVBoxLayout(body);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(creditsUsageSpacing);

  const Format::Environment env = Format::environment();
  // The environment's clock, when set, decides what "this month" is, and its time zone goes along
  // with it below. This lets the figure be computed for a fixed moment.
  const QDateTime now = env.clock ? env.clock() : QDateTime::currentDateTimeUtc();
  auto *stats = new QWidget;
  vtoCardSurface(stats, CardSurface{CreditsStyle::cardRadius, Palette::surfaceCard,
                                    Palette::borderSubtle, false});
  auto *row = new QHBoxLayout(stats);
  row->setContentsMargins(creditsUsagePadding, creditsUsagePadding, creditsUsagePadding,
                          creditsUsagePadding);
  row->setSpacing(creditsUsageSpacing);
  row->addWidget(creditsUsageStat(usedThisMonth(credits.history, now, env.timeZone),
                                  QStringLiteral("Used this month"), &usage_->used));
  // The balance is the service's own figure, not a sum over the history. Nothing reads this widget
  // back, so no pointer is kept.
  row->addWidget(creditsUsageStat(credits.balance, QStringLiteral("Left"), nullptr));
  stack->addWidget(stats);

  // A tab without a model still gets a working table, on the system clock.
  QWidget *history =
      historyView(credits.history, model_ ? model_->clock() : Clock::system(), &usage_->table);

  stack->addWidget(new VtoCard(QStringLiteral("History"), std::nullopt, true,
                               creditsUsageHistoryPadding, history));
  return body;
}

// Reads the text on screen instead of computing it again, so it tells what was shown when the body
// was made. It is empty before that.
QString CreditsTab::usedThisMonthText() const {
  return usage_ && usage_->used != nullptr ? usage_->used->text() : QString();
}

// Null until makeUsageBody has run, so callers have to check it.
VtoTable<CreditEntry> *CreditsTab::historyTable() const {
  return usage_ ? usage_->table : nullptr;
}

} // namespace vto
