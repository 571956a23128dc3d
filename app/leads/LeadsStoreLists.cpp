// The lead lists: finding them, restore, delete, delete for good, rename, taking leads out
// with Undo, and adding leads to a list in batches.
#include "leads/LeadResults.h"
#include "leads/LeadsStoreSend.h"

#include "api/Format.h"
#include "design/controls/VtoButtonStyle.h"
#include "models/leads/RequestsLeads.h"

namespace vto {

namespace {

// Used in place of the list's name when neither holder has the list, so a message reads "Removed 3
// leads from the list."
const QString listNotHeld = QStringLiteral("the list");

// Where the list stood in `holder` before it was taken out; none when it was not held.
std::optional<qsizetype> leadsStoreTakeList(Resource<LeadListPage> &holder, const QString &id) {
  // The place is found first and the removal done after, so the index counts the rows as they
  // stood with the list still among them.
  std::optional<qsizetype> position;
  if (const LeadListPage *held = holder.value()) {
    for (qsizetype i = 0; i < held->items.size(); ++i) {
      if (held->items[i].id == id) {
        position = i;
        break;
      }
    }
  }
  // A list that isn't held leaves the holder untouched, and the empty position then tells
  // leadsStorePutListBack to do nothing.
  if (position) {
    holder.update([&id](LeadListPage &page) {
      page.items.removeIf([&id](const LeadList &item) { return item.id == id; });
    });
  }
  return position;
}

// Puts a list taken out back where it stood, unless a reload brought it back already.
void leadsStorePutListBack(Resource<LeadListPage> &holder, const LeadList &list,
                           std::optional<qsizetype> position) {
  if (!position) {
    return;
  }
  holder.update([&](LeadListPage &page) {
    for (const LeadList &item : std::as_const(page.items)) {
      if (item.id == list.id) {
        return;
      }
    }
    // The holder may have shrunk during the wait, so the old place is capped at the end: position
    // 5 in a page that now has 3 lists inserts at 3.
    page.items.insert(std::min(*position, page.items.size()), list);
  });
}

// Spaces and tabs only: a line break typed into a name is kept.
QString leadsStoreTrimName(const QString &name) {
  // For " Q3\t" `from` stops at 1 and `to` at 3, giving "Q3". A name of blanks only ends with both
  // equal and gives an empty string.
  const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  qsizetype from = 0;
  qsizetype to = name.size();
  while (from < to && blank(name[from])) {
    ++from;
  }
  while (to > from && blank(name[to - 1])) {
    --to;
  }
  return name.mid(from, to - from);
}

} // namespace

// Looks through the live lists before the archived ones, so the live copy wins if both hold the
// id. The result is a copy, which later reloads don't change.
std::optional<LeadList> LeadsStore::list(const QString &id) const {
  for (const Resource<LeadListPage> *holder : {lists_, archivedLists_}) {
    if (const LeadListPage *held = holder->value()) {
      for (const LeadList &item : held->items) {
        if (item.id == id) {
          return item;
        }
      }
    }
  }
  return std::nullopt;
}

// Skips lists that carry an archive date. The result is empty both when no list is active and when
// the lists haven't been loaded.
QList<LeadList> LeadsStore::activeLists() const {
  QList<LeadList> active;
  if (const LeadListPage *held = lists_->value()) {
    for (const LeadList &item : held->items) {
      if (!item.archivedAt) {
        active.append(item);
      }
    }
  }
  return active;
}

// Reloads the live lists, then the archived ones if they are being shown, one after the other.
// Used where a list moves between the two holders.
QCoro::Task<> LeadsStore::reloadAfterListChange(CancelToken cancel) {
  const QPointer<LeadsStore> self(this);
  auto live = loadListsInto(false, cancel);
  co_await live;
  // The store may have gone or its session ended during the first load, so both are checked before
  // showArchived_ is read.
  if (!self || !self->alive() || !self->showArchived_) {
    co_return;
  }
  auto archived = self->loadListsInto(true, cancel);
  co_await archived;
}

// Takes the list out of the archived rows before the request goes out, and puts it back if the
// request fails. `list` is held by value because it is still needed after the wait. Also serves as
// the Undo of deleteList.
QCoro::Task<> LeadsStore::restoreList(LeadList list, CancelToken cancel) {
  if (!alive()) {
    co_return;
  }
  const QPointer<LeadsStore> self(this);
  // The position is empty when the archived lists aren't loaded, as can happen when Undo is
  // pressed; the request is sent all the same.
  const std::optional<qsizetype> position = leadsStoreTakeList(*archivedLists_, list.id);
  auto sending = sendOwn(Requests::restoreLeadList(list.id), cancel);
  const auto answer = co_await sending;
  if (!self || !self->alive()) {
    co_return;
  }
  if (answer) {
    session_->toast(QStringLiteral("Restored ") + list.name, Toasts::Tone::success);
  } else {
    leadsStorePutListBack(*archivedLists_, list, position);
    session_->report(answer.error(), QStringLiteral("Couldn\u2019t restore ") + list.name + '.');
  }
  // Runs after success and failure alike, so the rows changed here ahead of the answer are
  // replaced by what the server holds.
  auto reloading = reloadAfterListChange(cancel);
  co_await reloading;
}

// Asks first, then hides the list from the live rows while the request runs. On success the toast
// offers Undo; on failure the row returns to its place. Both outcomes end in a reload.
QCoro::Task<> LeadsStore::deleteList(LeadList list, CancelToken cancel) {
  if (!alive()) {
    co_return;
  }
  const QPointer<LeadsStore> self(this);
  auto asking = session_->confirm(
      QStringLiteral("Delete ") + list.name + '?',
      QStringLiteral("It moves to Archived for 30 days, then goes for good. Its ") +
          Format::plural(list.leadCount, QStringLiteral("lead"), QStringLiteral("leads")) +
          QStringLiteral(" stay in the database."),
      QStringLiteral("Delete list"), ButtonVariant::danger);
  const bool confirmed = co_await asking;
  // The question can stay open for long, so the store, its session and the caller's token are all
  // checked again before anything is removed.
  if (!confirmed || !self || !self->alive() || cancel.isCancelled()) {
    co_return;
  }
  const std::optional<qsizetype> position = leadsStoreTakeList(*self->lists_, list.id);
  auto sending = self->sendOwn(Requests::deleteLeadList(list.id, false), cancel);
  const auto answer = co_await sending;
  if (!self || !self->alive()) {
    co_return;
  }
  if (answer) {
    // The toast can outlive this coroutine and the store, so the action keeps its own copy of the
    // list and a guarded pointer.
    const auto undo = [self, list] {
      if (!self) {
        return;
      }
      // The undo runs as a task of its own with a new token, so cancelling the delete's token
      // doesn't stop it.
      self->run([self, list](CancelToken undoCancel) -> QCoro::Task<> {
        if (self) {
          auto restoring = self->restoreList(list, std::move(undoCancel));
          co_await restoring;
        }
      });
    };
    self->session_->toast(
        QStringLiteral("Deleted ") + list.name + QStringLiteral(". It\u2019s in Archived."),
        Toasts::Tone::standard, Toasts::Action{QStringLiteral("Undo"), self.data(), undo});
  } else {
    leadsStorePutListBack(*self->lists_, list, position);
    self->session_->report(answer.error(),
                           QStringLiteral("Couldn\u2019t delete ") + list.name + '.');
  }
  auto reloading = self->reloadAfterListChange(cancel);
  co_await reloading;
}

// Works on the archived rows only and passes true to deleteLeadList, where deleteList passes
// false. There is no Undo here, and only the archived lists are reloaded.
QCoro::Task<> LeadsStore::deleteListForGood(LeadList list, CancelToken cancel) {
  if (!alive()) {
    co_return;
  }
  const QPointer<LeadsStore> self(this);
  auto asking = session_->confirm(
      QStringLiteral("Delete ") + list.name + QStringLiteral(" for good?"),
      QStringLiteral("The list can\u2019t come back. Its leads stay in the database."),
      QStringLiteral("Delete for good"), ButtonVariant::danger);
  const bool confirmed = co_await asking;
  if (!confirmed || !self || !self->alive() || cancel.isCancelled()) {
    co_return;
  }
  const std::optional<qsizetype> position = leadsStoreTakeList(*self->archivedLists_, list.id);
  auto sending = self->sendOwn(Requests::deleteLeadList(list.id, true), cancel);
  const auto answer = co_await sending;
  if (!self || !self->alive()) {
    co_return;
  }
  if (answer) {
    self->session_->toast(QStringLiteral("Deleted ") + list.name + QStringLiteral(" for good"),
                          Toasts::Tone::success);
  } else {
    leadsStorePutListBack(*self->archivedLists_, list, position);
    self->session_->report(answer.error(),
                           QStringLiteral("Couldn\u2019t delete ") + list.name + '.');
  }
  auto reloading = self->loadListsInto(true, cancel);
  co_await reloading;
}

// Returns false when the request fails or the store ends, and true when the rename went through or
// there was nothing to change.
QCoro::Task<bool> LeadsStore::renameList(LeadList list, QString name, CancelToken cancel) {
  if (!alive()) {
    co_return false;
  }
  const QString trimmed = leadsStoreTrimName(name);
  // A name that is blank or unchanged after trimming sends nothing and counts as done, so the old
  // name stays.
  if (trimmed.isEmpty() || trimmed == list.name) {
    co_return true;
  }
  const QPointer<LeadsStore> self(this);
  auto sending =
      sendOwn(Requests::patchLeadList(list.id, ListPatch{trimmed, std::nullopt}), cancel);
  const auto answer = co_await sending;
  if (!self || !self->alive()) {
    co_return false;
  }
  if (!answer) {
    self->session_->report(answer.error(),
                           QStringLiteral("Couldn\u2019t rename ") + list.name + '.');
    co_return false;
  }
  // Waits for the reload before returning true, so a caller that awaits this resumes once the
  // attempt to load the new name has ended.
  auto reloading = self->loadListsInto(false, cancel);
  co_await reloading;
  co_return true;
}

// Takes the leads out of the shown results at once, then sends the removal. A failure puts the
// rows back and refreshes; a success offers an Undo that adds the same ids again.
QCoro::Task<> LeadsStore::removeFromList(QString listId, QList<QString> leadIds,
                                         CancelToken cancel) {
  if (!alive() || leadIds.isEmpty()) {
    co_return;
  }
  const QPointer<LeadsStore> self(this);
  const QPointer<LeadResults> set(listResults(listId));
  const std::optional<LeadList> held = list(listId);
  const QString name = held ? held->name : listNotHeld;
  const QSet<QString> idSet(leadIds.cbegin(), leadIds.cend());
  const LeadSearchPage *page = set->page().value();
  // The rows must be copied before set->remove() below, since putBack() needs them if the request
  // fails. With no page held there is nothing to restore.
  const TakenRows taken = page != nullptr ? rowsToTake(*page, idSet) : TakenRows{};
  set->remove(idSet);

  auto sending = sendOwn(Requests::removeFromLeadList(listId, leadIds), cancel);
  const auto answer = co_await sending;
  if (!self || !self->alive()) {
    co_return;
  }
  if (!answer) {
    if (set) {
      set->page().update([&taken](LeadSearchPage &edited) { putBack(edited, taken); });
    }
    self->session_->report(answer.error(),
                           QStringLiteral("Couldn\u2019t remove them from ") + name + '.');
    // The results are refreshed after the rows are put back, as the page may have changed while
    // the request ran. `set` is checked again because it can go before the store does.
    if (set) {
      auto refreshing = set->refresh(cancel);
      co_await refreshing;
    }
    if (self && self->alive()) {
      auto reloading = self->loadListsInto(false, cancel);
      co_await reloading;
    }
    co_return;
  }

  const auto undo = [self, listId, leadIds, set] {
    if (!self) {
      return;
    }
    self->run([self, listId, leadIds, set](CancelToken undoCancel) -> QCoro::Task<> {
      if (!self || !self->alive()) {
        co_return;
      }
      // Every removed id in one body; a refusal shows nothing, since the refresh and the
      // reload that follow show what the list holds.
      ListAddBody body = ListAddBody::empty(false, false);
      body.leadIds = leadIds;
      // The answer isn't read: the refresh and the reload run whether or not the add was accepted.
      auto adding = self->sendOwn(Requests::addToLeadList(listId, body), undoCancel);
      co_await adding;
      if (!self || !self->alive()) {
        co_return;
      }
      if (set) {
        auto refreshing = set->refresh(undoCancel);
        co_await refreshing;
      }
      if (self && self->alive()) {
        auto reloading = self->loadListsInto(false, undoCancel);
        co_await reloading;
      }
    });
  };
  self->session_->toast(
      QStringLiteral("Removed ") +
          Format::plural(answer->removed, QStringLiteral("lead"), QStringLiteral("leads")) +
          QStringLiteral(" from ") + name + '.',
      Toasts::Tone::standard, Toasts::Action{QStringLiteral("Undo"), self.data(), undo});
  // The results already lack the removed rows, so only the lists are loaded again.
  auto reloading = self->loadListsInto(false, cancel);
  co_await reloading;
}

// Does nothing once the live lists have a value, even an empty page, or when there is no session.
void LeadsStore::loadListsIfNeeded() {
  if (lists_->value() != nullptr || session_.isNull()) {
    return;
  }
  run([this](CancelToken cancel) -> QCoro::Task<> {
    // Looked at again when the task runs, since another load may have filled the lists by then.
    if (lists_->value() == nullptr) {
      auto loading = loadListsInto(false, std::move(cancel));
      co_await loading;
    }
  });
}

} // namespace vto
