#pragma once

#include "api/TaskHandle.h"
#include "design/foundation/Palette.h"
#include "models/analytics/AnalyticsSummary.h"
#include "models/analytics/RangePreset.h"
#include "models/campaigns/Campaign.h"
#include "models/campaigns/CampaignStep.h"
#include "models/campaigns/FeedItem.h"
#include "tables/table/VtoColumn.h"
#include "tables/table/VtoTable.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QGraphicsOpacityEffect;
class QVBoxLayout;
class QVariantAnimation;

namespace vto {

class AppModel;
class CampaignStore;
class KpiCard;
class MetricsChart;
class TextBlock;
class TileGrid;
class VtoCard;
class VtoSelect;

// The Stats tab of an open campaign: the launch line and the date range, eight figure tiles,
// the per-day chart, what each sender inbox and each e-mail did, the latest activity and the
// sent log. Everything it shows is the campaign's store's or the campaign record's; the only
// request it starts is the store's stats load.
class StatsTab final : public QWidget {
  Q_OBJECT

public:
  // One row of the "By step" table: a step, or one of its variants right after it.
  struct StepRow {
    QString id;
    qint64 step = 0;
    std::optional<QString> variant;
    QString subject;
    Stats4 stats;
    // The row's place in the table: the service's ids alone may repeat (a step id equal to
    // a variant id, one id twice), and rows that shared a key would merge.
    qsizetype order = 0;

    friend bool operator==(const StepRow &, const StepRow &) = default;
  };

  // One figure tile as drawn.
  struct Tile {
    QString label;
    std::optional<qint64> value;
    std::optional<QString> detail;
    std::optional<QList<qint64>> spark;
    bool danger = false;

    friend bool operator==(const Tile &, const Tile &) = default;
  };

  // The range choices the select offers, in their order.
  static QList<RangePreset> offeredRanges();
  // "Launched Mar 4 · 12 leads · 30 sent · 4 booked · 2 inboxes".
  static QString launchLine(const Campaign &campaign);
  // The eight tiles over a summary; without one, the labels alone.
  static QList<Tile> tiles(const AnalyticsSummary *summary);
  // The steps by position, each followed by its variants when it has more than one.
  static QList<StepRow> stepRows(const QList<CampaignStep> &steps);
  // The line under an inbox's address: its health capitalised and its inbox rate; none
  // without a health word.
  static std::optional<QString> inboxLine(const std::optional<QString> &health,
                                          std::optional<qint64> inboxPct7d);
  // The sent log's "Email" cell: "-", "2" or "2B".
  static QString emailText(const SentMessage &message);
  static QString stateWord(const SentMessage &message);
  static BadgeTone stateTone(const SentMessage &message);
  // The sent log's "When": the send time, else the booked time.
  static QString whenText(const SentMessage &message);

  static QList<VtoColumn<AnalyticsSummary::AccountRow>> inboxColumns();
  static QList<VtoColumn<StepRow>> stepColumns();
  static QList<VtoColumn<SentMessage>> sentColumns();

  // The most items the activity card lists.
  static constexpr int activityLimit = 30;

  StatsTab(std::shared_ptr<CampaignStore> store, const Campaign &campaign, AppModel *model,
           QWidget *parent = nullptr);
  ~StatsTab() override;

  // Redraws everything from the store and the latest campaign record.
  void render();

  // Parts, for tests.
  TextBlock *launchText() const { return launch_; }
  VtoSelect *rangeSelect() const { return range_; }
  QWidget *errorView() const { return error_; }
  QWidget *sections() const { return sections_; }
  TileGrid *tileGrid() const { return grid_; }
  QWidget *tilesBox() const { return tilesBox_; }
  const QList<KpiCard *> &kpiCards() const { return cards_; }
  double tilesOpacity() const;
  VtoCard *chartCard() const { return chartCard_; }
  MetricsChart *chart() const { return chart_; }
  QWidget *chartPlaceholder() const { return chartPlaceholder_; }
  QWidget *noDays() const { return noDays_; }
  VtoTable<AnalyticsSummary::AccountRow> *inboxTable() const { return inboxes_; }
  VtoTable<StepRow> *stepTable() const { return steps_; }
  VtoTable<SentMessage> *sentTable() const { return sent_; }
  QWidget *activityList() const { return activity_; }

  // Starts the store's stats load, not tied to the tab.
  void reload();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void setupHeader(QVBoxLayout *column);
  void setupSections(QVBoxLayout *column);
  void connectStore();
  const Campaign &currentCampaign() const;
  void renderHeader();
  void renderBody();
  void renderTiles();
  void renderChart();
  void renderTables();
  void renderActivity();
  void renderSentEmpty();

  std::shared_ptr<CampaignStore> store_;
  QPointer<AppModel> model_;
  Campaign campaign_;
  TaskHandle load_;

  TextBlock *launch_ = nullptr;
  VtoSelect *range_ = nullptr;
  QVBoxLayout *body_ = nullptr;
  QPointer<QWidget> error_;
  QWidget *sections_ = nullptr;
  QWidget *tilesBox_ = nullptr;
  TileGrid *grid_ = nullptr;
  QList<KpiCard *> cards_;
  QGraphicsOpacityEffect *dim_ = nullptr;
  QVariantAnimation *dimming_ = nullptr;
  VtoCard *chartCard_ = nullptr;
  QVBoxLayout *chartBox_ = nullptr;
  MetricsChart *chart_ = nullptr;
  QWidget *chartPlaceholder_ = nullptr;
  QWidget *noDays_ = nullptr;
  VtoTable<AnalyticsSummary::AccountRow> *inboxes_ = nullptr;
  VtoTable<StepRow> *steps_ = nullptr;
  VtoTable<SentMessage> *sent_ = nullptr;
  QWidget *activity_ = nullptr;
  // What the activity card and the sent log's empty view show now, to rebuild them only on
  // a change.
  std::optional<QString> activityShown_;
  std::optional<QString> sentEmptyShown_;
};

} // namespace vto
