/*
 * Builds the stats view of one campaign once, then refills the same widgets from the store. The
 * constructor sets up the header, the sections and the store's signals in that order and draws
 * last, since render() touches widgets from both setup steps. A picked range or chart series goes
 * to the store, and the store's signals bring it back to the screen. Because those signals often
 * arrive with nothing new to show, the tables, the activity list and the sent log's empty view are
 * compared before they are replaced. Loading starts when the tab is shown without a summary, from
 * the range menu, or from the error view's retry.
 */
#include "campaigns/stats/StatsTab.h"

#include "campaigns/CampaignAnalytics.h"
#include "campaigns/CampaignStore.h"
#include "campaigns/leads/ActivityWords.h"
#include "core/AppModel.h"

#include "api/APIError.h"
#include "api/Format.h"
#include "design/controls/ScrollIndicator.h"
#include "design/controls/Skeleton.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoEmptyState.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoSelect.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Motion.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "overlays/host/VtoMenuItem.h"
#include "overlays/widgets/KpiCard.h"
#include "overlays/widgets/MetricsChart.h"
#include "overlays/widgets/TileGrid.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace vto {

namespace {

constexpr int statsTabSelectWidth = 180;
// How far the tiles fade while a refresh runs behind figures that are already on screen.
constexpr double statsTabDimmed = 0.55;
constexpr int statsTabDimMs = 160;
constexpr int statsTabChartHeight = 240;
constexpr int statsTabNoDaysHeight = 120;
constexpr double statsTabCardPadding = 24;
// Fixed, so that the text beside the times starts at the same x in every activity row.
constexpr int statsTabTimeWidth = 64;
// At the minimum width, four tiles and their three gaps take 4 * 150 + 3 * 16 = 648 pixels.
constexpr int statsTabTileColumns = 4;
constexpr double statsTabTileMin = 150;
constexpr double statsTabTileGap = 16;
// Every row of the three tables holds two lines (a count over its rate, an address over its
// health). A table that does not fill sizes its box by its row height, so they say how tall
// their rows are rather than be cut inside a box made for one line.
constexpr double statsTabTwoLineRow = 46;

// The chart's stand-in before the first summary: a rounded block that shimmers.
class StatsTabChartSkeleton final : public Skeleton {
public:
  explicit StatsTabChartSkeleton(QWidget *parent = nullptr) : Skeleton(parent) {
    // The height is pinned to the constant while the width may expand, so the block fills the card
    // from side to side.
    setFixedHeight(statsTabChartHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }

protected:
  QPainterPath shape() const override {
    QPainterPath path;
    // Built from the current rect on each call, so the rounded block follows the widget when its
    // width changes.
    path.addRoundedRect(QRectF(rect()), Tokens::Radius::rmd, Tokens::Radius::rmd);
    return path;
  }
};

// One activity row, with a hairline along its bottom edge.
class StatsTabActivityRow final : public QWidget {
public:
  using QWidget::QWidget;

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter painter(this);
    // The last pixel row: in a row 40 pixels high the line covers y 39 to 40. The colour is
    // resolved at paint time rather than stored in the row.
    painter.fillRect(QRectF(0, height() - 1, width(), 1), resolved(Palette::borderSubtle, this));
  }
};

TextBlock *statsTabSmall(const QString &text, ThemedColor color) {
  return new TextBlock(text, vtoText(Tokens::Typography::small, color), false,
                       Qt::AlignLeft | Qt::AlignVCenter);
}

// Lays out the time in a fixed column on the left and, beside it, a head line (what happened and
// to whom) over an optional detail line. The row is returned without a parent; the layout it is
// added to gives it one.
QWidget *statsTabActivityRow(const FeedItem &item) {
  auto *row = new StatsTabActivityRow;
  auto *line = new QHBoxLayout(row);
  line->setContentsMargins(0, int(Tokens::Space::s2), 0, int(Tokens::Space::s2));
  line->setSpacing(int(Tokens::Space::s3));
  auto *time = statsTabSmall(Format::shortDate(item.at), Palette::textHint);
  time->setFixedWidth(statsTabTimeWidth);
  line->addWidget(time, 0, Qt::AlignTop);
  auto *text = new QVBoxLayout;
  text->setSpacing(int(Tokens::Space::s0_5));
  auto *head = new QHBoxLayout;
  head->setSpacing(int(Tokens::Space::s1));
  // A copy, so that the heavier weight applies to this label only and not to the shared type
  // token.
  TypeSpec strong = Tokens::Typography::small;
  strong.weight = QFont::DemiBold;
  head->addWidget(new TextBlock(activityLabel(item.kind, item.step, item.variant, item.count),
                                vtoText(strong, activityColor(item.kind)), false,
                                Qt::AlignLeft | Qt::AlignVCenter));
  // Something in the head line has to take the spare width. With a lead it is the name; without
  // one a stretch does it, and the label stays at its own width on the left.
  if (item.lead) {
    head->addWidget(statsTabSmall(item.lead->shownName(), Palette::textSecondary), 1);
  } else {
    head->addStretch(1);
  }
  text->addLayout(head);
  // No detail, no second line: the row is then only as tall as its head.
  if (const auto detail = activityDetail(item.subject, item.detail, item.account)) {
    text->addWidget(statsTabSmall(*detail, Palette::textMuted));
  }
  line->addLayout(text, 1);
  return row;
}

} // namespace

StatsTab::StatsTab(std::shared_ptr<CampaignStore> store, const Campaign &campaign, AppModel *model,
                   QWidget *parent)
    : QWidget(parent), store_(std::move(store)), model_(model), campaign_(campaign) {
  setObjectName(QStringLiteral("tab-stats"));
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto *scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The inner widget takes the viewport's width, which suits a view whose horizontal scroll bar is
  // off; only the height scrolls.
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
  useThinScrollBars(scroll);
  outer->addWidget(scroll);
  auto *inner = new QWidget;
  inner->setAutoFillBackground(false);
  auto *column = new QVBoxLayout(inner);
  column->setContentsMargins(int(Tokens::Space::s6), 0, int(Tokens::Space::s6),
                             int(Tokens::Space::s6));
  column->setSpacing(int(Tokens::Space::s6));
  setupHeader(column);
  // Has to exist before setupSections(), which ends by adding the sections to it. The error view
  // later goes into the same layout, and renderBody() shows one or the other.
  body_ = new QVBoxLayout;
  body_->setContentsMargins(0, 0, 0, 0);
  column->addLayout(body_);
  setupSections(column);
  column->addStretch(1);
  // Comes after the inner widget has its layout, which QScrollArea asks for: a layout added after
  // setWidget() would leave the content unseen. The stretch above keeps short content at the top.
  scroll->setWidget(inner);
  connectStore();
  render();
}

StatsTab::~StatsTab() = default;

void StatsTab::setupHeader(QVBoxLayout *column) {
  auto *row = new QHBoxLayout;
  row->setSpacing(int(Tokens::Space::s3));
  // Starts empty; renderHeader() writes the launch line on the first draw and rewrites it when the
  // campaign record changes.
  launch_ = statsTabSmall(QString(), Palette::textMuted);
  row->addWidget(launch_, 0, Qt::AlignVCenter);
  row->addStretch(1);
  range_ = new VtoSelect(QStringLiteral("Date range"), store_->analytics()->range().label(),
                         QVariant(), false);
  range_->setFixedWidth(statsTabSelectWidth);
  row->addWidget(range_, 0, Qt::AlignVCenter);
  column->addLayout(row);
}

void StatsTab::setupSections(QVBoxLayout *) {
  sections_ = new QWidget;
  auto *column = new QVBoxLayout(sections_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(int(Tokens::Space::s6));

  tilesBox_ = new QWidget;
  grid_ = new TileGrid(statsTabTileColumns, statsTabTileMin, statsTabTileGap, true, tilesBox_);
  // Without a summary, tiles() still gives the labels and danger flags, which are set here once.
  // renderTiles() later matches cards to tiles by index, so tiles() must return the same tiles in
  // the same order with and without a summary.
  for (const Tile &tile : tiles(nullptr)) {
    auto *card =
        new KpiCard(tile.label, std::nullopt, false, std::nullopt, tile.danger, std::nullopt);
    grid_->addWidget(card);
    cards_ << card;
  }
  // The widget takes ownership of the effect. It stays disabled at full opacity, because an
  // enabled graphics effect makes Qt draw the tiles through an offscreen pixmap on every paint.
  dim_ = new QGraphicsOpacityEffect(tilesBox_);
  dim_->setOpacity(1);
  dim_->setEnabled(false);
  tilesBox_->setGraphicsEffect(dim_);
  dimming_ = new QVariantAnimation(this);
  dimming_->setDuration(statsTabDimMs);
  dimming_->setEasingCurve(QEasingCurve::InOutCubic);
  // Each animation step sets the opacity and switches the effect with it: at 0.8 it is on, and on
  // reaching 1 it goes off again.
  connect(dimming_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
    dim_->setOpacity(value.toDouble());
    dim_->setEnabled(value.toDouble() < 1);
  });
  column->addWidget(tilesBox_);

  auto *chartBody = new QWidget;
  chartBox_ = new QVBoxLayout(chartBody);
  chartBox_->setContentsMargins(0, 0, 0, 0);
  chart_ = new MetricsChart({}, store_->analytics()->series(), MetricsChart::Tracking{});
  // The store owns the choice of series. A toggle in the chart is written there, and the store's
  // own signal, connected in connectStore(), hands the set back to the chart.
  connect(chart_, &MetricsChart::seriesChanged, this,
          [this](const QSet<Series> &series) { store_->analytics()->setSeries(series); });
  chartPlaceholder_ = new StatsTabChartSkeleton;
  noDays_ =
      new TextBlock(QStringLiteral("Nothing sent in this range."),
                    vtoText(Tokens::Typography::small, Palette::textMuted), false, Qt::AlignCenter);
  noDays_->setFixedHeight(statsTabNoDaysHeight);
  // All three share the card; renderChart() makes exactly one of them visible.
  chartBox_->addWidget(chart_);
  chartBox_->addWidget(chartPlaceholder_);
  chartBox_->addWidget(noDays_);
  chartCard_ =
      new VtoCard(QStringLiteral("Per day"), QString(), false, statsTabCardPadding, chartBody);
  column->addWidget(chartCard_);

  // Puts two cards side by side with equal stretch. Both are aligned to the top, so a short card
  // is not stretched to the height of a tall neighbour.
  const auto pair = [column](QWidget *left, QWidget *right) {
    auto *row = new QHBoxLayout;
    row->setSpacing(int(Tokens::Space::s6));
    row->addWidget(left, 1, Qt::AlignTop);
    row->addWidget(right, 1, Qt::AlignTop);
    column->addLayout(row);
  };
  // A generic lambda, so that each table comes back with its own row type and can be assigned to
  // its typed member.
  const auto tableOf = [](auto *table) {
    table->setFill(false);
    return table;
  };

  inboxes_ = tableOf(new VtoTable<AnalyticsSummary::AccountRow>(
      inboxColumns(), nullptr, model_ ? model_->clock() : Clock::system()));
  inboxes_->setAccessibleName(QStringLiteral("By inbox"));
  inboxes_->setRowHeight(statsTabTwoLineRow);
  inboxes_->setRowName([](const AnalyticsSummary::AccountRow &row) { return row.address; });
  // Falls back to the address when the service gives no id; otherwise all rows without an id would
  // share the empty key.
  inboxes_->setRowKey([](const AnalyticsSummary::AccountRow &row) {
    return row.id.isEmpty() ? row.address : row.id;
  });
  inboxes_->setEmptyView(new VtoEmptyState(QString(Icons::accounts), QStringLiteral("No sends yet"),
                                           QStringLiteral("Figures by inbox appear once the "
                                                          "campaign has sent."),
                                           nullptr));
  steps_ = tableOf(
      new VtoTable<StepRow>(stepColumns(), nullptr, model_ ? model_->clock() : Clock::system()));
  steps_->setAccessibleName(QStringLiteral("By step"));
  steps_->setRowHeight(statsTabTwoLineRow);
  // The line break keeps place and id apart: place 1 with id "2x" gives "1\n2x", place 12 with id
  // "x" gives "12\nx". Without it both would read "12x".
  steps_->setRowKey(
      [](const StepRow &row) { return QString::number(row.order) + QLatin1Char('\n') + row.id; });
  steps_->setRowName([](const StepRow &row) {
    // The step is filled in first, giving "Email 2 %2", then the variant, giving "Email 2 B". A
    // number cannot contain a place marker, so the second arg() finds only its own.
    return row.variant ? QStringLiteral("Email %1 %2").arg(row.step).arg(*row.variant)
                       : QStringLiteral("Email %1").arg(row.step);
  });
  steps_->setEmptyView(new VtoEmptyState(QString(Icons::campaigns), QStringLiteral("No steps yet"),
                                         QStringLiteral("Write the sequence first."), nullptr));
  pair(new VtoCard(QStringLiteral("By inbox"),
                   QStringLiteral("What each sender inbox did for this campaign in the range."),
                   true, statsTabCardPadding, inboxes_),
       new VtoCard(QStringLiteral("By step"),
                   QStringLiteral("Each email of the sequence, and each variant where there is "
                                  "more than one."),
                   true, statsTabCardPadding, steps_));

  activity_ = new QWidget;
  activity_->setObjectName(QStringLiteral("stats-activity"));
  auto *activityColumn = new QVBoxLayout(activity_);
  activityColumn->setContentsMargins(0, 0, 0, 0);
  activityColumn->setSpacing(0);
  sent_ = tableOf(new VtoTable<SentMessage>(sentColumns(), nullptr,
                                            model_ ? model_->clock() : Clock::system()));
  sent_->setAccessibleName(QStringLiteral("Sent log"));
  sent_->setRowHeight(statsTabTwoLineRow);
  sent_->setRowName([](const SentMessage &message) { return message.to; });
  pair(new VtoCard(QStringLiteral("Activity"), QStringLiteral("What happened, newest first."),
                   false, statsTabCardPadding, activity_),
       new VtoCard(QStringLiteral("Sent log"),
                   QStringLiteral("The last hundred emails, booked and sent."), true,
                   statsTabCardPadding, sent_));
  // Up to here the sections had no parent; adding them to the body layout puts them into the
  // scrolled widget.
  body_->addWidget(sections_);
}

// Ties the store's signals to drawing. The tab is the context object of each connection, so they
// end with it even when the store lives on.
void StatsTab::connectStore() {
  CampaignAnalytics *analytics = store_->analytics();
  const auto again = [this] { render(); };
  // The three resources hold different types; the list of base pointers lets one loop connect them
  // all.
  for (ResourceBase *holder : std::initializer_list<ResourceBase *>{
           analytics->summary(), analytics->feed(), analytics->messages()}) {
    connect(holder, &ResourceBase::stateChanged, this, again);
    // A refresh can begin and end without a change of state, and the tiles' fade and the retry
    // button depend on it.
    connect(holder, &ResourceBase::refreshingChanged, this, again);
  }
  connect(analytics, &CampaignAnalytics::rangeChanged, this, again);
  // A change of series touches the chart alone, so the rest of the tab is not drawn again.
  connect(analytics, &CampaignAnalytics::seriesChanged, this,
          [this] { chart_->setSeries(store_->analytics()->series()); });
  connect(store_->campaign(), &ResourceBase::stateChanged, this, again);
}

// The reference points into the store's record or into the tab's own copy. Use it at once and do
// not keep it, since the store may replace its record.
const Campaign &StatsTab::currentCampaign() const {
  // The store's record is the latest; the one the tab was made with stands in until then.
  if (const Campaign *latest = store_->campaign()->value()) {
    return *latest;
  }
  return campaign_;
}

void StatsTab::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Showing the tab again, for instance after switching away and back, starts nothing while a
  // summary is there or the earlier load still runs.
  if (store_->analytics()->summary()->value() != nullptr || load_.isRunning()) {
    return;
  }
  // The task holds the store weakly until it starts. If the store is gone by then it ends without
  // a request; otherwise the locked pointer lives in the coroutine and keeps the store alive until
  // the load is done.
  const std::weak_ptr<CampaignStore> weak = store_;
  load_ = TaskHandle::start([weak](CancelToken) -> QCoro::Task<> {
    if (const auto store = weak.lock()) {
      auto loading = store->analytics()->load();
      co_await loading;
    }
  });
}

void StatsTab::reload() {
  // Passed to the coroutine as a parameter, not captured: parameters are copied into the
  // coroutine's frame, while captures would die with the temporary lambda at the end of the
  // statement.
  const std::weak_ptr<CampaignStore> weak = store_;
  // Not tied to the tab: the load fills the store, which outlives the tab.
  auto loading = [](std::weak_ptr<CampaignStore> weak) -> QCoro::Task<> {
    if (const auto store = weak.lock()) {
      auto running = store->analytics()->load();
      co_await running;
    }
  }(weak);
  Q_UNUSED(loading);
}

double StatsTab::tilesOpacity() const {
  // A disabled effect does not fade anything, so the tiles count as fully opaque whatever opacity
  // it still stores.
  return dim_->isEnabled() ? dim_->opacity() : 1.0;
}

void StatsTab::render() {
  renderHeader();
  renderBody();
}

// Rebuilds the menu on each draw, because the mark on the current range is part of the items and
// not a separate setting.
void StatsTab::renderHeader() {
  launch_->setText(launchLine(currentCampaign()));
  const RangePreset current = store_->analytics()->range();
  range_->setValue(current.label());
  QList<VtoMenuItem> items;
  for (const RangePreset &choice : offeredRanges()) {
    items << VtoMenuItem(choice.id(), choice.label(), std::nullopt, false, choice == current,
                         std::nullopt, false, false, std::nullopt, [this, choice] {
                           // Picking the range that is already set skips setRange() but still
                           // reloads, so it works as a refresh. For a new range the store has to
                           // know it before the load starts.
                           if (store_->analytics()->range() != choice) {
                             store_->analytics()->setRange(choice);
                           }
                           reload();
                         });
  }
  range_->setItems(QVariant::fromValue(items));
}

void StatsTab::renderBody() {
  const Resource<AnalyticsSummary> *summary = store_->analytics()->summary();
  // An error counts as failure only while there is no summary. Once figures are there, an error on
  // the summary does not take them off the screen.
  const bool failed = summary->value() == nullptr && summary->error().has_value();
  if (failed) {
    // The error view is made once and kept through repeated failures, so a draw during a retry
    // updates its state instead of replacing the button under the pointer.
    auto *state = qobject_cast<VtoErrorState *>(error_.data());
    if (state == nullptr) {
      state = new VtoErrorState(QStringLiteral("Couldn\u2019t load the stats"), *summary->error(),
                                summary->refreshing());
      connect(state, &VtoErrorState::retry, this, &StatsTab::reload);
      body_->addWidget(state);
      error_ = state;
    }
    state->setRetrying(summary->refreshing());
    sections_->hide();
    return;
  }
  if (error_) {
    // deleteLater() waits for the event loop, so the view is hidden at once to keep it from
    // showing beside the sections. Clearing the pointer lets the next failure build a new one.
    error_->deleteLater();
    error_->hide();
    error_.clear();
  }
  sections_->show();
  renderTiles();
  renderChart();
  renderTables();
  renderActivity();
}

// Fills the cards and then steers the fade: down to 0.55 while a refresh runs over existing
// figures, back to 1 when it ends.
void StatsTab::renderTiles() {
  const Resource<AnalyticsSummary> *summary = store_->analytics()->summary();
  const AnalyticsSummary *value = summary->value();
  const bool loading = value == nullptr && summary->isLoading();
  const QList<Tile> shown = tiles(value);
  for (qsizetype i = 0; i < cards_.size(); ++i) {
    KpiCard *card = cards_[i];
    card->setLoading(loading);
    card->setValue(shown[i].value);
    card->setDetail(shown[i].detail);
    card->setSpark(shown[i].spark);
  }
  const double target = value != nullptr && summary->refreshing() ? statsTabDimmed : 1.0;
  const double now = tilesOpacity();
  // Being at the target is not enough to stop here. If a refresh ends just after its fade began,
  // the opacity is still 1 and so is the new target, but the running fade would go on to 0.55.
  if (qFuzzyCompare(now, target) && dimming_->state() != QAbstractAnimation::Running) {
    return;
  }
  // Already on the way to this target; restarting on each draw would keep pushing the end of the
  // fade back.
  if (dimming_->state() == QAbstractAnimation::Running &&
      qFuzzyCompare(dimming_->endValue().toDouble(), target)) {
    return;
  }
  dimming_->stop();
  // With reduced motion the tiles jump to the target. The effect is switched by hand because no
  // animation step does it.
  if (reduceMotion()) {
    dim_->setOpacity(target);
    dim_->setEnabled(target < 1);
    return;
  }
  // Starts from what is visible now: a fade caught at 0.8 on its way down turns and rises from
  // 0.8, without a jump.
  dimming_->setStartValue(now);
  dimming_->setEndValue(target);
  dimming_->start();
}

void StatsTab::renderChart() {
  const AnalyticsSummary *value = store_->analytics()->summary()->value();
  if (value == nullptr) {
    chartCard_->setDescription(QStringLiteral("Sent, unique opens, replies and clicks"));
  } else {
    chartCard_->setDescription(Format::dayLabel(value->from) + QStringLiteral(" to ") +
                               Format::dayLabel(value->to) + QStringLiteral(" \u00B7 ") +
                               value->timeZone);
  }
  // Decides between the three views: no summary shows the placeholder, a summary without days the
  // "Nothing sent" line, and a summary with days the chart.
  const bool hasDays = value != nullptr && !value->days.isEmpty();
  chartPlaceholder_->setVisible(value == nullptr);
  noDays_->setVisible(value != nullptr && !hasDays);
  chart_->setVisible(hasDays);
  if (hasDays) {
    chart_->setTracking(MetricsChart::Tracking{value->tracking.opens, value->tracking.clicks});
    chart_->setDays(value->days);
    chart_->setSeries(store_->analytics()->series());
  }
}

// Fills each table from its own source: inboxes from the summary, steps from the campaign record,
// the log from the messages. The steps therefore appear even before a summary has come.
void StatsTab::renderTables() {
  const Resource<AnalyticsSummary> *summary = store_->analytics()->summary();
  inboxes_->setLoading(summary->isLoading());
  if (const AnalyticsSummary *value = summary->value()) {
    // Rows are set only when they differ, since this runs on every store signal. Null rows mean
    // nothing has been loaded yet, which is not the same as an empty list.
    if (!inboxes_->rows() || *inboxes_->rows() != value->accounts) {
      inboxes_->setRows(value->accounts);
    }
  } else if (inboxes_->rows()) {
    inboxes_->setRows(std::nullopt);
  }

  const QList<StepRow> rows = stepRows(currentCampaign().stepList());
  if (!steps_->rows() || *steps_->rows() != rows) {
    steps_->setRows(rows);
  }

  const Resource<MessagePage> *messages = store_->analytics()->messages();
  sent_->setLoading(messages->isLoading());
  if (const MessagePage *page = messages->value()) {
    if (!sent_->rows() || *sent_->rows() != page->items) {
      sent_->setRows(page->items);
    }
  } else if (sent_->rows()) {
    sent_->setRows(std::nullopt);
  }
  renderSentEmpty();
}

void StatsTab::renderSentEmpty() {
  const Resource<MessagePage> *messages = store_->analytics()->messages();
  const bool failed = messages->value() == nullptr && messages->error().has_value();
  // The key names what the empty view should say. It starts unset, so the first call always
  // installs a view; after that only a different state or message replaces it.
  const QString key = failed ? QStringLiteral("error\n") + messages->error()->userMessage()
                             : QStringLiteral("empty");
  if (sentEmptyShown_ == key) {
    return;
  }
  sentEmptyShown_ = key;
  if (failed) {
    auto *text = new TextBlock(messages->error()->userMessage(),
                               vtoText(Tokens::Typography::small, Palette::danger), true,
                               Qt::AlignLeft | Qt::AlignTop);
    text->setContentsMargins(int(Tokens::Space::s4), int(Tokens::Space::s4), int(Tokens::Space::s4),
                             int(Tokens::Space::s4));
    sent_->setEmptyView(text);
  } else {
    sent_->setEmptyView(new VtoEmptyState(QString(Icons::mailCheck),
                                          QStringLiteral("Nothing sent yet"),
                                          QStringLiteral("Emails appear here as they are booked "
                                                         "and sent."),
                                          nullptr));
  }
}

// Rebuilds the list only when its key changes. A page wins over an error, so a feed that has both
// still shows its items.
void StatsTab::renderActivity() {
  const Resource<FeedPage> *feed = store_->analytics()->feed();
  const FeedPage *page = feed->value();
  QString key;
  if (page != nullptr) {
    // The hash stands for the whole page, so a draw with an unchanged page leaves the rows alone.
    // The prefix keeps pages, errors and loading apart.
    key = QStringLiteral("items\n") + QString::number(qHash(*page));
  } else if (feed->error()) {
    key = QStringLiteral("error\n") + feed->error()->userMessage();
  } else {
    key = QStringLiteral("loading");
  }
  if (activityShown_ == key) {
    return;
  }
  activityShown_ = key;
  auto *column = static_cast<QVBoxLayout *>(activity_->layout());
  // takeAt() hands over the layout item, which must be deleted here, but not its widget. That is
  // hidden at once and deleted later, so old rows do not show through the new ones.
  while (QLayoutItem *item = column->takeAt(0)) {
    if (QWidget *widget = item->widget()) {
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  if (page != nullptr && !page->items.isEmpty()) {
    column->setSpacing(0);
    // At most activityLimit rows: 45 items give 30 rows, 12 items give 12.
    const qsizetype shown = std::min<qsizetype>(page->items.size(), activityLimit);
    for (qsizetype i = 0; i < shown; ++i) {
      column->addWidget(statsTabActivityRow(page->items[i]));
    }
  } else if (page != nullptr) {
    column->addWidget(statsTabSmall(QStringLiteral("Nothing yet."), Palette::textMuted));
  } else if (feed->error()) {
    auto *text = new TextBlock(feed->error()->userMessage(),
                               vtoText(Tokens::Typography::small, Palette::danger), true,
                               Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(text);
  } else {
    // The bars need space between them, while real rows carry their own margins; that is why the
    // branch with items sets the spacing back to 0.
    column->setSpacing(int(Tokens::Space::s2));
    for (const double fraction : {0.8, 0.6, 0.7, 0.5}) {
      column->addWidget(new SkeletonLine(fraction, 14));
    }
  }
}

} // namespace vto
