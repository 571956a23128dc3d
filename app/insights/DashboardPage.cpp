/*
 * Builds the dashboard's widgets once and afterwards only refills them from the store. The
 * constructor calls setupBody, connects the store's signals to redraw and draws once; showing the
 * page asks the store to load. A redraw updates the range select, then shows either the error
 * state or the body, and for the body passes the held overview, possibly null, to showCards,
 * showDays and showToday. Input runs the other way: range, chart series and retry go into the
 * store, whose signals lead back to redraw. Store and model are guarded pointers, so a click after
 * either is gone does nothing.
 */
#include "insights/DashboardPage.h"

#include "insights/AnalyticsStore.h"
#include "insights/DashboardStore.h"
#include "insights/InsightsDimmer.h"

#include "core/AppModel.h"
#include "core/Router.h"
#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "design/controls/Skeleton.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoButtonStyle.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoSelect.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "models/analytics/AnalyticsOverview.h"
#include "overlays/host/VtoMenuItem.h"
#include "overlays/widgets/KpiCard.h"
#include "overlays/widgets/MetricsChart.h"
#include "overlays/widgets/StatTile.h"
#include "overlays/widgets/TileGrid.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <functional>
#include <limits>

namespace vto {

namespace {

constexpr int dashboardRangeWidth = 180;
constexpr int dashboardRegionSpacing = 20;
constexpr double dashboardDayPadding = 24;
constexpr double dashboardPlaceholderHeight = 240;
// The opacities the two grids are given while a refresh runs over figures already held; without
// figures they are not dimmed.
constexpr double dashboardCardsDimmed = 0.55;
constexpr double dashboardTodayDimmed = 0.6;

// The day card's description until an overview is held; showDays then puts the dates and time zone
// in its place.
const QString dashboardDayText = QStringLiteral("Sent, unique opens, replies and clicks");

// One point per day in the order of the list: days with 5, 8 and 3 sent give 5, 8, 3. Callers pass
// at least two days, as a single point makes no line.
QList<qint64> dashboardSpark(const QList<MetricDay> &days,
                             const std::function<qint64(const MetricDay &)> &value) {
  QList<qint64> spark;
  spark.reserve(days.size());
  for (const MetricDay &day : days) {
    spark << value(day);
  }
  return spark;
}

// Shows or hides `widget` only when that changes: a child not hidden already shows with its
// parent, and showing it again would lay out everything inside it at once, at a size it does
// not keep.
void dashboardShow(QWidget *widget, bool visible) {
  // Equal values mean a change is due: hidden but wanted, or not hidden but unwanted. isVisible()
  // would not do here, as it is also false for a child whose page is not on screen.
  if (widget->isHidden() == visible) {
    widget->setVisible(visible);
  }
}

// mailboxes − active, held inside the 64-bit range whatever the service sends.
qint64 dashboardNotActive(const AnalyticsOverview::Today &today) {
  qint64 difference = 0;
  if (__builtin_sub_overflow(today.mailboxes, today.active, &difference)) {
    // A subtraction can only pass the upper end when `active` is negative, and only the lower end
    // otherwise, so the sign picks the limit. The largest value minus -1 gives the maximum; the
    // smallest minus 1 gives the minimum. Ordinary figures never get here: 12 mailboxes with 9
    // active give 3.
    return today.active < 0 ? std::numeric_limits<qint64>::max()
                            : std::numeric_limits<qint64>::min();
  }
  return difference;
}

} // namespace

// The order matters: setupBody adds to layout(), so the column must exist first, and redraw
// touches widgets that setupBody makes. Without a store nothing is connected and redraw returns at
// once.
DashboardPage::DashboardPage(DashboardStore *store, AppModel *model, QWidget *parent)
    : QWidget(parent), store_(store), model_(model) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(dashboardRegionSpacing);
  // Made without a parent, since it sits in the frame's header and not in this page's column; the
  // destructor deals with the case where it never got one.
  rangeSelect_ = new VtoSelect(QStringLiteral("Date range"), QString(), QVariant());
  rangeSelect_->setFixedWidth(dashboardRangeWidth);
  setupBody();
  column->addStretch();
  if (store_) {
    connect(store_, &DashboardStore::presetChanged, this, &DashboardPage::redraw);
    connect(store_, &DashboardStore::seriesChanged, this, &DashboardPage::redraw);
    connect(&store_->overview(), &ResourceBase::stateChanged, this, &DashboardPage::redraw);
    // Needed beside stateChanged because the dimming and the retry state are read from
    // refreshing().
    connect(&store_->overview(), &ResourceBase::refreshingChanged, this, &DashboardPage::redraw);
  }
  // Hides whichever of the error state and the body does not apply before the first signal
  // arrives.
  redraw();
}

// Once the select has a parent, that parent deletes it. The guarded pointer turns null if this has
// already happened, so it is not deleted twice.
DashboardPage::~DashboardPage() {
  // The frame may not have taken the select over.
  if (rangeSelect_ && rangeSelect_->parent() == nullptr) {
    delete rangeSelect_;
  }
}

VtoSelect *DashboardPage::rangeSelect() const {
  return rangeSelect_;
}

void DashboardPage::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (store_) {
    // Runs on every show, also when the user comes back to the page; the store lets only the first
    // call start a load.
    store_->loadOnce();
  }
}

void DashboardPage::setupBody() {
  error_ = new VtoErrorState(QStringLiteral("Couldn\u2019t load the dashboard"),
                             APIError::cancelled(), false);
  // Calls load directly, because loadOnce would do nothing after the first attempt. The redraws
  // that follow keep the error state's retrying flag in step with the resource.
  connect(error_, &VtoErrorState::retry, this, [this] {
    if (store_) {
      store_->run([store = store_](CancelToken cancel) { return store->load(std::move(cancel)); });
    }
  });
  layout()->addWidget(error_);

  body_ = new QWidget;
  auto *column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(dashboardRegionSpacing);

  auto *cards = new QWidget;
  auto *cardGrid = new TileGrid(6, 150, 16, true, cards);
  // This order is shared by position with the values and sparks in showCards and with cardDetails;
  // moving a card means moving its entry in all of them.
  const char *labels[] = {"Sent",
                          "Contacted",
                          "Unique opens",
                          "Unique clicks",
                          "Unique replies",
                          "Opportunities",
                          "Bounced",
                          "Unsubscribed",
                          "Interested",
                          "Meetings booked",
                          "Meetings completed",
                          "Won"};
  for (std::size_t i = 0; i < cards_.size(); ++i) {
    // The cards start without a value, detail or spark; showCards fills them. Index 6, the Bounced
    // card, is the only one to get true for the fifth argument.
    cards_[i] = new KpiCard(QString::fromLatin1(labels[i]), std::nullopt, false, std::nullopt,
                            i == 6, std::nullopt);
    cardGrid->addWidget(cards_[i]);
  }
  cardsDimmer_ = new InsightsDimmer(cards, dashboardCardsDimmed);
  column->addWidget(cardsDimmer_);

  auto *days = new QWidget;
  auto *dayColumn = new QVBoxLayout(days);
  dayColumn->setContentsMargins(0, 0, 0, 0);
  dayColumn->setSpacing(16);
  placeholder_ = new SkeletonLine(1.0, dashboardPlaceholderHeight);
  dayColumn->addWidget(placeholder_);
  chart_ = new MetricsChart({}, store_ ? store_->series() : QSet<Series>{}, {});
  // The choice goes to the store and comes back through its seriesChanged signal and showDays, so
  // the store's set is the one that counts.
  connect(chart_, &MetricsChart::seriesChanged, this, [this](const QSet<Series> &series) {
    if (store_) {
      store_->setSeries(series);
    }
  });
  dayColumn->addWidget(chart_);
  auto *buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  analytics_ = new VtoButton(QStringLiteral("Per campaign and per account"), QString(Icons::chart),
                             ButtonVariant::ghost, ButtonSize::sm);
  connect(analytics_, &VtoButton::clicked, this, &DashboardPage::openAnalytics);
  buttonRow->addWidget(analytics_);
  dayColumn->addLayout(buttonRow);
  dayCard_ =
      new VtoCard(QStringLiteral("Per day"), dashboardDayText, false, dashboardDayPadding, days);
  column->addWidget(dayCard_);

  auto *today = new QWidget;
  auto *todayGrid = new TileGrid(4, 150, 16, true, today);
  // Made before the tiles because the Inbox health tile takes it in its constructor; showToday
  // sets its text and shows or hides it.
  inactive_ = new VtoBadge(QString(), BadgeTone::warning, false, false);
  // Returns a click handler for one page. The handler holds its own guarded copy of the model, so
  // it does not depend on this page and does nothing once the model is gone.
  const auto goTo = [this](Page page) {
    return [model = model_, page] {
      if (model) {
        model->router()->go(page);
      }
    };
  };
  tiles_[0] = new StatTile(QStringLiteral("Sent today"), std::nullopt,
                           QStringLiteral("Ramp-up and campaign emails"), std::nullopt,
                           Palette::brand, 0, goTo(Page::accounts));
  tiles_[1] = new StatTile(QStringLiteral("Replies today"), std::nullopt,
                           QStringLiteral("Inbound mail across mailboxes"), std::nullopt,
                           Palette::textPrimary, 1, goTo(Page::inbox));
  tiles_[2] =
      new StatTile(QStringLiteral("Inbox health"), std::nullopt, QStringLiteral("Active mailboxes"),
                   std::nullopt, Palette::brand, 2, goTo(Page::accounts), inactive_);
  tiles_[3] =
      new StatTile(QStringLiteral("Leads"), std::nullopt, QStringLiteral("In the leads database"),
                   std::nullopt, Palette::brand, 3, goTo(Page::leads));
  for (StatTile *tile : tiles_) {
    todayGrid->addWidget(tile);
  }
  todayDimmer_ = new InsightsDimmer(today, dashboardTodayDimmed);
  column->addWidget(todayDimmer_);
  layout()->addWidget(body_);
}

void DashboardPage::redraw() {
  if (store_.isNull()) {
    return;
  }
  // Comes before the error check so that the select still shows the chosen preset, and another can
  // be picked, while the error state is up.
  showRange();
  const Resource<AnalyticsOverview> &resource = store_->overview();
  const AnalyticsOverview *overview = resource.value();
  // Only the error state replaces the blocks: offline with nothing held draws them without
  // figures.
  const std::optional<APIError> shown = resource.error();
  dashboardShow(error_, shown.has_value());
  dashboardShow(body_, !shown.has_value());
  if (shown) {
    error_->setError(*shown);
    error_->setRetrying(resource.refreshing());
    // The hidden blocks keep their last content; the next redraw without an error fills them again
    // before it returns.
    return;
  }
  showCards(overview);
  showDays(overview);
  showToday(overview);
}

void DashboardPage::showRange() {
  QList<VtoMenuItem> items;
  // The whole list is rebuilt on each redraw, so the mark for the current preset moves with the
  // store. Choosing an item only writes the preset; the label follows on the redraw this causes.
  for (const RangePreset preset : RangePreset::allCases()) {
    items << VtoMenuItem(preset.rawValue(), preset.label(), std::nullopt, false,
                         store_->preset() == preset, std::nullopt, false, false, std::nullopt,
                         [store = store_, preset] {
                           if (store) {
                             store->setPreset(preset);
                           }
                         });
  }
  rangeSelect_->setItems(QVariant::fromValue(items));
  rangeSelect_->setValue(store_->preset().label());
}

// Works from the metrics alone and keeps no state. Opens and clicks are optional: unset reads
// "Tracking off", while a count of 0 is still a figure and gets a rate. The rates differ in their
// base: bounces are set against sent, interested against replies, the others against contacted.
std::array<std::optional<QString>, 12> DashboardPage::cardDetails(const Metrics &m) {
  QString replies = Format::rate(m.replies, m.contacted) + QStringLiteral(" reply rate");
  // Automatic replies are named only from 1 up, so a count of 0 adds nothing to the line.
  if (m.autoReplies >= 1) {
    replies += QStringLiteral(" \u00b7 ") + Format::num(m.autoReplies) + QStringLiteral(" auto");
  }
  return {std::nullopt,
          Format::num(m.newContacted) + QStringLiteral(" new"),
          m.opens ? Format::rate(*m.opens, m.contacted) + QStringLiteral(" open rate")
                  : QStringLiteral("Tracking off"),
          m.clicks ? Format::rate(*m.clicks, m.contacted) + QStringLiteral(" click rate")
                   : QStringLiteral("Tracking off"),
          replies,
          Format::money(m.opportunityValue),
          Format::rate(m.bounces, m.sent) + QStringLiteral(" bounce rate"),
          Format::rate(m.unsubscribes, m.contacted) + QStringLiteral(" of contacted"),
          Format::rate(m.interested, m.replies) + QStringLiteral(" of replies"),
          std::nullopt,
          std::nullopt,
          std::nullopt};
}

void DashboardPage::showCards(const AnalyticsOverview *overview) {
  // Held as a pointer: GCC's optimiser takes a copied optional's value for unset and warns.
  const Metrics *metrics =
      overview != nullptr && overview->combined.metrics ? &*overview->combined.metrics : nullptr;
  // Old figures stay readable but dimmed while new ones load; with none held, the cards' own
  // loading state does that work.
  cardsDimmer_->setDimmed(metrics != nullptr && store_->overview().refreshing());
  if (!metrics) {
    const bool loading = store_->overview().isLoading();
    // Clears every card, so no figure from an earlier overview stays behind when the present one
    // has no metrics.
    for (KpiCard *card : cards_) {
      card->setLoading(loading);
      card->setValue(std::nullopt);
      card->setDetail(std::nullopt);
      card->setSpark(std::nullopt);
    }
    return;
  }
  const Metrics &m = *metrics;
  // Unset opens or clicks pass through as no value, which matches the "Tracking off" detail on the
  // same card.
  const std::array<std::optional<qint64>, 12> values{
      m.sent,           m.contacted,         m.opens,
      m.clicks,         m.replies,           m.opportunities,
      m.bounces,        m.unsubscribes,      m.interested,
      m.meetingsBooked, m.meetingsCompleted, m.won};
  const QList<MetricDay> days = overview->combined.metricDays.value_or(QList<MetricDay>{});
  std::array<std::optional<QList<qint64>>, 12> spark{};
  // Only sent, opens, clicks and replies have sparks here; the other entries stay unset, which
  // also removes a spark drawn earlier.
  if (days.size() >= 2) {
    spark[0] = dashboardSpark(days, [](const MetricDay &d) { return d.sent; });
    // The range total decides whether there is a spark at all. Within a tracked range, a day
    // without its own count is drawn as 0 so the points still line up with the days.
    if (m.opens) {
      spark[2] = dashboardSpark(days, [](const MetricDay &d) { return d.opens.value_or(0); });
    }
    if (m.clicks) {
      spark[3] = dashboardSpark(days, [](const MetricDay &d) { return d.clicks.value_or(0); });
    }
    spark[4] = dashboardSpark(days, [](const MetricDay &d) { return d.replies; });
  }
  const auto details = cardDetails(m);
  for (std::size_t i = 0; i < cards_.size(); ++i) {
    cards_[i]->setLoading(false);
    cards_[i]->setValue(values[i]);
    cards_[i]->setDetail(details[i]);
    cards_[i]->setSpark(spark[i]);
  }
}

void DashboardPage::showDays(const AnalyticsOverview *overview) {
  // Dates and time zone come from the service and are drawn as plain text.
  dayCard_->setDescription(overview == nullptr
                               ? dashboardDayText
                               : Format::dayLabel(overview->from) + QStringLiteral(" to ") +
                                     Format::dayLabel(overview->to) + QStringLiteral(" \u00b7 ") +
                                     overview->timeZone);
  const QList<MetricDay> days = overview != nullptr
                                    ? overview->combined.metricDays.value_or(QList<MetricDay>{})
                                    : QList<MetricDay>{};
  // Placeholder and chart swap on the same test, so exactly one of them is set to show. An
  // overview without days counts as empty, just like no overview.
  dashboardShow(placeholder_, days.isEmpty());
  dashboardShow(chart_, !days.isEmpty());
  if (!days.isEmpty()) {
    chart_->setDays(days);
    chart_->setTracking(store_->tracking());
  }
  // Set even while the chart is hidden, so it has the right series when days arrive.
  chart_->setSeries(store_->series());
}

// Draws from two sources: values and most details come from today's block, while the sparks and
// the reply rate come from the chosen range. Either may be missing without the other.
void DashboardPage::showToday(const AnalyticsOverview *overview) {
  const AnalyticsOverview::Today *today =
      overview != nullptr && overview->combined.today ? &*overview->combined.today : nullptr;
  const Metrics *metrics =
      overview != nullptr && overview->combined.metrics ? &*overview->combined.metrics : nullptr;
  const QList<MetricDay> days = overview != nullptr
                                    ? overview->combined.metricDays.value_or(QList<MetricDay>{})
                                    : QList<MetricDay>{};
  todayDimmer_->setDimmed(today != nullptr && store_->overview().refreshing());
  const bool sparks = days.size() >= 2;
  tiles_[0]->setSpark(
      sparks ? std::optional(dashboardSpark(days, [](const MetricDay &d) { return d.sent; }))
             : std::nullopt);
  tiles_[1]->setSpark(
      sparks ? std::optional(dashboardSpark(days, [](const MetricDay &d) { return d.replies; }))
             : std::nullopt);
  // Set before the check for today's block because it needs only the range's metrics, and so is
  // the one detail the branch below leaves alone.
  tiles_[1]->setDetail(metrics != nullptr ? Format::rate(metrics->replies, metrics->contacted) +
                                                QStringLiteral(" reply rate in this range")
                                          : QStringLiteral("Inbound mail across mailboxes"));
  if (today == nullptr) {
    for (StatTile *tile : tiles_) {
      tile->setValue(std::nullopt);
    }
    tiles_[0]->setDetail(QStringLiteral("Ramp-up and campaign emails"));
    tiles_[2]->setDetail(QStringLiteral("Active mailboxes"));
    tiles_[3]->setDetail(QStringLiteral("In the leads database"));
    dashboardShow(inactive_, false);
    return;
  }
  tiles_[0]->setValue(today->sent());
  tiles_[0]->setDetail(Format::num(today->sendsWarmup) + QStringLiteral(" ramp-up \u00b7 ") +
                       Format::num(today->sendsCampaigns) + QStringLiteral(" campaign"));
  tiles_[1]->setValue(today->replies);
  tiles_[2]->setValue(today->active);
  QString health =
      QStringLiteral("of ") + Format::num(today->mailboxes) + QStringLiteral(" mailboxes active");
  // The ready count is optional; a count of 0 is still shown, an unset one is left out.
  if (today->ready) {
    health +=
        QStringLiteral(" \u00b7 ") + Format::num(*today->ready) + QStringLiteral(" ready to send");
  }
  tiles_[2]->setDetail(health);
  const qint64 notActive = dashboardNotActive(*today);
  inactive_->setText(Format::num(notActive) + QStringLiteral(" not active"));
  // Zero or less hides the badge: 12 mailboxes with 9 active show "3 not active", 9 of 9 show
  // nothing.
  dashboardShow(inactive_, notActive > 0);
  tiles_[3]->setValue(today->leads);
  tiles_[3]->setDetail(Format::num(today->lists) +
                       (today->lists == 1 ? QStringLiteral(" list") : QStringLiteral(" lists")));
}

double DashboardPage::cardsOpacity() const {
  return cardsDimmer_->opacity();
}

double DashboardPage::todayOpacity() const {
  return todayDimmer_->opacity();
}

// Hands the preset over before changing page, so the analytics page opens on the same range.
// Without a session or an analytics store the hand-over is skipped, but the page still opens.
void DashboardPage::openAnalytics() {
  if (model_.isNull() || store_.isNull()) {
    return;
  }
  if (const auto &session = model_->session()) {
    if (AnalyticsStore *analytics = AnalyticsStore::of(*session)) {
      analytics->setPreset(store_->preset());
    }
  }
  model_->router()->go(Page::analytics);
}

} // namespace vto
