/*
 * Draws the analytics page from AnalyticsStore and sends the user's choices back to it. The
 * constructor builds the widgets once; after that the store's signals lead to redraw(), which
 * reads the state afresh and sets what is visible and what each control shows. Controls do not
 * change the page directly: a pick calls a setter on the store, and the page follows when the
 * store signals the change. The column layout must exist before setupFilters() and setupBody(),
 * which add to it through layout(), and the widgets must exist before the first redraw(). Loading
 * starts when the page is shown, not when it is built.
 */
#include "insights/AnalyticsPage.h"

#include "insights/AnalyticsStore.h"
#include "insights/InsightsDimmer.h"
#include "insights/InsightsFirstLoad.h"

#include "core/AppModel.h"

#include "api/Format.h"
#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoButtonStyle.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoDateField.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoSegmented.h"
#include "design/controls/VtoSelect.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/VtoType.h"
#include "models/analytics/AnalyticsSummary.h"
#include "overlays/host/VtoMenuItem.h"
#include "overlays/widgets/KpiCard.h"
#include "overlays/widgets/MetricsChart.h"
#include "overlays/widgets/TileGrid.h"
#include "tables/layouts/FlowRow.h"
#include "tables/table/VtoTable.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vto {

namespace {

constexpr int analyticsRangeWidth = 180;
constexpr int analyticsCampaignWidth = 220;
constexpr int analyticsInboxWidth = 240;
constexpr int analyticsTagWidth = 180;
constexpr int analyticsFilterSpacing = 12;
// Tied to the medium control size so that the date line, the clear button's line and the range
// text are as tall as one another.
constexpr int analyticsFilterHeight = int(Tokens::Size::controlMd);
constexpr int analyticsRegionSpacing = 20;
constexpr double analyticsDayPadding = 24;
constexpr double analyticsSkeletonHeight = 240;
constexpr int analyticsNothingHeight = 120;
constexpr double analyticsRefreshOpacity = 0.55;

// Menu id of the "All ..." entry in the three filter menus. It is not sent to the store: choosing
// that entry sets the filter to nullopt.
const QString analyticsAll = QStringLiteral("all");

// Fills in the VtoMenuItem arguments that are the same throughout this page, so callers give only
// the id, label, icon, tick and action.
VtoMenuItem analyticsPageItem(const QString &id, const QString &label, std::optional<QString> icon,
                              bool checked, std::function<void()> action) {
  return VtoMenuItem(id, label, std::move(icon), false, checked, std::nullopt, false, false,
                     std::nullopt, std::move(action));
}

// A line of the filters bar as tall as its selects, its widgets centred on their middle line:
// the bar's lines share their tops.
QWidget *analyticsFilterLine(QWidget *widget) {
  auto *line = new QWidget;
  auto *row = new QHBoxLayout(line);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(analyticsFilterSpacing);
  // A null widget gives an empty line of the right height; the date line starts that way and
  // addDateFields() fills it later.
  if (widget != nullptr) {
    row->addWidget(widget, 0, Qt::AlignVCenter);
  }
  line->setFixedHeight(analyticsFilterHeight);
  return line;
}

QList<qint64> analyticsSpark(const QList<MetricDay> &days,
                             const std::function<qint64(const MetricDay &)> &value) {
  QList<qint64> spark;
  spark.reserve(days.size());
  // One value for each day, in the order of the list, so the points follow the summary's own day
  // order.
  for (const MetricDay &day : days) {
    spark << value(day);
  }
  return spark;
}

QList<VtoColumn<MetricDay>> analyticsDayColumns(const AnalyticsSummary::Tracking &tracking) {
  using C = VtoColumn<MetricDay>;
  const auto fixed = [](double width) { return ColumnWidth::fixed(width); };
  // Day, sent, replies and bounces are present in any case; opens and clicks are added only when
  // tracked. That gives four to six columns, and the order they are appended in is the order
  // shown.
  QList<C> columns{
      C("day", "Day", ColumnWidth::flex(160), ColumnAlign::start, 0.5,
        [](CellBuilder &cell, const MetricDay &d) { cell.rowName(Format::longDay(d.day)); }),
      C("sent", "Sent", fixed(90), ColumnAlign::end, 0.4,
        [](CellBuilder &cell, const MetricDay &d) { cell.num(d.sent); })};
  if (tracking.opens) {
    columns << C("opens", "Unique opens", fixed(120), ColumnAlign::end, 0.4,
                 [](CellBuilder &cell, const MetricDay &d) { cell.num(d.opens.value_or(0)); });
  }
  columns << C("replies", "Unique replies", fixed(120), ColumnAlign::end, 0.4,
               [](CellBuilder &cell, const MetricDay &d) { cell.num(d.replies); });
  if (tracking.clicks) {
    columns << C("clicks", "Unique clicks", fixed(120), ColumnAlign::end, 0.4,
                 [](CellBuilder &cell, const MetricDay &d) { cell.num(d.clicks.value_or(0)); });
  }
  columns << C("bounces", "Bounced", fixed(100), ColumnAlign::end, 0.4,
               [](CellBuilder &cell, const MetricDay &d) {
                 // A day without a bounce count is drawn as 0, and the danger colour is used only
                 // above zero.
                 const qint64 bounces = d.bounces.value_or(0);
                 cell.num(bounces, bounces > 0 ? Palette::danger : Palette::textPrimary);
               });
  return columns;
}

} // namespace

AnalyticsPage::AnalyticsPage(AnalyticsStore *store, AppModel *model,
                             AnalyticsTables::OpenCampaign open, QWidget *parent)
    : QWidget(parent), store_(store), model_(model), open_(std::move(open)) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(analyticsRegionSpacing);
  // The range select is made first but not added to this column, since it is placed outside the
  // page; the filters and the body add themselves to the column in this order.
  setupRange();
  setupFilters();
  setupBody();
  column->addStretch();
  if (store_) {
    // These signals share one type, which is what lets a single loop connect them all to redraw().
    // A new signal with a different signature needs its own connect.
    for (auto signal : {&AnalyticsStore::presetChanged, &AnalyticsStore::customChanged,
                        &AnalyticsStore::fromChanged, &AnalyticsStore::toChanged,
                        &AnalyticsStore::campaignChanged, &AnalyticsStore::mailboxChanged,
                        &AnalyticsStore::tagChanged, &AnalyticsStore::seriesChanged,
                        &AnalyticsStore::dayViewChanged}) {
      connect(store_, signal, this, &AnalyticsPage::redraw);
    }
    // The summary's state and its refreshing flag are separate signals. The second one is needed
    // to dim the tiles and to show a retry in progress.
    connect(&store_->summary(), &ResourceBase::stateChanged, this, &AnalyticsPage::redraw);
    connect(&store_->summary(), &ResourceBase::refreshingChanged, this, &AnalyticsPage::redraw);
  }
  // Draws the store's present state at once, as no signal may come before the page is first seen.
  redraw();
}

AnalyticsPage::~AnalyticsPage() {
  // The frame may not have taken the select over.
  if (rangeSelect_ && rangeSelect_->parent() == nullptr) {
    delete rangeSelect_;
  }
}

void AnalyticsPage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // A show event comes each time the page is shown again, so what is called here must cope with
  // being reached repeatedly; appear_ and loadOnce are passed for that first load.
  startFirstLoad(appear_, store_, &AnalyticsStore::loadOnce);
}

void AnalyticsPage::setupRange() {
  // Made without a parent and handed out by rangeSelect(), for the owner of the page to place. Its
  // items and value are filled in by showRange().
  rangeSelect_ = new VtoSelect(QStringLiteral("Date range"), QString(), QVariant());
  rangeSelect_->setFixedWidth(analyticsRangeWidth);
}

void AnalyticsPage::setupFilters() {
  filters_ = new QWidget;
  auto *row = new QHBoxLayout(filters_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(analyticsFilterSpacing);
  // The controls wrap onto a second line where the page is too narrow for all of them at
  // their widths (custom dates and three filters pass a 1320-wide window's page).
  auto *controls = new QWidget;
  auto *flow = new FlowRow(analyticsFilterSpacing, controls);
  // The date line takes its place first in the flow now, although its fields come later, so adding
  // them does not change the order of the controls.
  dates_ = analyticsFilterLine(nullptr);
  dates_->hide();
  campaignSelect_ = new VtoSelect(QStringLiteral("Campaign"), QString(), QVariant());
  campaignSelect_->setFixedWidth(analyticsCampaignWidth);
  inboxSelect_ = new VtoSelect(QStringLiteral("Inbox"), QString(), QVariant());
  inboxSelect_->setFixedWidth(analyticsInboxWidth);
  tagSelect_ = new VtoSelect(QStringLiteral("Account tag"), QString(), QVariant());
  tagSelect_->setFixedWidth(analyticsTagWidth);
  clear_ = new VtoButton(QStringLiteral("Clear"), QString(Icons::close), ButtonVariant::ghost,
                         ButtonSize::sm);
  // Clears the three filters and leaves the range, preset or custom, as it is.
  connect(clear_, &VtoButton::clicked, this, [this] {
    if (store_) {
      store_->setCampaign(std::nullopt);
      store_->setMailbox(std::nullopt);
      store_->setTag(std::nullopt);
    }
  });
  // The button is wrapped in a line of the common height because it is smaller than the selects;
  // showFilters() then hides or shows the line, not the button.
  clearLine_ = analyticsFilterLine(clear_);
  for (QWidget *widget :
       {dates_, static_cast<QWidget *>(campaignSelect_), static_cast<QWidget *>(inboxSelect_),
        static_cast<QWidget *>(tagSelect_), clearLine_}) {
    flow->addWidget(widget);
  }
  // The stretch gives the controls all the width the range text does not need.
  row->addWidget(controls, 1);
  // Dates and time zone come from the service and are drawn as plain text.
  range_ = new TextBlock(QString(), vtoText(Tokens::Typography::small, Palette::textMuted), false,
                         Qt::AlignRight | Qt::AlignVCenter);
  range_->setFixedHeight(analyticsFilterHeight);
  // Top alignment with the common height keeps the text level with the first line of controls when
  // they wrap onto a second.
  row->addWidget(range_, 0, Qt::AlignTop);
  layout()->addWidget(filters_);
}

// The date fields are made when a custom range is first on: most visits never use them, and a
// date field with its calendar costs a good share of the page's first frame.
void AnalyticsPage::addDateFields() {
  // The cast holds because dates_ was made by analyticsFilterLine(), which gives it a QHBoxLayout.
  // The method uses store_ unchecked and must run once only: showFilters() calls it after redraw()
  // has checked the store, and only while fromField_ is null.
  auto *row = static_cast<QHBoxLayout *>(dates_->layout());
  fromField_ = new VtoDateField(QStringLiteral("From"), store_->from(), store_->clock());
  toField_ = new VtoDateField(QStringLiteral("To"), store_->to(), store_->clock());
  connect(fromField_, &VtoDateField::dateChanged, this, [this](QDate date) {
    if (store_) {
      store_->setFrom(date);
    }
  });
  connect(toField_, &VtoDateField::dateChanged, this, [this](QDate date) {
    if (store_) {
      store_->setTo(date);
    }
  });
  toText_ =
      new TextBlock(QStringLiteral("to"), vtoText(Tokens::Typography::small, Palette::textMuted),
                    false, Qt::AlignLeft | Qt::AlignVCenter);
  row->addWidget(fromField_, 0, Qt::AlignVCenter);
  row->addWidget(toText_, 0, Qt::AlignVCenter);
  row->addWidget(toField_, 0, Qt::AlignVCenter);
}

void AnalyticsPage::setupBody() {
  // The error given here only fills the argument; redraw() sets the real one before it shows the
  // widget.
  error_ = new VtoErrorState(QStringLiteral("Couldn\u2019t load analytics"), APIError::cancelled(),
                             false);
  connect(error_, &VtoErrorState::retry, this, [this] {
    if (store_) {
      store_->run([store = store_](CancelToken cancel) { return store->load(std::move(cancel)); });
    }
  });
  layout()->addWidget(error_);

  // Holds everything the error state replaces, so redraw() can swap the two with a single pair of
  // setVisible() calls.
  body_ = new QWidget;
  auto *column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(analyticsRegionSpacing);
  banner_ = new VtoBanner(
      VtoBanner::Tone::info,
      QStringLiteral("Sample data: these figures show what the page looks like until the "
                     "workspace has sent."));
  column->addWidget(banner_);

  auto *grid = new QWidget;
  auto *tiles = new TileGrid(4, 150, 16, true, grid);
  // The order here is a contract: values and spark in showKpis() and the list from kpiDetails()
  // use the same eight positions. Moving a label means moving its entry in each of them.
  const char *labels[] = {"Sent",          "Contacted",  "Unique opens",  "Unique replies",
                          "Unique clicks", "Interested", "Opportunities", "Bounced"};
  for (std::size_t i = 0; i < kpis_.size(); ++i) {
    // Index 7 is "Bounced", the one card built with this flag set.
    kpis_[i] = new KpiCard(QString::fromLatin1(labels[i]), std::nullopt, true, std::nullopt, i == 7,
                           std::nullopt);
    tiles->addWidget(kpis_[i]);
  }
  // Only the tiles are wrapped in the dimmer, so a refresh fades them and leaves the per-day card
  // and the tables at full strength.
  kpiDimmer_ = new InsightsDimmer(grid, analyticsRefreshOpacity);
  column->addWidget(kpiDimmer_);

  // Holds the switch and four alternatives below it: skeleton, empty message, chart and table.
  // showDays() leaves exactly one of the four visible.
  auto *days = new QWidget;
  auto *dayColumn = new QVBoxLayout(days);
  dayColumn->setContentsMargins(0, 0, 0, 0);
  dayColumn->setSpacing(16);
  auto *switchRow = new QHBoxLayout;
  switchRow->addStretch();
  dayView_ = new VtoSegmented({SegmentItem(AnalyticsStore::rawValue(AnalyticsStore::DayView::chart),
                                           QStringLiteral("Chart")),
                               SegmentItem(AnalyticsStore::rawValue(AnalyticsStore::DayView::table),
                                           QStringLiteral("Table"))},
                              QVariant(AnalyticsStore::rawValue(AnalyticsStore::DayView::chart)));
  connect(dayView_, &VtoSegmented::selectionChanged, this, [this](const QVariant &picked) {
    if (store_) {
      // Anything but the table's raw value is taken as the chart.
      store_->setDayView(picked.toString() ==
                                 AnalyticsStore::rawValue(AnalyticsStore::DayView::table)
                             ? AnalyticsStore::DayView::table
                             : AnalyticsStore::DayView::chart);
    }
  });
  switchRow->addWidget(dayView_, 0, Qt::AlignVCenter);
  dayColumn->addLayout(switchRow);
  daySkeleton_ = new SkeletonLine(1.0, analyticsSkeletonHeight);
  dayColumn->addWidget(daySkeleton_);
  nothingSent_ =
      new TextBlock(QStringLiteral("Nothing sent in this range."),
                    vtoText(Tokens::Typography::small, Palette::textMuted), false, Qt::AlignCenter);
  nothingSent_->setFixedHeight(analyticsNothingHeight);
  dayColumn->addWidget(nothingSent_);
  // Starts without days and, if there is no store, without series. showDays() fills it once a
  // summary has arrived.
  chart_ = new MetricsChart({}, store_ ? store_->series() : QSet<Series>{}, {});
  connect(chart_, &MetricsChart::seriesChanged, this, [this](const QSet<Series> &series) {
    if (store_) {
      store_->setSeries(series);
    }
  });
  dayColumn->addWidget(chart_);
  // Both kinds of tracking are assumed for the first set of columns; showDays() replaces it with
  // the set that fits the summary before giving the table any rows.
  auto *table = new VtoTable<MetricDay>(analyticsDayColumns({true, true}));
  // Rows are told apart by their day, so a day should appear once in a summary.
  table->setRowKey([](const MetricDay &d) { return d.day; });
  table->setRowName([](const MetricDay &d) { return d.day; });
  // The table fills a holder of the capped height the page sets; longer ranges scroll inside.
  table->setFill(true);
  // Kept under a more general type and cast back to VtoTable<MetricDay> in showDays(), so nothing
  // else may be stored here.
  dayTable_ = table;
  dayHolder_ = new QWidget;
  auto *holder = new QVBoxLayout(dayHolder_);
  holder->setContentsMargins(0, 0, 0, 0);
  holder->addWidget(table);
  dayColumn->addWidget(dayHolder_);
  column->addWidget(new VtoCard(QStringLiteral("Per day"),
                                QStringLiteral("Sent, unique opens, replies and clicks, one point "
                                               "a day."),
                                false, analyticsDayPadding, days));
  // These tables get the store and the model themselves; redraw() only shows or hides them along
  // with the body.
  tables_ = new AnalyticsTables(store_, model_, open_);
  column->addWidget(tables_);
  layout()->addWidget(body_);
}

void AnalyticsPage::redraw() {
  // Without a store nothing is drawn. The show methods called below rely on this check and use
  // store_ directly.
  if (store_.isNull()) {
    return;
  }
  const Resource<AnalyticsSummary> &resource = store_->summary();
  const AnalyticsSummary *summary = resource.value();
  // The range and the filters are drawn before the error check, so they stay current and usable
  // while the error is on screen.
  showRange();
  showFilters(summary);
  // Only the error state replaces the figures: offline with nothing held draws them without
  // a summary.
  const std::optional<APIError> shown = resource.error();
  error_->setVisible(shown.has_value());
  body_->setVisible(!shown.has_value());
  if (shown) {
    error_->setError(*shown);
    error_->setRetrying(resource.refreshing());
    // The body is hidden by now and keeps its last drawn figures; the next redraw without an error
    // brings them up to date.
    return;
  }
  // A summary that does not say whether it is a sample is treated as real data.
  banner_->setVisible(summary != nullptr && summary->sample.value_or(false));
  showKpis(summary);
  showDays(summary);
}

void AnalyticsPage::showRange() {
  QList<VtoMenuItem> items;
  // The store still has a preset while a custom range is on, so the presets are ticked only when
  // custom is false. That leaves a single tick in the menu.
  const bool custom = store_->custom();
  for (const RangePreset preset : RangePreset::allCases()) {
    items << analyticsPageItem(preset.rawValue(), preset.label(), std::nullopt,
                               !custom && store_->preset() == preset, [store = store_, preset] {
                                 if (store) {
                                   store->setPreset(preset);
                                 }
                               });
  }
  items << VtoMenuItem::separator();
  // Choosing this only turns custom on. The dates are picked in the fields that showFilters() then
  // reveals.
  items << analyticsPageItem(QStringLiteral("custom"), QStringLiteral("Custom range\u2026"),
                             QString(Icons::calendar), custom, [store = store_] {
                               if (store) {
                                 store->setCustom(true);
                               }
                             });
  rangeSelect_->setItems(QVariant::fromValue(items));
  // The closed select shows a label, not an item's id, and leaves out the ellipsis the menu entry
  // has.
  rangeSelect_->setValue(custom ? QStringLiteral("Custom range") : store_->preset().label());
}

VtoSelect *AnalyticsPage::rangeSelect() const {
  return rangeSelect_;
}

QString AnalyticsPage::rangeText() const {
  return range_->text();
}

void AnalyticsPage::showFilters(const AnalyticsSummary *summary) {
  // Without a summary there are no options, so the three selects stay hidden until one arrives.
  const std::optional<AnalyticsSummary::Options> options =
      summary != nullptr ? summary->options : std::nullopt;
  // A select also stays while its filter is set, even if its list has come back empty, so that the
  // user still sees a control for the filter in force. With no tags listed but one set, showTags
  // is true and anyOption false.
  const bool showCampaigns = options && (!options->campaigns.isEmpty() || store_->campaign());
  const bool showInboxes = options && (!options->mailboxes.isEmpty() || store_->mailbox());
  const bool showTags = options && (!options->tags.isEmpty() || store_->tag());
  const bool anyOption = options && (!options->campaigns.isEmpty() ||
                                     !options->mailboxes.isEmpty() || !options->tags.isEmpty());
  // The bar is shown for a custom range or a set filter even without options, since the date
  // fields and the clear button are in it.
  filters_->setVisible(store_->custom() || anyOption || store_->hasFilter());
  // The null check makes this happen once; afterwards the fields are only hidden and shown.
  if (store_->custom() && fromField_ == nullptr) {
    addDateFields();
  }
  dates_->setVisible(store_->custom());
  // Once made, the fields follow the store even while hidden, so they hold the right dates when
  // custom is turned on again.
  if (fromField_ != nullptr) {
    fromField_->setDate(store_->from());
    toField_->setDate(store_->to());
  }

  // The menu actions run long after this method returns, so they hold a QPointer of their own and
  // check it before use.
  QPointer<AnalyticsStore> store = store_;
  if (showCampaigns) {
    QList<VtoMenuItem> items{analyticsPageItem(analyticsAll, QStringLiteral("All campaigns"),
                                               std::nullopt, !store_->campaign(), [store] {
                                                 if (store) {
                                                   store->setCampaign(std::nullopt);
                                                 }
                                               })};
    // The store knows a campaign by its id while the select shows its name, so the loop looks for
    // the name of the chosen one as it builds the menu.
    QString value = QStringLiteral("All campaigns");
    for (const auto &option : options->campaigns) {
      const QString id = option.id;
      if (store_->campaign() == id) {
        value = option.name;
      }
      items << analyticsPageItem(id, option.name, std::nullopt, store_->campaign() == id,
                                 [store, id] {
                                   if (store) {
                                     store->setCampaign(id);
                                   }
                                 });
    }
    campaignSelect_->setItems(QVariant::fromValue(items));
    campaignSelect_->setValue(value);
  }
  // A select that is not shown keeps its old items; they are rebuilt on the first redraw that
  // shows it.
  campaignSelect_->setVisible(showCampaigns);

  if (showInboxes) {
    QList<VtoMenuItem> items{analyticsPageItem(analyticsAll, QStringLiteral("All inboxes"),
                                               std::nullopt, !store_->mailbox(), [store] {
                                                 if (store) {
                                                   store->setMailbox(std::nullopt);
                                                 }
                                               })};
    QString value = QStringLiteral("All inboxes");
    for (const auto &option : options->mailboxes) {
      const QString id = option.id;
      if (store_->mailbox() == id) {
        // Same pairing as for campaigns, with the inbox's address as the label.
        value = option.address;
      }
      items << analyticsPageItem(id, option.address, std::nullopt, store_->mailbox() == id,
                                 [store, id] {
                                   if (store) {
                                     store->setMailbox(id);
                                   }
                                 });
    }
    inboxSelect_->setItems(QVariant::fromValue(items));
    inboxSelect_->setValue(value);
  }
  inboxSelect_->setVisible(showInboxes);

  if (showTags) {
    QList<VtoMenuItem> items{analyticsPageItem(analyticsAll, QStringLiteral("All tags"),
                                               std::nullopt, !store_->tag(), [store] {
                                                 if (store) {
                                                   store->setTag(std::nullopt);
                                                 }
                                               })};
    // A tag is a plain string that serves as id and label at once, so the chosen value needs no
    // lookup.
    for (const QString &tag : options->tags) {
      items << analyticsPageItem(tag, tag, QString(Icons::tag), store_->tag() == tag, [store, tag] {
        if (store) {
          store->setTag(tag);
        }
      });
    }
    tagSelect_->setItems(QVariant::fromValue(items));
    tagSelect_->setValue(store_->tag().value_or(QStringLiteral("All tags")));
  }
  tagSelect_->setVisible(showTags);
  clearLine_->setVisible(store_->hasFilter());

  range_->setVisible(summary != nullptr);
  if (summary != nullptr) {
    // The dates come from the summary and not from the store, so the text names the period the
    // figures on screen cover, even while another range has been chosen and is loading.
    range_->setText(Format::dayLabel(summary->from) + QStringLiteral(" to ") +
                    Format::dayLabel(summary->to) + QStringLiteral(" \u00b7 ") + summary->timeZone);
  }
}

std::array<std::optional<QString>, 8> AnalyticsPage::kpiDetails(const AnalyticsSummary &summary) {
  const Metrics &t = summary.totals;
  // One entry for each tile, in the order of the labels. The rates have different bases: opens,
  // replies and clicks are taken over contacted, interested over replies, and bounces over sent.
  // With 200 sent, 100 contacted, 10 replies, 4 interested and 6 bounces, the tiles rate 10 of
  // 100, 4 of 10 and 6 of 200.
  return {std::nullopt,
          Format::num(t.newContacted) + QStringLiteral(" new"),
          t.opens ? Format::rate(*t.opens, t.contacted) + QStringLiteral(" open rate")
                  : QStringLiteral("Tracking off"),
          Format::rate(t.replies, t.contacted) + QStringLiteral(" reply rate"),
          t.clicks ? Format::rate(*t.clicks, t.contacted) + QStringLiteral(" click rate")
                   : QStringLiteral("Tracking off"),
          Format::rate(t.interested, t.replies) + QStringLiteral(" of replies"),
          Format::money(t.opportunityValue),
          Format::rate(t.bounces, t.sent) + QStringLiteral(" bounce rate")};
}

double AnalyticsPage::kpiOpacity() const {
  return kpiDimmer_->opacity();
}

void AnalyticsPage::showKpis(const AnalyticsSummary *summary) {
  // Dimming is for figures that are on screen while newer ones load; with nothing to show yet, the
  // cards' loading state is used instead.
  kpiDimmer_->setDimmed(summary != nullptr && store_->summary().refreshing());
  const bool loading = summary == nullptr && store_->summary().isLoading();
  // Everything is cleared so that no figure of an earlier summary stays. When nothing is loading
  // either, as when offline, the cards are left empty and not in their loading state.
  if (summary == nullptr) {
    for (KpiCard *card : kpis_) {
      card->setLoading(loading);
      card->setValue(std::nullopt);
      card->setDetail(std::nullopt);
      card->setSpark(std::nullopt);
    }
    return;
  }
  const Metrics &t = summary->totals;
  // Opens and clicks may be null here and are passed on as such, so an untracked count does not
  // turn into 0.
  const std::array<std::optional<qint64>, 8> values{
      t.sent, t.contacted, t.opens, t.replies, t.clicks, t.interested, t.opportunities, t.bounces};
  // A line needs at least two points, so a range of a single day gets no spark.
  const bool sparks = summary->days.size() >= 2;
  const QList<MetricDay> &days = summary->days;
  // Positions not filled below (contacted, interested, opportunities and bounced) stay null, and
  // passing null to setSpark() also takes away a line left from an earlier summary.
  std::array<std::optional<QList<qint64>>, 8> spark{};
  if (sparks) {
    spark[0] = analyticsSpark(days, [](const MetricDay &d) { return d.sent; });
    // The total decides whether the kind is tracked. Within a tracked kind, a day without a count
    // is drawn as 0 so that the line keeps one point for each day.
    if (t.opens) {
      spark[2] = analyticsSpark(days, [](const MetricDay &d) { return d.opens.value_or(0); });
    }
    spark[3] = analyticsSpark(days, [](const MetricDay &d) { return d.replies; });
    if (t.clicks) {
      spark[4] = analyticsSpark(days, [](const MetricDay &d) { return d.clicks.value_or(0); });
    }
  }
  const auto details = kpiDetails(*summary);
  for (std::size_t i = 0; i < kpis_.size(); ++i) {
    kpis_[i]->setLoading(false);
    kpis_[i]->setValue(values[i]);
    kpis_[i]->setDetail(details[i]);
    kpis_[i]->setSpark(spark[i]);
  }
}

void AnalyticsPage::showDays(const AnalyticsSummary *summary) {
  // The switch follows the store, so a view changed elsewhere is shown here too.
  dayView_->setSelection(AnalyticsStore::rawValue(store_->dayView()));
  daySkeleton_->setVisible(summary == nullptr);
  nothingSent_->setVisible(summary != nullptr && summary->days.isEmpty());
  // An empty list is not the same as no summary: the first gives the "Nothing sent" text, the
  // second the skeleton.
  const bool hasDays = summary != nullptr && !summary->days.isEmpty();
  const bool asTable = store_->dayView() == AnalyticsStore::DayView::table;
  chart_->setVisible(hasDays && !asTable);
  dayHolder_->setVisible(hasDays && asTable);
  // Only the view on screen is given data. Switching views changes the store, which leads to a
  // redraw that fills the other one.
  if (hasDays && !asTable) {
    chart_->setDays(summary->days);
    chart_->setTracking({summary->tracking.opens, summary->tracking.clicks});
  }
  // Set in either view, so the chart has the chosen series when it is next shown.
  chart_->setSeries(store_->series());
  if (hasDays && asTable) {
    auto *table = static_cast<VtoTable<MetricDay> *>(dayTable_);
    const QList<VtoColumn<MetricDay>> columns = analyticsDayColumns(summary->tracking);
    // Records the ids of the columns in use for dayColumnIds(), starting afresh since tracking can
    // differ between summaries.
    dayColumns_.clear();
    for (const auto &column : columns) {
      dayColumns_ << column.id;
    }
    table->setColumns(columns);
    // Newest day first.
    QList<MetricDay> newestFirst(summary->days.crbegin(), summary->days.crend());
    // The holder gets the height and the table fills it, so this has to follow the number of rows
    // each time.
    dayHolder_->setFixedHeight(dayTableHeight(newestFirst.size()));
    table->setRows(newestFirst);
  }
}

VtoTableBase *AnalyticsPage::dayTable() const {
  return static_cast<VtoTableBase *>(dayTable_);
}

int AnalyticsPage::dayTableHeight(qsizetype days) {
  // Grows by 36 for each day on top of 44 until it reaches 480. Seven days give 296 and twelve
  // give 476; thirteen would give 512 and are held at 480. The minimum is taken before the
  // conversion to int, so a long list is capped first.
  return int(std::min<qsizetype>(480, 36 * days + 44));
}

QStringList AnalyticsPage::dayColumnIds() const {
  // Holds the ids from the last time the table was drawn: empty before that, and unchanged while
  // the chart is shown.
  return dayColumns_;
}

} // namespace vto
