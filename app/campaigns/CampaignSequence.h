#pragma once

#include "campaigns/DraftStep.h"

#include "api/APIError.h"
#include "api/TaskHandle.h"
#include "models/campaigns/StepIn.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <coroutine>
#include <expected>
#include <optional>
#include <vector>

namespace vto {

class CampaignStore;
struct Campaign;
struct PreviewResponse;
struct TestEmail;
struct TestEmailBody;

// The sequence of an open campaign as the editor holds it: the drafts, whether they differ
// from what the service last confirmed, and their autosave (the wait after an edit, one save in
// flight at a time, the retries of a save that failed on the way), with the preview and the
// test e-mails that render it. Owned by its campaign's store, whose session, id, record and
// lifetime it uses. Main thread only.
class CampaignSequence final : public QObject {
  Q_OBJECT

public:
  // Whether the drafts differ from the sequence the service last confirmed.
  struct SaveState {
    enum class Kind { failed, saved, dirty, saving };

    Kind kind = Kind::saved;
    // The user message of the failed save.
    QString message;

    static SaveState failed(QString message) { return {Kind::failed, std::move(message)}; }
    static SaveState saved() { return {Kind::saved, {}}; }
    static SaveState dirty() { return {Kind::dirty, {}}; }
    static SaveState saving() { return {Kind::saving, {}}; }

    friend bool operator==(const SaveState &, const SaveState &) = default;
  };

  explicit CampaignSequence(CampaignStore &store);
  ~CampaignSequence() override;

  // Observed fields.
  const QList<DraftStep> &steps() const { return steps_; }
  void setSteps(QList<DraftStep> steps);
  const SaveState &saveState() const { return saveState_; }
  void setSaveState(SaveState state);

  // The sequence as the service last confirmed it.
  const QList<StepIn> &savedInputs() const { return savedInputs_; }
  // A save is in flight.
  bool saving() const { return saving_; }

  // The drafts' inputs differ from `savedInputs`, field by field in order.
  bool isDirty() const;
  // Fresh drafts of the campaign's steps; keeps each step's shown variant by position.
  void resetDrafts(const Campaign &from);

  // The wait after the last edit before the drafts save.
  static constexpr std::chrono::nanoseconds saveWait = std::chrono::milliseconds(900);
  // The longest wait before retrying a save that failed on the way.
  static constexpr std::chrono::nanoseconds longestRetryWait = std::chrono::seconds(60);

  // The sequence editor calls `scheduleSave` after every change of `steps`: dirty drafts save
  // 0.9 s after the last edit, one save in flight at a time. An edit never stops a save in
  // flight; a save asked for meanwhile runs when it ends. Viewers' edits are never saved.
  void scheduleSave();
  // An edit of the editor's: the steps it made take the drafts' place and save as above.
  void commitSteps(QList<DraftStep> steps);
  // Sends the drafts now when they differ from `savedInputs`; while a save runs, asks for one
  // more after it.
  QCoro::Task<> save();
  // "Try again" on the failed state: saves now instead of after a retry's wait.
  QCoro::Task<> tryAgain();
  // A save runs, or edits wait to be saved.
  bool hasPendingSave() const;
  // Sends what waits to be saved at once and ends when no save runs any more: the last chance
  // of a store whose session is let go.
  QCoro::Task<> sendPendingSave();

  // The sequence rendered for a lead (or none): the drafts go along while they hold edits not
  // yet saved. Ends as a cancellation when `cancel` fires, or the store or its session ends.
  QCoro::Task<std::expected<PreviewResponse, APIError>> preview(std::optional<QString> leadId,
                                                                CancelToken cancel = {});
  // Sends a test e-mail and follows it, once a second and at most 30 times, until it was sent,
  // failed or is unknown; gives the last answer. A failed status request ends it with that
  // error; `cancel` firing, or the store or its session ending, stops it at once.
  QCoro::Task<std::expected<TestEmail, APIError>> sendTest(TestEmailBody body,
                                                           CancelToken cancel = {});

  // Cancels the pending wait before a save; the store calls it when it stops.
  void stop();

signals:
  void stepsChanged();
  void saveStateChanged();

private:
  // A session whose role may edit: the only kind whose edits are saved.
  bool mayAutosave() const;
  // Holds the next save back for `wait` in `saveTask_`, replacing any wait held before.
  void startSaveWait(std::chrono::nanoseconds wait);
  // One PUT of the drafts and what its answer changes; gives the failure, if any.
  QCoro::Task<std::optional<APIError>> putSequence();
  // After the last save of a run: the next wait, if the drafts still differ.
  void afterSave(const std::optional<APIError> &failure);
  // Resumes what waits for the end of the running save.
  void releaseSaveWaiters();
  struct SaveEnd;

  CampaignStore &store_;
  QList<DraftStep> steps_;
  SaveState saveState_;
  QList<StepIn> savedInputs_;
  // The running wait before the next save.
  TaskHandle saveTask_;
  bool saving_ = false;
  // Another save was asked for while one ran.
  bool saveAgain_ = false;
  // The wait before retrying a save that failed on the way; doubles up to a minute.
  std::chrono::nanoseconds retryDelay_ = saveWait;
  // What the failed save sent: a change that leaves it as it was is no edit.
  QList<StepIn> failedInputs_;
  std::vector<std::coroutine_handle<>> saveEndWaiters_;
};

} // namespace vto
