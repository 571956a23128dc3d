/*
 * Sends roadmap and warm-up changes to the service and brings the answers back into the store.
 * One-mailbox answers are applied as a row through RampupCaches or, for the ready mode, handed to
 * the mailbox source; a bulk action reloads the store instead. Only perform and bulk use the busy
 * marks; the edits that return an error text neither check nor set them. What is needed after a
 * wait is held in a QPointer, since this object or the session may be gone when the answer
 * arrives.
 */
#include "rampup/RampupOperations.h"

#include "core/AppModel.h"
#include "core/MailboxPageSource.h"
#include "core/WorkspaceSession.h"
#include "rampup/RampupCaches.h"
#include "rampup/RampupSelection.h"
#include "rampup/RampupStore.h"

#include "api/Format.h"
#include "models/mailboxes/Mailbox.h"
#include "models/mailboxes/RequestsMailboxes.h"
#include "models/rampup/RequestsRampup.h"

#include <QPointer>

#include <algorithm>

namespace vto {

namespace {

const QString rampupOperationsNotSignedIn = QStringLiteral("Not signed in.");

} // namespace

RampupOperations::RampupOperations(RampupStore &store) : QObject(&store), store_(store) {}

const QString &RampupOperations::notSignedIn() {
  return rampupOperationsNotSignedIn;
}

std::optional<QString> RampupOperations::conflictMessage(const APIError &error,
                                                         const QString &record) {
  const APIError wrapped = APIError::wrap(error);
  // Tested before the conflict and the general message, so a cancelled edit shows no text. The
  // caller gets the same empty value as for a saved one.
  if (wrapped.isCancelled()) {
    return std::nullopt;
  }
  if (wrapped.isConflict()) {
    return conflictText(record);
  }
  return wrapped.userMessage();
}

QString RampupOperations::conflictText(const QString &record) {
  return QStringLiteral("This ") + record +
         QStringLiteral(" changed since you opened it. Close and try again.");
}

void RampupOperations::setBusy(const QString &id, bool busy) {
  // Already in the wanted state, so nothing is emitted. The set is changed before the signal
  // below, so a slot reading busy() sees the new state.
  if (busy == busy_.contains(id)) {
    return;
  }
  if (busy) {
    busy_.insert(id);
  } else {
    busy_.remove(id);
  }
  emit busyChanged();
}

void RampupOperations::setBulkBusy(bool busy) {
  if (bulkBusy_ != busy) {
    bulkBusy_ = busy;
    emit bulkBusyChanged();
  }
}

QCoro::Task<bool> RampupOperations::perform(RampupItem item, APIRequest<RampupItem> request,
                                            std::optional<QString> success, CancelToken cancel) {
  WorkspaceSession *session = store_.session();
  const QString id = item.mailboxId;
  // No wait lies between this test and setBusy, so on the main thread two calls for one mailbox
  // can't both get through. A refused call returns false without a toast.
  if (session == nullptr || busy_.contains(id)) {
    co_return false;
  }
  QPointer<RampupOperations> self(this);
  QPointer<WorkspaceSession> link(session);
  setBusy(id, true);
  auto sending = session->send(std::move(request), cancel);
  auto answer = co_await sending;
  // There is no set left to clear and no store to reach, so this returns false even if the service
  // made the change.
  if (!self) {
    co_return false;
  }
  if (answer) {
    self->store_.caches()->applyItem(*answer);
    if (success && link) {
      link->toast(*success);
    }
  } else if (link) {
    link->report(answer.error(), QStringLiteral("Couldn\u2019t update the roadmap."));
  }
  // Reached after success and failure alike; leaving it out on either path would block the mailbox
  // for good. It comes after applyItem, so the new row is in place when the mark goes.
  self->setBusy(id, false);
  co_return answer.has_value();
}

QCoro::Task<bool> RampupOperations::extendRoadmap(RampupItem item, CancelToken cancel) {
  const QString text = QStringLiteral("Roadmap extended by ") +
                       QString::number(RampupBulkAction::extendDays) + QStringLiteral(" days");
  // Built in its own statement because it reads the mailbox id: inside the call below, the order
  // of arguments is unspecified and the item might already have been moved from.
  auto request = Requests::extendRoadmap(item.mailboxId, RampupBulkAction::extendDays);
  auto performing = perform(std::move(item), std::move(request), text, std::move(cancel));
  co_return co_await performing;
}

QCoro::Task<std::optional<QString>>
RampupOperations::saveRoadmap(RampupItem item, QList<RoadmapStage> stages, CancelToken cancel) {
  WorkspaceSession *session = store_.session();
  if (session == nullptr) {
    co_return notSignedIn();
  }
  QPointer<RampupOperations> self(this);
  QPointer<WorkspaceSession> link(session);
  // Stays empty for a mailbox without a plan, which has no version to send.
  std::optional<qint64> version;
  if (item.plan) {
    version = item.plan->version;
  }
  auto sending = session->send(Requests::saveRoadmap(item.mailboxId, stages, version), cancel);
  auto answer = co_await sending;
  if (!answer) {
    // conflictMessage is static, so the error text can be made even when this object has been
    // destroyed during the wait.
    co_return conflictMessage(answer.error(), QStringLiteral("roadmap"));
  }
  // The save has already gone through at this point, so a missing store or session only drops the
  // row update or the toast; the result is still none, meaning saved.
  if (self) {
    self->store_.caches()->applyItem(answer->item);
  }
  if (link) {
    link->toast(QStringLiteral("Roadmap saved"));
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> RampupOperations::saveWarmupSettings(RampupItem item,
                                                                         WarmupSettings settings,
                                                                         bool quiet,
                                                                         CancelToken cancel) {
  WorkspaceSession *session = store_.session();
  if (session == nullptr) {
    co_return notSignedIn();
  }
  QPointer<RampupOperations> self(this);
  QPointer<WorkspaceSession> link(session);
  auto sending = session->send(
      Requests::saveWarmupSettings(item.mailboxId, WarmupSettingsPatch(settings)), cancel);
  auto answer = co_await sending;
  if (!answer) {
    co_return conflictMessage(answer.error(), QStringLiteral("settings"));
  }
  if (self) {
    self->store_.caches()->applyItem(*answer);
  }
  if (!quiet && link) {
    link->toast(QStringLiteral("Warm-up settings saved"));
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> RampupOperations::updateReadyMode(Mailbox mailbox, QString mode,
                                                                      CancelToken cancel) {
  WorkspaceSession *session = store_.session();
  if (session == nullptr) {
    co_return notSignedIn();
  }
  QPointer<RampupOperations> self(this);
  auto sending =
      session->send(Requests::updateMailboxReadyMode(mailbox.id, mode, mailbox.version), cancel);
  auto answer = co_await sending;
  if (!answer) {
    co_return conflictMessage(answer.error(), QStringLiteral("account"));
  }
  // Without a source there is no list to bring up to date, and the save still counts as done. No
  // toast is shown for this edit.
  if (self) {
    if (MailboxPageSource *source = self->store_.mailboxSource()) {
      source->replaceMailbox(*answer);
    }
  }
  co_return std::nullopt;
}

QCoro::Task<std::optional<RampupBulkResult>>
RampupOperations::bulk(RampupBulkAction action, std::optional<QList<QString>> ids,
                       std::optional<QString> templateId, std::optional<QList<RoadmapStage>> stages,
                       bool quiet, CancelToken cancel) {
  WorkspaceSession *session = store_.session();
  // A second bulk action gets the same none as a failed one, but without a report.
  if (session == nullptr || bulkBusy_) {
    co_return std::nullopt;
  }
  RampupBulkBody body;
  // Only absent ids fall back to the selection. An empty list given by the caller stays empty and
  // ends at the test below.
  if (ids) {
    body.mailboxIds = *ids;
  } else {
    body.mailboxIds = store_.selection()->selected().values();
    // A QSet has no fixed order; sorting makes the same selection give the same request. Ids given
    // by the caller keep their order.
    std::sort(body.mailboxIds.begin(), body.mailboxIds.end());
  }
  // Comes before the busy flag is raised, so an empty action emits no signal.
  if (body.mailboxIds.isEmpty()) {
    co_return std::nullopt;
  }
  body.action = action.word();
  if (action == RampupBulkAction::extend) {
    body.days = RampupBulkAction::extendDays;
  }
  body.templateId = std::move(templateId);
  body.stages = std::move(stages);

  QPointer<RampupOperations> self(this);
  QPointer<WorkspaceSession> link(session);
  setBulkBusy(true);
  auto sending = session->send(Requests::rampupBulk(body), cancel);
  auto answer = co_await sending;
  if (!self) {
    co_return std::nullopt;
  }
  if (!answer) {
    if (link) {
      link->report(answer.error(), QStringLiteral("Couldn\u2019t update the roadmaps."));
    }
    // Each way out from here on must lower the flag while this object lives, or later bulk actions
    // would be refused.
    self->setBulkBusy(false);
    co_return std::nullopt;
  }
  // The new state shows before the toast tells of it.
  auto reloading = self->store_.load(cancel);
  // The flag stays up during the reload, so no second bulk action starts on rows that are about to
  // be replaced.
  co_await reloading;
  if (!self) {
    // The service did answer, so the caller still gets the result although no toast can follow.
    co_return answer.value();
  }
  const RampupBulkResult &result = *answer;
  if (!quiet && link) {
    // One failure is enough for the error tone, and only the first one's message is quoted: 3 done
    // and 2 failed on a pause read "3 paused, 2 skipped: " and that message.
    if (!result.failed.isEmpty()) {
      link->toast(Format::num(result.ok) + QLatin1Char(' ') + action.verb() + QStringLiteral(", ") +
                      Format::num(result.failed.size()) + QStringLiteral(" skipped: ") +
                      result.failed.first().message,
                  Toasts::Tone::error);
    } else {
      link->toast(Format::plural(result.ok, QStringLiteral("roadmap")) + QLatin1Char(' ') +
                  action.verb());
    }
  }
  self->setBulkBusy(false);
  co_return result;
}

QCoro::Task<bool> RampupOperations::addAccounts(QList<QString> ids, RoadmapTemplate roadmapTemplate,
                                                CancelToken cancel) {
  // Taken before the wait because this object may be gone afterwards; past the wait, only this
  // pointer and locals are used.
  QPointer<WorkspaceSession> link(store_.session());
  // Passed as quiet, since the toasts below speak of added accounts instead of restarted roadmaps.
  // A failed request is still reported by bulk, so nothing is shown for it here.
  auto adding = bulk(RampupBulkAction::restart, std::move(ids), roadmapTemplate.id, std::nullopt,
                     true, std::move(cancel));
  const std::optional<RampupBulkResult> result = co_await adding;
  // Also the outcome for an empty id list, a missing session or another bulk action in flight.
  if (!result) {
    co_return false;
  }
  if (link) {
    if (!result->failed.isEmpty()) {
      link->toast(Format::num(result->ok) + QStringLiteral(" added, ") +
                      Format::num(result->failed.size()) + QStringLiteral(" skipped: ") +
                      result->failed.first().message,
                  Toasts::Tone::error);
    } else {
      link->toast(Format::plural(result->ok, QStringLiteral("account")) +
                  QStringLiteral(" added. Each starts on day 1 today."));
    }
  }
  // Means that the service answered, not that each account was added: a result with skipped
  // accounts is true as well.
  co_return true;
}

} // namespace vto
