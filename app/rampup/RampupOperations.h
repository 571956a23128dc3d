#pragma once

#include "rampup/RampupBulkAction.h"

#include "api/APIError.h"
#include "api/APIRequest.h"
#include "api/TaskHandle.h"
#include "models/rampup/RampupItem.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace vto {

class RampupStore;
struct Mailbox;

// What changes one mailbox's roadmap and warm-up, and what changes many roadmaps at once. A
// one-mailbox request marks its mailbox busy and a second one for it sends nothing; a bulk
// action likewise blocks a second. The edits that hand back an error text (none meaning
// saved) let their editor or modal show it; the others tell the user through toasts. Part of
// `RampupStore`, made with it. Main thread only.
class RampupOperations final : public QObject {
  Q_OBJECT

public:
  explicit RampupOperations(RampupStore &store);

  // Mailboxes with a one-mailbox request in flight.
  const QSet<QString> &busy() const { return busy_; }
  // A bulk action is in flight.
  bool bulkBusy() const { return bulkBusy_; }

  // Sends `request` for the item unless one for it is in flight, applies the answered row and
  // shows `success` when given; true when done.
  QCoro::Task<bool> perform(RampupItem item, APIRequest<RampupItem> request,
                            std::optional<QString> success, CancelToken cancel = {});
  // Seven more days on the roadmap.
  QCoro::Task<bool> extendRoadmap(RampupItem item, CancelToken cancel = {});
  // The stages with the plan's version; none when saved, else the text the editor shows.
  QCoro::Task<std::optional<QString>> saveRoadmap(RampupItem item, QList<RoadmapStage> stages,
                                                  CancelToken cancel = {});
  // Every field of the settings, no version; `quiet` leaves the toast to the caller.
  QCoro::Task<std::optional<QString>> saveWarmupSettings(RampupItem item, WarmupSettings settings,
                                                         bool quiet, CancelToken cancel = {});
  // The mailbox's ready mode ("auto" or "hold") with its version; the accounts page's list
  // takes the answered mailbox.
  QCoro::Task<std::optional<QString>> updateReadyMode(Mailbox mailbox, QString mode,
                                                      CancelToken cancel = {});
  // One action on the ids given or else on the selection; reloads the store before the result
  // toast. None when nothing was sent or the request failed (which is reported).
  QCoro::Task<std::optional<RampupBulkResult>>
  bulk(RampupBulkAction action, std::optional<QList<QString>> ids = std::nullopt,
       std::optional<QString> templateId = std::nullopt,
       std::optional<QList<RoadmapStage>> stages = std::nullopt, bool quiet = false,
       CancelToken cancel = {});
  // Restarts the mailboxes on the template with toasts of its own; false when the bulk failed.
  QCoro::Task<bool> addAccounts(QList<QString> ids, RoadmapTemplate roadmapTemplate,
                                CancelToken cancel = {});

  // The text an edit hands back for a failure: none for a cancellation, the conflict sentence
  // naming `record` ("roadmap", "settings", "account", "template") for a stale version, else
  // the error's message.
  static std::optional<QString> conflictMessage(const APIError &error, const QString &record);
  // The conflict sentence alone.
  static QString conflictText(const QString &record);
  // What the edits hand back without a session.
  static const QString &notSignedIn();

signals:
  void busyChanged();
  void bulkBusyChanged();

private:
  void setBusy(const QString &id, bool busy);
  void setBulkBusy(bool busy);

  RampupStore &store_;
  QSet<QString> busy_;
  bool bulkBusy_ = false;
};

} // namespace vto
