#pragma once

#include "api/BadgeTone.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

namespace vto {

class AnalyticsStore;
class AppModel;
class VtoButton;
class VtoCard;
class VtoSegmented;
class VtoTableBase;
template <typename Row> class VtoTable;
struct AnalyticsSummary;

// The last card of the analytics page: the summary's campaigns or accounts, one table at a
// time, a switch with the row counts, "Export CSV" for the open table, and a click on a
// campaign row that opens the campaign. Redrawn from the store on every change.
class AnalyticsTables final : public QWidget {
  Q_OBJECT

public:
  // Opens a campaign by id; the shell gives it, since a page cannot reach another page.
  using OpenCampaign = std::function<void(const QString &id)>;

  AnalyticsTables(AnalyticsStore *store, AppModel *model, OpenCampaign open,
                  QWidget *parent = nullptr);
  ~AnalyticsTables() override;

  void redraw();

  VtoCard *card() const { return card_; }
  VtoSegmented *tabs() const { return tabs_; }
  VtoButton *exportButton() const { return export_; }
  VtoTableBase *campaignsTable() const;
  VtoTableBase *accountsTable() const;

  // The raw status's badge word and tone, matched exactly.
  static std::pair<QString, BadgeTone> campaignStatusWord(const QString &status);
  // The raw health's badge word and tone; none for no health or one not listed.
  static std::optional<std::pair<QString, BadgeTone>>
  healthWord(const std::optional<QString> &health);
  // The Value cell's amount: the row's own value, else opportunities × the value of each.
  static double valueOf(qint64 opportunities, std::optional<double> value,
                        std::optional<double> each);

private:
  void openCampaign(const QString &id);

  QPointer<AnalyticsStore> store_;
  QPointer<AppModel> model_;
  OpenCampaign open_;
  VtoCard *card_ = nullptr;
  VtoSegmented *tabs_ = nullptr;
  VtoButton *export_ = nullptr;
  QWidget *campaigns_ = nullptr;
  QWidget *accounts_ = nullptr;
};

} // namespace vto
