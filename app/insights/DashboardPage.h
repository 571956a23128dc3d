#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

namespace vto {

class AppModel;
class DashboardStore;
class InsightsDimmer;
class KpiCard;
class MetricsChart;
class SkeletonLine;
class StatTile;
class VtoBadge;
class VtoButton;
class VtoCard;
class VtoErrorState;
class VtoSelect;
struct AnalyticsOverview;
struct Metrics;

// The workspace's first page: the range select (its header action), twelve figure cards, the
// per-day chart with the way on to the analytics page, and four tiles on today that lead to
// the accounts, inbox and leads pages; or the error state when nothing could be loaded. The
// preset is written into the store, which reloads; the page sends nothing itself and redraws
// from the store on every change.
class DashboardPage final : public QWidget {
  Q_OBJECT

public:
  DashboardPage(DashboardStore *store, AppModel *model, QWidget *parent = nullptr);
  ~DashboardPage() override;

  // The range select, for the page frame's header; made once, owned by whoever shows it.
  VtoSelect *rangeSelect() const;
  KpiCard *card(int index) const { return cards_.at(std::size_t(index)); }
  StatTile *tile(int index) const { return tiles_.at(std::size_t(index)); }
  VtoBadge *inactiveBadge() const { return inactive_; }
  MetricsChart *chart() const { return chart_; }
  SkeletonLine *chartPlaceholder() const { return placeholder_; }
  VtoCard *dayCard() const { return dayCard_; }
  VtoButton *analyticsButton() const { return analytics_; }
  VtoErrorState *errorState() const { return error_; }
  // The opacity of the figure grid and of the today grid now.
  double cardsOpacity() const;
  double todayOpacity() const;

  // The cards' details for the held figures, in card order: none where a card has none.
  static std::array<std::optional<QString>, 12> cardDetails(const Metrics &metrics);

protected:
  void showEvent(QShowEvent *event) override;

private:
  void setupBody();
  void redraw();
  void showRange();
  void showCards(const AnalyticsOverview *overview);
  void showDays(const AnalyticsOverview *overview);
  void showToday(const AnalyticsOverview *overview);
  void openAnalytics();

  QPointer<DashboardStore> store_;
  QPointer<AppModel> model_;
  QPointer<VtoSelect> rangeSelect_;
  VtoErrorState *error_ = nullptr;
  QWidget *body_ = nullptr;
  std::array<KpiCard *, 12> cards_{};
  InsightsDimmer *cardsDimmer_ = nullptr;
  VtoCard *dayCard_ = nullptr;
  SkeletonLine *placeholder_ = nullptr;
  MetricsChart *chart_ = nullptr;
  VtoButton *analytics_ = nullptr;
  std::array<StatTile *, 4> tiles_{};
  VtoBadge *inactive_ = nullptr;
  InsightsDimmer *todayDimmer_ = nullptr;
};

} // namespace vto
