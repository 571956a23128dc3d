#pragma once

#include "design/foundation/Tokens.h"
#include "models/deliverability/DeliverabilityReport.h"

#include "api/TaskHandle.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

class QAbstractButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace vto {

class AppModel;
class DeliverabilityStore;
class TextBlock;
class VtoButton;
class VtoEmptyState;
class VtoErrorState;
class VtoSegmented;
class VtoTableBase;
template <typename Row> class VtoTable;

// How the workspace's sending inboxes land: the pool's placement with its live, ramping and
// repairing counts, the agent's log and summary, the stage filter and every inbox in a
// sortable table; a click on an inbox, or on a decision's address, opens its detail. The page
// only reads; its filter and sort live in the store, so they outlast the page.
class DeliverabilityPage final : public QWidget {
  Q_OBJECT

public:
  DeliverabilityPage(DeliverabilityStore *store, AppModel *model, QWidget *parent = nullptr);
  ~DeliverabilityPage() override;

  // The dot of the Inbox column: muted without a rate, then success, warning or danger.
  static ThemedColor rateColor(const std::optional<double> &rate);

  // Opens `inbox`'s detail in a modal titled with its address.
  void openDetail(const DeliverabilityInbox &inbox);
  // A decision's address: the first inbox with that id, or nothing when the report has none.
  void openDecision(const QString &mailboxId);

  TextBlock *rateText() const { return rate_; }
  TextBlock *checksText() const { return checks_; }
  // Live, Ramping and Repairing, in that order.
  TextBlock *figure(int index) const { return figures_.at(std::size_t(index)); }
  QScrollArea *agentLog() const { return log_; }
  // Every text of the log, top to bottom: each decision's why and time, the summary, the
  // watching line.
  QStringList logLines() const;
  // The decisions' address buttons, top to bottom.
  QList<QAbstractButton *> addressButtons() const;
  QWidget *stageBar() const { return stageBar_; }
  VtoSegmented *stages() const { return stages_; }
  VtoTableBase *table() const;
  VtoErrorState *errorState() const { return error_; }
  VtoEmptyState *filteredEmpty() const { return filtered_; }
  VtoEmptyState *noInboxes() const { return none_; }
  VtoButton *showAllButton() const { return showAll_; }
  // The empty content the table shows now (when it has no rows).
  QWidget *emptyContent() const;

protected:
  void showEvent(QShowEvent *event) override;

private:
  QWidget *setupPlacement();
  QWidget *setupLog();
  QWidget *setupStageBar();
  void setupTable();
  void redraw();
  void redrawLog();

  QPointer<DeliverabilityStore> store_;
  // The first showing's load; cancelled with the page, so a page left before its answer
  // leaves the next showing to load again.
  TaskHandle appear_;
  QPointer<AppModel> model_;
  TextBlock *rate_ = nullptr;
  TextBlock *checks_ = nullptr;
  std::array<TextBlock *, 3> figures_{};
  QScrollArea *log_ = nullptr;
  QVBoxLayout *logColumn_ = nullptr;
  QWidget *stageBar_ = nullptr;
  VtoSegmented *stages_ = nullptr;
  QWidget *table_ = nullptr;
  QStackedLayout *empty_ = nullptr;
  VtoErrorState *error_ = nullptr;
  VtoEmptyState *filtered_ = nullptr;
  VtoEmptyState *none_ = nullptr;
  VtoButton *showAll_ = nullptr;
};

} // namespace vto
