/*
 * Carries out the actions on saved searches: apply, save, delete, restore and delete for good.
 * Those that change the service first look up the store's session, send a request through
 * savedSearchSend, report a refusal on the session and then reload the lists concerned. Deleting
 * and restoring take the entry out of the local list before the request goes out, and the reload
 * settles what is shown. Store and session are held by guarded pointers and checked again after
 * waiting, since either can end in the meantime.
 */
#include "leads/filters/saved/SavedSearchActions.h"

#include "leads/EitherCancel.h"
#include "leads/LeadResults.h"
#include "leads/LeadsStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "models/leads/LeadSearch.h"
#include "models/leads/RequestsLeads.h"
#include "overlays/host/Toasts.h"

#include <chrono>

namespace vto {

namespace {

using namespace std::chrono_literals;

constexpr Clock::Duration savedSearchPoolsAfter = 60ms;

// The store's session while it lasts; none once it has ended.
WorkspaceSession *savedSearchSession(const QPointer<LeadsStore> &store) {
  WorkspaceSession *session = store ? store->session() : nullptr;
  return session && !session->hasEnded() ? session : nullptr;
}

// Removes every entry with `id`; the place of the first, if any.
std::optional<qsizetype> savedSearchTake(QList<SavedSearch> &entries, const QString &id) {
  std::optional<qsizetype> at;
  // Going backwards keeps the remaining indexes valid after a removal, and the last match met is
  // the lowest. With matches at 1 and 3, 3 goes first and the result is 1.
  for (qsizetype i = entries.size() - 1; i >= 0; --i) {
    if (entries[i].id == id) {
      entries.removeAt(i);
      at = i;
    }
  }
  return at;
}

// Sends one request that stops on the caller's token or at the end of the session. The session
// must exist when this is called. `stop` lives in the coroutine's frame, so it lasts until the
// answer is there.
template <typename Answer>
QCoro::Task<std::expected<Answer, APIError>> savedSearchSend(QPointer<WorkspaceSession> session,
                                                             APIRequest<Answer> request,
                                                             CancelToken cancel) {
  const EitherCancel stop(cancel, session->lifetime());
  auto sending = session->send(std::move(request), stop.token());
  auto answer = co_await sending;
  co_return answer;
}

// Both lists again, the live one first.
QCoro::Task<> savedSearchReloadBoth(QPointer<LeadsStore> store, CancelToken cancel) {
  if (!store) {
    co_return;
  }
  auto live = store->loadSaved(cancel);
  co_await live;
  // The store can go while the first list loads, so it is checked again before the second.
  if (!store) {
    co_return;
  }
  auto archived = store->loadArchivedSaved(cancel);
  co_await archived;
}

// Takes the entry out of the archive at once and sends `request`; a refusal is reported as
// "Couldn’t VERB “NAME”.". False when the store or its session went meanwhile.
template <typename Answer>
QCoro::Task<bool> savedSearchFromArchive(QPointer<LeadsStore> store, SavedSearch entry,
                                         APIRequest<Answer> request, QString verb,
                                         CancelToken cancel) {
  const QPointer<WorkspaceSession> session = savedSearchSession(store);
  if (!session) {
    co_return false;
  }
  QList<SavedSearch> archived = store->archivedSaved();
  // The store is only written to when the entry was in the archive. An undo can come before the
  // archive has been loaded again; the request is sent all the same.
  if (savedSearchTake(archived, entry.id)) {
    store->setArchivedSaved(archived);
  }
  auto sending = savedSearchSend(session, std::move(request), cancel);
  const auto answer = co_await sending;
  if (!store || !savedSearchSession(store)) {
    co_return false;
  }
  if (!answer) {
    session->report(answer.error(), QStringLiteral("Couldn\u2019t ") + verb + QLatin1Char(' ') +
                                        SavedSearchActions::quoted(entry.name) + '.');
  }
  // True after a refusal as well: the caller then reloads, and that brings the entry back into the
  // archive if the service still has it.
  co_return true;
}

} // namespace

namespace SavedSearchActions {

QString quoted(const QString &name) {
  return QStringLiteral("\u201C") + name + QStringLiteral("\u201D");
}

// The saved search whose stored values equal those on display, compared as whole maps, so one
// differing value is enough to rule an entry out. Among equal ones the first in the store's order
// wins.
std::optional<SavedSearch> currentSaved(const LeadsStore &store) {
  const QMap<QString, QString> shown = store.results().search().saved();
  for (const SavedSearch &entry : store.saved()) {
    if (entry.search == shown) {
      return entry;
    }
  }
  return std::nullopt;
}

// Puts the entry's values on display without its "list" value. The pools are reloaded after a
// short delay, and the open groups are reset.
void apply(LeadsStore *store, const SavedSearch &entry) {
  if (!store) {
    return;
  }
  LeadSearch search = LeadSearch::fromSaved(entry.search);
  search.values.remove(QStringLiteral("list"));
  store->results().setSearch(search);
  store->schedulePoolsReload(savedSearchPoolsAfter);
  store->setOpenGroups({});
}

QCoro::Task<bool> saveSearch(QPointer<LeadsStore> store, QString name, CancelToken cancel) {
  const QPointer<WorkspaceSession> session = savedSearchSession(store);
  if (!session) {
    co_return false;
  }
  // The search is read here, before the first wait, so filters changed while the request runs do
  // not alter what is saved.
  auto sending = savedSearchSend(
      session, Requests::createSavedSearch({name, store->results().search().saved()}), cancel);
  const auto answer = co_await sending;
  // False covers a lost store or session and a refusal, but only the refusal is reported, since
  // otherwise there is no session left to report to.
  if (!store || !savedSearchSession(store)) {
    co_return false;
  }
  if (!answer) {
    session->report(answer.error(), QStringLiteral("Couldn\u2019t save the search."));
    co_return false;
  }
  auto reloading = store->loadSaved(cancel);
  co_await reloading;
  // The reload was another wait, so the session is checked once more. Whatever it finds, the
  // search has been saved and the result is true. The toast shows the name from the service's
  // answer.
  if (session && !session->hasEnded()) {
    session->toast(QStringLiteral("Saved ") + SavedSearchActions::quoted(answer->name),
                   Toasts::Tone::success);
  }
  co_return true;
}

// Takes the entry off the live list at once, then asks the service to delete it with the flag
// false, which leaves it in the archive; deleteSavedForGood passes true.
QCoro::Task<> deleteSaved(QPointer<LeadsStore> store, SavedSearch entry, CancelToken cancel) {
  const QPointer<WorkspaceSession> session = savedSearchSession(store);
  if (!session) {
    co_return;
  }
  QList<SavedSearch> saved = store->saved();
  savedSearchTake(saved, entry.id);
  store->setSaved(saved);
  auto sending = savedSearchSend(session, Requests::deleteSavedSearch(entry.id, false), cancel);
  const auto answer = co_await sending;
  if (!store || !savedSearchSession(store)) {
    co_return;
  }
  if (answer) {
    // The undo can be clicked long after this coroutine has ended, so it holds its own copy of the
    // entry and a guarded store, and runs as a new task with a cancel token of its own.
    const auto undo = [store, entry] {
      if (!store || !savedSearchSession(store)) {
        return;
      }
      store->run([store, entry](CancelToken undoCancel) -> QCoro::Task<> {
        auto restoring = restoreSaved(store, entry, std::move(undoCancel));
        co_await restoring;
      });
    };
    session->toast(QStringLiteral("Deleted ") + SavedSearchActions::quoted(entry.name) +
                       QStringLiteral(". It\u2019s in Archived."),
                   Toasts::Tone::standard,
                   Toasts::Action{QStringLiteral("Undo"), store.data(), undo});
  } else {
    // Nothing is put back here: the reload below brings the entry back from the service.
    session->report(answer.error(), QStringLiteral("Couldn\u2019t delete ") +
                                        SavedSearchActions::quoted(entry.name) + '.');
  }
  // Both lists are loaded after success and refusal alike, because a deletion moves the entry from
  // the live list to the archive.
  auto reloading = savedSearchReloadBoth(store, cancel);
  co_await reloading;
}

// The entry leaves the archive at once but joins the live list only through the reload, so both
// lists are loaded again, also after a refusal.
QCoro::Task<> restoreSaved(QPointer<LeadsStore> store, SavedSearch entry, CancelToken cancel) {
  auto changing = savedSearchFromArchive(store, entry, Requests::restoreSavedSearch(entry.id),
                                         QStringLiteral("restore"), cancel);
  if (!co_await changing) {
    co_return;
  }
  auto reloading = savedSearchReloadBoth(store, cancel);
  co_await reloading;
}

QCoro::Task<> deleteSavedForGood(QPointer<LeadsStore> store, SavedSearch entry,
                                 CancelToken cancel) {
  auto changing = savedSearchFromArchive(store, entry, Requests::deleteSavedSearch(entry.id, true),
                                         QStringLiteral("delete"), cancel);
  if (!co_await changing) {
    co_return;
  }
  // Only the archive is loaded again, as the live list did not hold the entry and is not changed
  // by this.
  auto reloading = store->loadArchivedSaved(cancel);
  co_await reloading;
}

} // namespace SavedSearchActions

} // namespace vto
