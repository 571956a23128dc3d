#pragma once

#include "insights/AnalyticsTables.h"

#include "api/TaskHandle.h"

#include <QPointer>
#include <QWidget>

#include <array>

namespace vto {

class AnalyticsStore;
class AppModel;
class InsightsDimmer;
class KpiCard;
class MetricsChart;
class SkeletonLine;
class TextBlock;
class VtoBanner;
class VtoButton;
class VtoDateField;
class VtoErrorState;
class VtoSegmented;
class VtoSelect;
class VtoTableBase;
struct AnalyticsSummary;

// The analytics page: the range select (its header action), the filters bar, and the summary
// the store holds: the sample banner, eight KPI cards and the per-day chart, or the error state
// when nothing could be loaded. Every choice is written into the store, which reloads; the page
// sends nothing itself and redraws from the store on every change. Below them the campaigns
// and accounts card.
class AnalyticsPage final : public QWidget {
  Q_OBJECT

public:
  // `open` opens a campaign row's campaign on its Stats tab.
  AnalyticsPage(AnalyticsStore *store, AppModel *model, AnalyticsTables::OpenCampaign open = {},
                QWidget *parent = nullptr);
  ~AnalyticsPage() override;

  // The range select, for the page frame's header; made once, owned by whoever shows it.
  VtoSelect *rangeSelect() const;
  // The custom range's dates: none until a custom range is first on.
  VtoDateField *fromField() const { return fromField_; }
  VtoDateField *toField() const { return toField_; }
  VtoSelect *campaignSelect() const { return campaignSelect_; }
  VtoSelect *inboxSelect() const { return inboxSelect_; }
  VtoSelect *tagSelect() const { return tagSelect_; }
  QWidget *filtersBar() const { return filters_; }
  VtoButton *clearButton() const { return clear_; }
  KpiCard *kpi(int index) const { return kpis_.at(std::size_t(index)); }
  // The KPI grid's opacity now: 0.55 while a reload runs over held figures, else 1.
  double kpiOpacity() const;
  VtoBanner *sampleBanner() const { return banner_; }
  VtoErrorState *errorState() const { return error_; }
  MetricsChart *chart() const { return chart_; }
  AnalyticsTables *tables() const { return tables_; }
  VtoSegmented *dayViewSwitch() const { return dayView_; }
  VtoTableBase *dayTable() const;
  // The day table's height for `days` days: 36 a row and 44 for the header, at most 480.
  static int dayTableHeight(qsizetype days);
  // The day table's column ids for the summary's tracking.
  QStringList dayColumnIds() const;
  // The per-day card's text for a range with no days.
  TextBlock *nothingSent() const { return nothingSent_; }
  QString rangeText() const;

  // The details of the KPI cards for `summary`, in card order: none where a card has none.
  static std::array<std::optional<QString>, 8> kpiDetails(const AnalyticsSummary &summary);

protected:
  void showEvent(QShowEvent *event) override;

private:
  void setupRange();
  void setupFilters();
  void addDateFields();
  void setupBody();
  void redraw();
  void showRange();
  void showFilters(const AnalyticsSummary *summary);
  void showKpis(const AnalyticsSummary *summary);
  void showDays(const AnalyticsSummary *summary);

  QPointer<AnalyticsStore> store_;
  // The first showing's load; cancelled with the page, so a page left before its answer
  // leaves the next showing to load again.
  TaskHandle appear_;
  QPointer<AppModel> model_;
  QPointer<VtoSelect> rangeSelect_;
  QWidget *filters_ = nullptr;
  // The custom dates' line and the line of "Clear", shown and hidden as one.
  QWidget *dates_ = nullptr;
  QWidget *clearLine_ = nullptr;
  VtoDateField *fromField_ = nullptr;
  TextBlock *toText_ = nullptr;
  VtoDateField *toField_ = nullptr;
  VtoSelect *campaignSelect_ = nullptr;
  VtoSelect *inboxSelect_ = nullptr;
  VtoSelect *tagSelect_ = nullptr;
  VtoButton *clear_ = nullptr;
  TextBlock *range_ = nullptr;
  VtoErrorState *error_ = nullptr;
  QWidget *body_ = nullptr;
  VtoBanner *banner_ = nullptr;
  std::array<KpiCard *, 8> kpis_{};
  InsightsDimmer *kpiDimmer_ = nullptr;
  SkeletonLine *daySkeleton_ = nullptr;
  TextBlock *nothingSent_ = nullptr;
  MetricsChart *chart_ = nullptr;
  VtoSegmented *dayView_ = nullptr;
  QWidget *dayTable_ = nullptr;
  QWidget *dayHolder_ = nullptr;
  QStringList dayColumns_;
  AnalyticsTables *tables_ = nullptr;
  AnalyticsTables::OpenCampaign open_;
};

} // namespace vto
