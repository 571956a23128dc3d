/*
 * Draws the card that shows the summary's campaigns or accounts as a table, with a switch between
 * the two and an export button. The constructor builds both tables once; redraw then fills the
 * open one from the store whenever the tab, the export state or the summary changes. User input
 * goes the other way: a picked tab or an export click is written to the store, and its signal
 * brings the change back through redraw. The column builders read the summary to decide which
 * columns exist, while their cell functions read one row each. A click on a campaign row leaves
 * through the open_ callback.
 */
#include "insights/AnalyticsTables.h"

#include "insights/AnalyticsStore.h"

#include "api/Format.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoButtonStyle.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoSegmented.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/VtoType.h"
#include "models/analytics/AnalyticsSummary.h"
#include "tables/table/TableMetrics.h"
#include "tables/table/VtoTable.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace vto {

namespace {

using CampaignRow = AnalyticsSummary::CampaignRow;
using AccountRow = AnalyticsSummary::AccountRow;

constexpr double analyticsTablesPadding = 24;
constexpr int analyticsTablesHeaderGap = 12;
constexpr int analyticsTablesHeaderTop = 16;
// Used by the row height, the cell's measured size and its painter alike, so the three stay in
// step when it changes.
constexpr double analyticsTablesLineGap = 1;
constexpr double analyticsTablesRowPad = 4;

// A row holds a count over its rate with room above and below; the kit's 36-point row would
// cut it, and the table, sized by its row height, would scroll inside by the difference.
double analyticsTablesRowHeight() {
  // With a body line of 20 and a caption of 16, the lines and their gap take 37, and 4 above and
  // below make 45, which wins over the natural 36. Smaller fonts fall back to the natural height.
  const double twoLines =
      std::ceil(QFontMetricsF(VtoType::body()).height() + analyticsTablesLineGap +
                QFontMetricsF(VtoType::caption()).height());
  return std::max(TableMetrics::naturalRowHeight, twoLines + 2 * analyticsTablesRowPad);
}

// A count over its rate of `total`, or "-" for a count tracking did not keep.
void analyticsRateCell(CellBuilder &cell, std::optional<qint64> count, qint64 total) {
  // Absent means not tracked and shows a dash; a tracked zero goes on and is drawn as a count with
  // its rate.
  if (!count) {
    cell.text(QStringLiteral("-"), Palette::textHint);
    return;
  }
  // Both texts are formatted once here and captured by value, because the painter runs later, when
  // the row and the summary may have been replaced.
  const QString number = Format::num(*count);
  const QString rate = Format::rate(*count, total);
  const QFontMetricsF big(VtoType::body());
  const QFontMetricsF small(VtoType::caption());
  // As wide as the wider of the two lines and rounded up, so that a fractional text width is not
  // cut off.
  const QSizeF size(
      std::ceil(std::max(big.horizontalAdvance(number), small.horizontalAdvance(rate))),
      std::ceil(big.height() + analyticsTablesLineGap + small.height()));
  cell.add(CellCustom{
      QStringLiteral("rate\n") + number + QLatin1Char('\n') + rate, size,
      [number, rate](QPainter &painter, const QRectF &rect, ColorScheme scheme, bool) {
        // Fonts and colours are looked up at paint time, since the colour scheme arrives only with
        // the call. The count takes the top line's height and the rate starts one gap below it:
        // with a line of 20, at 21 from the top.
        const QFontMetricsF bigMetrics(VtoType::body());
        painter.setFont(VtoType::body());
        painter.setPen(Palette::textPrimary.resolved(scheme));
        painter.drawText(QRectF(rect.left(), rect.top(), rect.width(), bigMetrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, number);
        painter.setFont(VtoType::caption());
        painter.setPen(Palette::textMuted.resolved(scheme));
        painter.drawText(QRectF(rect.left(),
                                rect.top() + bigMetrics.height() + analyticsTablesLineGap,
                                rect.width(), rect.height() - bigMetrics.height()),
                         Qt::AlignRight | Qt::AlignTop, rate);
      }});
}

// Only a count above zero takes the signal colour, so a row with no bounces is not painted as a
// problem.
ThemedColor analyticsCountColor(qint64 value, ThemedColor above) {
  return value > 0 ? above : Palette::textPrimary;
}

// Without a summary the full set of columns is built, which is what the constructor and the time
// before the first answer show. Once a summary is there, the opened and clicked columns stay only
// if it tracked them.
QList<VtoColumn<CampaignRow>> analyticsCampaignColumns(const AnalyticsSummary *summary) {
  using C = VtoColumn<CampaignRow>;
  const auto fixed = [](double width) { return ColumnWidth::fixed(width); };
  // Copied out because the value column's function keeps it after this call returns, when the
  // summary may no longer exist.
  const std::optional<double> each = summary ? summary->opportunityValueEach : std::nullopt;
  QList<C> columns{C("name", "Campaign", ColumnWidth::flex(220), ColumnAlign::start, 0.7,
                     [](CellBuilder &cell, const CampaignRow &row) {
                       cell.rowName(row.name);
                       // The badge shows the translated word, while its key is built from the raw
                       // status.
                       const auto [word, tone] = AnalyticsTables::campaignStatusWord(row.status);
                       cell.add(
                           badgeCell(QStringLiteral("status\n") + row.status, word, tone, false));
                     }),
                   C("leads", "Leads", fixed(80), ColumnAlign::end, 0.4,
                     [](CellBuilder &cell, const CampaignRow &row) { cell.num(row.leads); }),
                   C("contacted", "Contacted", fixed(96), ColumnAlign::end, 0.4,
                     [](CellBuilder &cell, const CampaignRow &row) { cell.num(row.contacted); }),
                   C("sent", "Sent", fixed(80), ColumnAlign::end, 0.4,
                     [](CellBuilder &cell, const CampaignRow &row) { cell.num(row.sent); })};
  if (!summary || summary->tracking.opens) {
    columns << C("opens", "Opened", fixed(96), ColumnAlign::end, 0.4,
                 [](CellBuilder &cell, const CampaignRow &row) {
                   // The rate is taken of the leads contacted, not of the messages sent; replies
                   // and clicks use the same base.
                   analyticsRateCell(cell, row.opens, row.contacted);
                 });
  }
  columns << C("replies", "Replied", fixed(96), ColumnAlign::end, 0.4,
               [](CellBuilder &cell, const CampaignRow &row) {
                 analyticsRateCell(cell, row.replies, row.contacted);
               });
  if (!summary || summary->tracking.clicks) {
    columns << C("clicks", "Clicked", fixed(96), ColumnAlign::end, 0.4,
                 [](CellBuilder &cell, const CampaignRow &row) {
                   analyticsRateCell(cell, row.clicks, row.contacted);
                 });
  }
  columns << C("bounces", "Bounced", fixed(90), ColumnAlign::end, 0.4,
               [](CellBuilder &cell, const CampaignRow &row) {
                 cell.num(row.bounces, analyticsCountColor(row.bounces, Palette::danger));
               })
          << C("opportunities", "Opportunities", fixed(112), ColumnAlign::end, 0.4,
               [](CellBuilder &cell, const CampaignRow &row) {
                 cell.num(row.opportunities,
                          analyticsCountColor(row.opportunities, Palette::success));
               })
          << C("value", "Value", fixed(100), ColumnAlign::end, 0.4,
               [each](CellBuilder &cell, const CampaignRow &row) {
                 // The row's own value wins, and the summary's value for each opportunity fills in
                 // where the row has none; valueOf holds that rule.
                 cell.num(Format::money(
                     AnalyticsTables::valueOf(row.opportunities, row.opportunityValue, each)));
               });
  return columns;
}

// Follows the campaign columns in how it treats a missing summary and untracked opens or clicks,
// and ends in interested leads instead of opportunities and value.
QList<VtoColumn<AccountRow>> analyticsAccountColumns(const AnalyticsSummary *summary) {
  using C = VtoColumn<AccountRow>;
  const auto fixed = [](double width) { return ColumnWidth::fixed(width); };
  QList<C> columns{C("address", "Account", ColumnWidth::flex(220), ColumnAlign::start, 0.7,
                     [](CellBuilder &cell, const AccountRow &row) {
                       cell.rowName(row.address);
                       // No badge is added for a missing or unknown health. healthWord gives a
                       // word only when the health is present, so reading it inside this branch is
                       // valid.
                       if (const auto word = AnalyticsTables::healthWord(row.health)) {
                         cell.add(badgeCell(QStringLiteral("health\n") + *row.health, word->first,
                                            word->second, false));
                       }
                     }),
                   C("inbox", "Inbox 7d", fixed(90), ColumnAlign::end, 0.4,
                     [](CellBuilder &cell, const AccountRow &row) {
                       // A missing share shows a dash, whereas a measured 0 is shown as "0%" in
                       // the danger colour.
                       if (!row.inboxPct7d) {
                         cell.text(QStringLiteral("-"), Palette::textHint);
                       } else {
                         // The share turns to the danger colour at 79 and below; 80 is the first
                         // value in the normal colour.
                         cell.num(QString::number(*row.inboxPct7d) + QLatin1Char('%'),
                                  *row.inboxPct7d > 79 ? Palette::textPrimary : Palette::danger);
                       }
                     }),
                   C("contacted", "Contacted", fixed(96), ColumnAlign::end, 0.4,
                     [](CellBuilder &cell, const AccountRow &row) { cell.num(row.contacted); }),
                   C("sent", "Sent", fixed(80), ColumnAlign::end, 0.4,
                     [](CellBuilder &cell, const AccountRow &row) { cell.num(row.sent); })};
  if (!summary || summary->tracking.opens) {
    columns << C("opens", "Opened", fixed(96), ColumnAlign::end, 0.4,
                 [](CellBuilder &cell, const AccountRow &row) {
                   analyticsRateCell(cell, row.opens, row.contacted);
                 });
  }
  columns << C("replies", "Replied", fixed(96), ColumnAlign::end, 0.4,
               [](CellBuilder &cell, const AccountRow &row) {
                 analyticsRateCell(cell, row.replies, row.contacted);
               });
  if (!summary || summary->tracking.clicks) {
    columns << C("clicks", "Clicked", fixed(96), ColumnAlign::end, 0.4,
                 [](CellBuilder &cell, const AccountRow &row) {
                   analyticsRateCell(cell, row.clicks, row.contacted);
                 });
  }
  columns << C("bounces", "Bounced", fixed(96), ColumnAlign::end, 0.4,
               [](CellBuilder &cell, const AccountRow &row) {
                 cell.num(row.bounces, analyticsCountColor(row.bounces, Palette::danger));
               })
          << C("interested", "Interested", fixed(96), ColumnAlign::end, 0.4,
               [](CellBuilder &cell, const AccountRow &row) {
                 cell.num(row.interested, analyticsCountColor(row.interested, Palette::success));
               });
  return columns;
}

} // namespace

// Lays out the header and both tables without data, connects the store and leaves the content to
// the closing redraw. With a null store that redraw returns at once and the empty layout remains.
AnalyticsTables::AnalyticsTables(AnalyticsStore *store, AppModel *model, OpenCampaign open,
                                 QWidget *parent)
    : QWidget(parent), store_(store), model_(model), open_(std::move(open)) {
  auto *body = new QWidget;
  auto *column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto *header = new QWidget;
  auto *row = new QHBoxLayout(header);
  row->setContentsMargins(int(analyticsTablesPadding), analyticsTablesHeaderTop,
                          int(analyticsTablesPadding), analyticsTablesHeaderTop);
  row->setSpacing(analyticsTablesHeaderGap);
  // Starts without items, because their counts come from the summary; redraw supplies them.
  tabs_ = new VtoSegmented({}, QVariant(AnalyticsStore::rawValue(AnalyticsStore::Tab::campaigns)));
  connect(tabs_, &VtoSegmented::selectionChanged, this, [this](const QVariant &picked) {
    if (store_) {
      // Any value other than the accounts word selects campaigns. setTab ignores a tab that is
      // already open, so a selection set by redraw cannot start a loop through tabChanged.
      store_->setTab(picked.toString() == AnalyticsStore::rawValue(AnalyticsStore::Tab::accounts)
                         ? AnalyticsStore::Tab::accounts
                         : AnalyticsStore::Tab::campaigns);
    }
  });
  row->addWidget(tabs_, 0, Qt::AlignVCenter);
  row->addStretch();
  export_ = new VtoButton(QStringLiteral("Export CSV"), QString(Icons::download),
                          ButtonVariant::secondary, ButtonSize::sm);
  connect(export_, &VtoButton::clicked, this, [this] {
    if (store_) {
      store_->startExport(model_);
    }
  });
  row->addWidget(export_, 0, Qt::AlignVCenter);
  column->addWidget(header);

  // Built with no summary, so all columns are there at first; redraw replaces them when this table
  // is open.
  auto *campaigns = new VtoTable<CampaignRow>(analyticsCampaignColumns(nullptr));
  campaigns->setRowKey([](const CampaignRow &r) { return r.id; });
  campaigns->setRowName([](const CampaignRow &r) { return r.name; });
  campaigns->setEmptyView(
      new VtoEmptyState(QString(Icons::campaigns), QStringLiteral("No campaigns in this range"),
                        QStringLiteral("Figures appear once a campaign has sent in these dates.")));
  // As tall as their rows: the page scrolls, not the table.
  campaigns->setFill(false);
  campaigns->setRowHeight(analyticsTablesRowHeight());
  // redraw casts this member back to a table of CampaignRow, so the row type has to be the same in
  // both places. The accounts table follows the same rule.
  campaigns_ = campaigns;
  auto *accounts = new VtoTable<AccountRow>(analyticsAccountColumns(nullptr));
  accounts->setRowKey([](const AccountRow &r) { return r.id; });
  accounts->setRowName([](const AccountRow &r) { return r.address; });
  accounts->setEmptyView(new VtoEmptyState(
      QString(Icons::accounts), QStringLiteral("No accounts in this range"),
      QStringLiteral("Figures by inbox appear once one has sent in these dates.")));
  accounts->setFill(false);
  accounts->setRowHeight(analyticsTablesRowHeight());
  accounts_ = accounts;
  column->addWidget(campaigns);
  column->addWidget(accounts);

  card_ =
      new VtoCard(QStringLiteral("Campaigns"), std::nullopt, true, analyticsTablesPadding, body);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(card_);
  if (store_) {
    // Only these three changes are listened to: a new range or filter reaches the tables through
    // the summary's state, not through its own signal.
    connect(store_, &AnalyticsStore::tabChanged, this, &AnalyticsTables::redraw);
    connect(store_, &AnalyticsStore::exportingChanged, this, &AnalyticsTables::redraw);
    connect(&store_->summary(), &ResourceBase::stateChanged, this, &AnalyticsTables::redraw);
  }
  // The signals report later changes only, so what the store already holds has to be drawn here.
  redraw();
}

AnalyticsTables::~AnalyticsTables() = default;

VtoTableBase *AnalyticsTables::campaignsTable() const {
  return static_cast<VtoTableBase *>(campaigns_);
}

VtoTableBase *AnalyticsTables::accountsTable() const {
  return static_cast<VtoTableBase *>(accounts_);
}

// Rebuilds everything shown from the store and keeps no state between calls, so it can run after
// any change and in any order.
void AnalyticsTables::redraw() {
  if (store_.isNull()) {
    return;
  }
  const AnalyticsSummary *summary = store_->summary().value();
  const bool loading = store_->summary().isLoading();
  const bool accountsOpen = store_->tab() == AnalyticsStore::Tab::accounts;
  card_->setTitle(accountsOpen ? QStringLiteral("Accounts") : QStringLiteral("Campaigns"));
  card_->setDescription(
      accountsOpen
          ? QStringLiteral("Every inbox that sent in the range.")
          : QStringLiteral("Every campaign that sent in the range. Click one for its own stats."));

  // Until a summary is held the counts are left out, so the switch does not claim zero campaigns.
  // Both counts are given whichever tab is open.
  tabs_->setItems(
      {SegmentItem(AnalyticsStore::rawValue(AnalyticsStore::Tab::campaigns),
                   QStringLiteral("Campaigns"),
                   summary ? std::optional<qint64>(summary->campaigns.size()) : std::nullopt),
       SegmentItem(AnalyticsStore::rawValue(AnalyticsStore::Tab::accounts),
                   QStringLiteral("Accounts"),
                   summary ? std::optional<qint64>(summary->accounts.size()) : std::nullopt)});
  // Set after the items, since the selection refers to one of them by value.
  tabs_->setSelection(AnalyticsStore::rawValue(store_->tab()));
  export_->setLoading(store_->exporting());
  // Follows exportCSV's own condition, a held summary, so the button stays usable during a reload
  // that still has figures.
  export_->setEnabled(summary != nullptr);

  auto *campaigns = static_cast<VtoTable<CampaignRow> *>(campaigns_);
  auto *accounts = static_cast<VtoTable<AccountRow> *>(accounts_);
  campaigns->setVisible(!accountsOpen);
  accounts->setVisible(accountsOpen);
  // Only the open table is given the rows: laying out hundreds of rows of the hidden one
  // would cost the page's first frame as much again. The other gets them when it opens.
  if (accountsOpen) {
    // Columns are built anew each time because the next summary may track different things. The
    // rows are given as a copy, and a missing summary is passed as no rows at all, which is
    // distinct from an empty list.
    accounts->setColumns(analyticsAccountColumns(summary));
    accounts->setLoading(loading);
    accounts->setRows(summary ? std::optional(summary->accounts) : std::nullopt);
  } else {
    campaigns->setColumns(analyticsCampaignColumns(summary));
    campaigns->setLoading(loading);
    campaigns->setRows(summary ? std::optional(summary->campaigns) : std::nullopt);
  }
  // Sample figures are no campaign of the workspace's: their rows open nothing.
  if (summary && summary->sample.value_or(false)) {
    // The empty handler also removes one set by an earlier redraw, when real figures were shown.
    campaigns->setOnRowClick({});
  } else {
    // The handler stays with the table after this call, so it holds a guarded pointer and checks
    // it on each click.
    QPointer<AnalyticsTables> self(this);
    campaigns->setOnRowClick([self](const CampaignRow &row) {
      if (self) {
        self->openCampaign(row.id);
      }
    });
  }
}

void AnalyticsTables::openCampaign(const QString &id) {
  // The callback is optional; without one a click on a row has no effect.
  if (open_) {
    open_(id);
  }
}

// Matches the service's words exactly, including case. A status outside the four known ones still
// gets a neutral badge, with its own text made presentable.
std::pair<QString, BadgeTone> AnalyticsTables::campaignStatusWord(const QString &status) {
  if (status == QLatin1String("running")) {
    return {QStringLiteral("Active"), BadgeTone::success};
  }
  if (status == QLatin1String("paused")) {
    return {QStringLiteral("Paused"), BadgeTone::warning};
  }
  if (status == QLatin1String("completed")) {
    return {QStringLiteral("Completed"), BadgeTone::info};
  }
  if (status == QLatin1String("draft")) {
    return {QStringLiteral("Draft"), BadgeTone::neutral};
  }
  // Each word capitalised: its first letter upper, the rest lower.
  QString word;
  // True at the beginning and after each character that is neither letter nor digit. "not_started"
  // becomes "Not_Started": the underscore is kept and makes the next letter upper case.
  bool start = true;
  for (const QChar c : status) {
    word += start ? c.toUpper() : c.toLower();
    start = !c.isLetterOrNumber();
  }
  return {word, BadgeTone::neutral};
}

// Two spellings lead to the same word for watch and for at risk. Unlike campaignStatusWord, an
// unknown word gives nothing here, so the account row goes without a badge.
std::optional<std::pair<QString, BadgeTone>>
AnalyticsTables::healthWord(const std::optional<QString> &health) {
  if (!health) {
    return std::nullopt;
  }
  if (*health == QLatin1String("healthy")) {
    return std::pair{QStringLiteral("Healthy"), BadgeTone::success};
  }
  if (*health == QLatin1String("watch") || *health == QLatin1String("warning")) {
    return std::pair{QStringLiteral("Watch"), BadgeTone::warning};
  }
  if (*health == QLatin1String("at_risk") || *health == QLatin1String("error")) {
    return std::pair{QStringLiteral("At risk"), BadgeTone::danger};
  }
  if (*health == QLatin1String("off")) {
    return std::pair{QStringLiteral("Off"), BadgeTone::neutral};
  }
  return std::nullopt;
}

// A value that is present wins even when it is 0. Without one, 3 opportunities at 50 each give
// 150, and with no value for each the result is 0.
double AnalyticsTables::valueOf(qint64 opportunities, std::optional<double> value,
                                std::optional<double> each) {
  return value ? *value : double(opportunities) * each.value_or(0);
}

} // namespace vto
