#pragma once

#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "design/controls/VtoButtonStyle.h"
#include "models/credits/Credits.h"
#include "models/credits/MonthlyPlan.h"
#include "tables/table/VtoColumn.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QTimeZone>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace vto {

class AppModel;
class Clock;
class CreditMeter;
class CreditsFigure;
class SettingsStore;
class CreditsSegment;
class TextBlock;
class VtoButton;
class VtoCard;
class VtoErrorState;
class VtoSegmented;
class WorkspaceSession;
template <typename Row> class VtoTable;

// The Credits tab of a workspace billed in credits: the plan on now (or the free trial) with
// what it costs and what happens at the next renewal, the credits left against the month's
// allowance, and two segments. "Plans" shows the four monthly plans side by side, each with
// one button (choose through checkout in the browser, upgrade, downgrade, keep), and a footer
// with the card and receipt portal and cancelling or keeping the plan. "Usage" shows the
// credits used this month and the whole ledger. Another workspace sees one card saying nothing
// here costs it anything.
//
// One billing action runs at a time: its busy key ("portal", "cancel", "resume" or a plan id)
// shows its button loading and disables every other billing button. Actions run as the
// settings store's own work and end after the tab has gone; only while the tab is there do
// they reload it and clear the key. The tab loads when shown, on Retry, after each action,
// and each time the application becomes active while it shows.
class CreditsTab final : public QWidget {
  Q_OBJECT

public:
  CreditsTab(WorkspaceSession *session, SettingsStore *store, AppModel *model,
             QWidget *parent = nullptr);
  ~CreditsTab() override;

  // What a plan card's button shows and does.
  struct PlanButton {
    enum class Action { none, checkout, change };
    QString title;
    ButtonVariant variant = ButtonVariant::primary;
    bool loading = false;
    bool enabled = false;
    Action action = Action::none;

    friend bool operator==(const PlanButton &, const PlanButton &) = default;
  };

  // The footer under the plan cards: the fine print, and which buttons stand there.
  struct Footer {
    QString finePrint;
    bool portal = false;
    // "Keep plan" in place of "Cancel plan" (a cancellation waits for the period's end).
    bool keep = false;

    friend bool operator==(const Footer &, const Footer &) = default;
  };

  // The rules of the tab, from the loaded record alone.
  static bool isBilled(const Credits &credits);
  static std::optional<MonthlyPlan> currentPlan(const Credits &credits);
  // The renewal day as text, or "your next renewal" without one that reads.
  static QString renewalText(const Credits &credits);
  static QString renewalDate(const QDateTime &date);
  // The current plan's credits; else the balance from 101, else 100.
  static qint64 meterMaximum(const Credits &credits);
  // How full the meter is, from 0 to 1.
  static double meterFraction(const Credits &credits);
  static QString planSummary(const std::optional<CreditSubscription> &subscription,
                             const QString &renewal);
  // "$29", "$1,000", "$29.50".
  static QString priceText(qint64 cents);
  static PlanButton planButton(const MonthlyPlan &plan, const Credits &credits,
                               const std::optional<QString> &busy);
  static Footer footer(const Credits &credits);
  // The absolute amounts of the "spend" entries from local midnight on the 1st of `now`'s
  // month in `zone`; other kinds and unreadable times count nothing.
  static qint64 usedThisMonth(const QList<CreditEntry> &history, const QDateTime &now,
                              const QTimeZone &zone);
  // The row text of a ledger entry: its note, else the label of its kind, else the raw kind.
  static QString entryText(const CreditEntry &entry);
  // "+1,500" or "−1,500"; zero takes the minus sign.
  static QString amountText(qint64 amount);
  static QList<VtoColumn<CreditEntry>> historyColumns();
  // The History table over `history`, in the room it takes on screen; `table` receives the
  // table inside.
  static QWidget *historyView(const QList<CreditEntry> &history, Clock &clock,
                              VtoTable<CreditEntry> **table = nullptr);

  const Resource<Credits> &credits() const { return *credits_; }
  // "plans" or "usage".
  const QString &tab() const { return tab_; }
  void setTab(const QString &tab);
  const std::optional<QString> &busy() const { return busy_; }
  // Loads or reloads the record; ends when the load has.
  QCoro::Task<> loadCredits();

  // The billing actions.
  void checkout(const MonthlyPlan &plan);
  void openPortal();
  // Asks first, unless `target` is the current plan, then changes the plan.
  void startPlanChange(const MonthlyPlan &target, const MonthlyPlan &current,
                       const QString &renewal);
  void startCancel(const QString &renewal);
  void resumePlan();

  // What is on screen, for tests and assistive tools; null where not shown.
  VtoErrorState *errorState() const { return error_; }
  VtoCard *notBilledCard() const { return notBilled_; }
  VtoSegmented *segments() const { return segments_; }
  // Where the selected segment shows.
  CreditsSegment *segment() const { return segment_; }
  TextBlock *planName() const { return planName_; }
  TextBlock *summaryLine() const { return summary_; }
  QString creditsLeftText() const;
  // The meter's fraction as it will rest.
  double meterTarget() const;
  // In plan order, while "Plans" shows.
  QList<VtoButton *> planButtons() const;
  QList<QWidget *> planCards() const;
  TextBlock *finePrint() const;
  VtoButton *portalButton() const;
  VtoButton *cancelButton() const;
  VtoButton *keepButton() const;
  // While "Usage" shows.
  QString usedThisMonthText() const;
  VtoTable<CreditEntry> *historyTable() const;

protected:
  void showEvent(QShowEvent *event) override;

private:
  using Work = std::function<QCoro::Task<std::optional<APIError>>()>;

  void startLoad();
  void setBusy(std::optional<QString> busy);
  void setupBilling();
  void sync();
  void syncBilling(const Credits &credits);
  QWidget *makePlansBody();
  QWidget *makeUsageBody(const Credits &credits);
  void syncPlans(const Credits &credits);
  void planPressed(const MonthlyPlan &plan);
  QWidget *makeFooter();
  void syncFooter(const Credits &credits);
  void openExternal(const QString &key,
                    std::function<QCoro::Task<std::expected<CreditURL, APIError>>()> fetch);
  void run(const QString &key, Work work);
  static QCoro::Task<> changePlan(QPointer<CreditsTab> self, MonthlyPlan target,
                                  MonthlyPlan current, QString renewal);
  static QCoro::Task<> confirmCancel(QPointer<CreditsTab> self, QString renewal);

  QPointer<WorkspaceSession> session_;
  QPointer<SettingsStore> store_;
  QPointer<AppModel> model_;
  Resource<Credits> *credits_;
  QString tab_ = QStringLiteral("plans");
  std::optional<QString> busy_;
  TaskHandle loading_;

  QVBoxLayout *column_ = nullptr;
  QWidget *skeleton_ = nullptr;
  VtoErrorState *error_ = nullptr;
  VtoCard *notBilled_ = nullptr;
  QWidget *billing_ = nullptr;
  VtoSegmented *segments_ = nullptr;
  TextBlock *planName_ = nullptr;
  TextBlock *summary_ = nullptr;
  CreditsFigure *left_ = nullptr;
  CreditMeter *meter_ = nullptr;
  CreditsSegment *segment_ = nullptr;
  // The widgets of the segment on screen.
  struct PlansBody;
  std::unique_ptr<PlansBody> plans_;
  struct UsageBody;
  std::unique_ptr<UsageBody> usage_;
};

} // namespace vto
