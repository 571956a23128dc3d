#pragma once

#include "models/migration/MigrationRun.h"
#include "models/workspace/WorkspaceDetail.h"

#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "design/foundation/Tokens.h"
#include "tables/table/VtoColumn.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace vto {

class ActionCard;
class CountUp;
class ProgressBar;
class TextBlock;
class TransferWire;
class VtoBadge;
class VtoButton;
class VtoCard;
class VtoErrorState;
class WorkspaceSession;
template <typename Row> class VtoTable;

// One move of inboxes followed from start to end: where they go, how far it has come, the
// time taken and left, and every inbox with its move and its sign-in check, with the way to
// Accounts where one needs reconnecting. While the move runs, and for up to 180 s after it
// ended while sign-in checks are pending, it asks the service again on the session's clock.
// Watching a move end (or showing the end of one started from this tab) says so in a toast.
class MigrationRunView final : public QWidget {
  Q_OBJECT

public:
  using Back = std::function<void()>;

  static constexpr std::chrono::milliseconds runningPoll{500};
  static constexpr std::chrono::milliseconds checkingPoll{1500};
  // How long after a move ended its pending sign-in checks are still asked about.
  static constexpr std::chrono::seconds checksFor{180};

  // The counts of a move's inboxes the figures show.
  struct Counts {
    qint64 copying = 0;
    qint64 queued = 0;
    qint64 signedIn = 0;
    qint64 checking = 0;
    qint64 signInFailed = 0;

    friend bool operator==(const Counts &, const Counts &) = default;
  };
  static Counts countsOf(const MigrationRunDetail &run);

  // `ws` is this workspace's record, absent until the settings page loaded it; `mine` says the
  // move was started from the tab.
  MigrationRunView(WorkspaceSession *session, std::optional<WorkspaceDetail> ws, QString runId,
                   bool mine, Back back, QWidget *parent = nullptr);
  ~MigrationRunView() override;

  static QList<VtoColumn<MigrationRunItem>> columns(std::function<bool()> senderSide);

  const QString &runId() const { return runId_; }
  const Resource<MigrationRunDetail> &run() const { return *run_; }
  QDateTime now() const { return now_; }
  bool sawRunning() const { return sawRunning_; }
  bool watching() const { return watch_.isRunning(); }
  void setWorkspace(std::optional<WorkspaceDetail> ws);

  // The held move's figures: inboxes moved or failed, and the seconds it has taken.
  qint64 done() const;
  double elapsed() const;
  // No move held, or one not moving inboxes in.
  bool senderSide() const;
  // The wait before the next ask, or none to stop.
  std::optional<std::chrono::milliseconds> pollDelay() const;
  // Takes a move the service answered, and announces its end when this view saw it run.
  void apply(const MigrationRunDetail &fetched);

  QCoro::Task<> load();

  // The parts, for the tab and its tests.
  VtoButton *backButton() const { return back_; }
  VtoErrorState *errorState() const { return error_; }
  QWidget *placeholder() const { return placeholder_; }
  ActionCard *summary() const { return summary_; }
  VtoBadge *badge() const { return badge_; }
  TransferWire *wire() const { return wire_; }
  QWidget *runningLine() const { return runningLine_; }
  QWidget *doneLine() const { return doneLine_; }
  TextBlock *doneText() const { return doneText_; }
  TextBlock *timeText() const { return timeText_; }
  TextBlock *estimateText() const { return estimate_; }
  ProgressBar *bar() const { return bar_; }
  QWidget *figures() const { return figures_; }
  QStringList figureTexts() const;
  TextBlock *note() const { return note_; }
  VtoButton *openAccounts() const { return openAccounts_; }
  VtoTable<MigrationRunItem> *items() const { return items_; }

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  class RunIcon;

  void setupSummary(QWidget *column);
  void setupItems(QWidget *column);
  void watch();
  void retry();
  void goToAccounts();
  void sync();
  void syncSummary(const MigrationRunDetail &run);
  void syncFigures(const MigrationRunDetail &run, const Counts &counts);
  void syncWire(const MigrationRunDetail &run, const ThemedColor &tint);
  // Sizes the items table for `rows` inboxes.
  void fitItems(qsizetype rows);

  QPointer<WorkspaceSession> session_;
  std::optional<WorkspaceDetail> ws_;
  QString runId_;
  bool mine_;
  Back backTo_;
  Resource<MigrationRunDetail> *run_;
  QDateTime now_;
  bool sawRunning_ = false;
  TaskHandle watch_;
  QString wireKey_;
  QStringList figureKeys_;

  VtoButton *back_ = nullptr;
  QVBoxLayout *column_ = nullptr;
  VtoErrorState *error_ = nullptr;
  QWidget *placeholder_ = nullptr;
  ActionCard *summary_ = nullptr;
  VtoBadge *badge_ = nullptr;
  QWidget *wireSlot_ = nullptr;
  TransferWire *wire_ = nullptr;
  QWidget *runningLine_ = nullptr;
  CountUp *movedCount_ = nullptr;
  TextBlock *ofText_ = nullptr;
  QWidget *doneLine_ = nullptr;
  RunIcon *doneIcon_ = nullptr;
  TextBlock *doneText_ = nullptr;
  TextBlock *timeText_ = nullptr;
  TextBlock *estimate_ = nullptr;
  ProgressBar *bar_ = nullptr;
  QWidget *figures_ = nullptr;
  TextBlock *note_ = nullptr;
  VtoButton *openAccounts_ = nullptr;
  VtoCard *itemsCard_ = nullptr;
  QWidget *itemsHolder_ = nullptr;
  qsizetype fittedRows_ = -1;
  VtoTable<MigrationRunItem> *items_ = nullptr;
};

} // namespace vto
