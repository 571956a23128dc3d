/*
 * Sends the changes made to setup projects and folds the answers into the held lists of current
 * and archived projects and the photo cache. Edits to an existing project, its domains or its
 * photo go through sendChange, which queues them by project id so that a request is built only
 * once the changes ahead of it have ended. Creating, loading, deleting and restoring a project are
 * sent directly, outside that queue. Store and session can both go away while a request is out, so
 * the coroutines hold them by QPointer and check again after waiting.
 */
#include "inboxsetup/InboxSetupStore.h"
#include "inboxsetup/project/SetupFieldRules.h"

#include "inboxsetup/SetupListEdits.h"

#include "core/WorkspaceSession.h"

#include "api/Format.h"
#include "models/inboxsetup/RequestsInboxSetup.h"

namespace vto {

namespace {

// Only the name gets the curly quotes; the outer parts bring their own spaces and punctuation, so
// "Deleted ", Acme and "." give Deleted “Acme”.
QString setupChangeQuoted(const QString &before, const QString &name, const QString &after) {
  return before + QStringLiteral("\u201c") + name + QStringLiteral("\u201d") + after;
}

// Applies a list change to the list as held: what is removed goes, what is added and not yet
// there joins at the end, in the order given.
QList<QString> setupChangeApplied(QList<QString> list, const SetupListChange &change) {
  // Removal runs first, so an item that is both removed and added moves to the end. Holding [a, b,
  // c], removing [a] and adding [b, a, d] gives [b, c, a, d].
  list.removeIf([&change](const QString &item) { return change.removed.contains(item); });
  for (const QString &item : change.added) {
    // Tested against the growing list, so an item given twice in added lands once.
    if (!list.contains(item)) {
      list.append(item);
    }
  }
  return list;
}

// The Undo of a deletion holds the session and the projects, never the store: it restores
// through the store the session holds then, so a session gone by then sends nothing.
Toasts::Action setupChangeUndo(WorkspaceSession *session, QList<SetupProject> projects) {
  QPointer<WorkspaceSession> link(session);
  return Toasts::Action{QStringLiteral("Undo"), session, [link, projects = std::move(projects)] {
                          InboxSetupStore *store =
                              link && !link->hasEnded() ? InboxSetupStore::of(*link) : nullptr;
                          if (store == nullptr) {
                            return;
                          }
                          QPointer<InboxSetupStore> owner(store);
                          // Restores run one after another. restoreProject reports its own failure
                          // and then simply ends, so one project that can't be restored doesn't
                          // keep the rest from being tried.
                          store->startWork([owner, projects](CancelToken) -> QCoro::Task<> {
                            for (const SetupProject &project : projects) {
                              if (!owner) {
                                co_return;
                              }
                              auto restoring = owner->restoreProject(project);
                              co_await restoring;
                            }
                          });
                        }};
}

} // namespace

// Returns no text for a cancelled request, which callers turn into "not sent" rather than a
// refusal. A conflict gets its own wording around the noun: "photo" gives "This photo changed
// since you opened it. Reload and try again."
std::optional<QString> saveFailureMessage(const APIError &error, const QString &noun) {
  const APIError wrapped = APIError::wrap(error);
  if (wrapped.isCancelled()) {
    return std::nullopt;
  }
  if (wrapped.isConflict()) {
    return QStringLiteral("This ") + noun +
           QStringLiteral(" changed since you opened it. Reload and try again.");
  }
  return wrapped.userMessage();
}

void InboxSetupStore::editProjects(const std::function<void(SetupProjectPage &)> &edit) {
  projects_->update(edit);
}

void InboxSetupStore::editArchived(const std::function<void(SetupProjectPage &)> &edit) {
  archived_->update(edit);
}

void InboxSetupStore::setBusyFromTurns(const QString &projectId, bool active) {
  setBusy(projectId, active);
}

// Relies on sendChange removing an id once its count reaches zero; an entry left at zero would
// make this stay true.
bool InboxSetupStore::hasPendingSaves() const {
  return !changesPending_.isEmpty();
}

QCoro::Task<> InboxSetupStore::sendPendingSaves() {
  // Nothing waits on a timer here: the queued changes go out as fast as the service answers.
  // Joining the end of each project's line ends once every change before it has ended.
  QPointer<InboxSetupStore> self(this);
  // The ids are copied because sendChange removes keys while this loop is suspended. A project
  // whose first change is queued after this point is not waited for.
  const QList<QString> ids = changesPending_.keys();
  for (const QString &id : ids) {
    if (!self) {
      co_return;
    }
    auto waiting = self->turns_.wait(id, self->lifetime());
    const bool turn = co_await std::move(waiting);
    // The turn serves only as a marker that the earlier changes have ended. It is given up at
    // once, since keeping it would hold back whatever is queued behind it.
    if (self && turn) {
      self->turns_.leave(id);
    }
  }
}

// The project joins the held list only after the service has answered, because the entry is built
// from that answer. A cancelled request comes back as a problem with an empty text, so a caller
// can tell it from a failure worth showing.
QCoro::Task<std::expected<SetupProject, SetupProblem>>
InboxSetupStore::createProject(QString name, SetupMode mode) {
  WorkspaceSession *session = liveSession();
  if (session == nullptr) {
    co_return std::unexpected(SetupProblem{QStringLiteral("Not signed in.")});
  }
  QPointer<InboxSetupStore> self(this);
  auto sending =
      session->send(Requests::createSetupProject(NewSetupProjectBody{name, mode}), lifetime());
  auto answer = co_await sending;
  if (!answer) {
    const APIError error = APIError::wrap(answer.error());
    co_return std::unexpected(SetupProblem{error.isCancelled() ? QString() : error.userMessage()});
  }
  if (self) {
    const SetupProject created = *answer;
    self->editProjects(
        [&created](SetupProjectPage &page) { SetupListEdits::putFirst(page, created); });
  }
  // The answer is returned even when the store has gone meanwhile; only the list edit is skipped.
  co_return *answer;
}

QCoro::Task<SaveOutcome> InboxSetupStore::updateProject(SetupProject project,
                                                        SetupProjectPatch patch) {
  auto changing = change(std::move(project), std::move(patch), std::nullopt);
  co_return co_await changing;
}

QCoro::Task<SaveOutcome> InboxSetupStore::changeList(SetupProject project,
                                                     SetupListChange listChange) {
  auto changing = change(std::move(project), SetupProjectPatch{}, std::move(listChange));
  co_return co_await changing;
}

// Patch and list change travel in one request and so succeed or fail together. If the patch also
// sets the list being changed, the value worked out from listChange replaces it.
QCoro::Task<SaveOutcome> InboxSetupStore::changeList(SetupProject project,
                                                     SetupListChange listChange,
                                                     SetupProjectPatch with) {
  auto changing = change(std::move(project), std::move(with), std::move(listChange));
  co_return co_await changing;
}

// Waits for the project's turn, builds the request, sends it and stores the returned project. An
// empty result means that no turn came, no session was live, request() declined or the store went
// away; otherwise the result holds the service's answer, good or bad.
QCoro::Task<InboxSetupStore::ChangeAnswer>
InboxSetupStore::sendChange(QString id,
                            std::function<std::optional<APIRequest<SetupProject>>()> request) {
  QPointer<InboxSetupStore> self(this);
  // Counted before the wait, so that hasPendingSaves sees queued changes and not just the one
  // being sent. Two queued changes make 2; the first to end leaves 1, and the second brings it to
  // 0 and removes the key.
  changesPending_[id] += 1;
  auto waiting = turns_.wait(id, lifetime());
  const bool turn = co_await std::move(waiting);
  if (!self) {
    co_return std::nullopt;
  }
  // Looked up after the wait, since the session may have ended while this change stood in line.
  WorkspaceSession *session = self->liveSession();
  ChangeAnswer answer;
  // Made now, from the project as the changes before this one left it.
  if (const auto made = turn && session != nullptr ? request() : std::nullopt) {
    auto sending = session->send(*made, self->lifetime());
    answer = co_await sending;
    if (!self) {
      co_return std::nullopt;
    }
    // Must happen before the turn is left: the next change in line reads the held project when it
    // builds its request, and would otherwise start from the older one.
    if (*answer) {
      self->replaceProject(**answer);
    }
  }
  // Left after a failed or declined request too, or the project's later changes would wait on.
  // Without a turn there is nothing to leave.
  if (turn) {
    self->turns_.leave(id);
  }
  if (--self->changesPending_[id] <= 0) {
    self->changesPending_.remove(id);
  }
  co_return answer;
}

// Common path of updateProject and both forms of changeList. It turns the answer into a
// SaveOutcome: saved, refused with a text to show, or not sent.
QCoro::Task<SaveOutcome> InboxSetupStore::change(SetupProject project, SetupProjectPatch patch,
                                                 std::optional<SetupListChange> listChange) {
  if (liveSession() == nullptr) {
    co_return SaveOutcome::notSent();
  }
  QPointer<InboxSetupStore> self(this);
  const QString id = project.id;
  // The lambda is stored in a std::function and runs later inside sendChange, so the refusal text
  // is shared through a pointer that can still be read here afterwards.
  auto refusal = std::make_shared<std::optional<QString>>();
  auto changing = sendChange(id,
                             [self, id, project, patch, listChange,
                              refusal]() mutable -> std::optional<APIRequest<SetupProject>> {
                               if (listChange && self) {
                                 // Applied to the list as the changes before this one left it,
                                 // so that queued changes of one list all land.
                                 const SetupProject held = self->project(id).value_or(project);
                                 if (listChange->field == SetupListChange::Field::domains) {
                                   patch.domains = setupChangeApplied(held.domains, *listChange);
                                   // Checked again on the list as it is when the change goes: adds
                                   // waiting behind one another must not pass the limit together.
                                   if (patch.domains->size() > SetupFieldRules::maxDomains &&
                                       patch.domains->size() > held.domains.size()) {
                                     *refusal = SetupFieldRules::tooManyDomains();
                                     return std::nullopt;
                                   }
                                 } else {
                                   patch.tags = setupChangeApplied(held.tags, *listChange);
                                 }
                               }
                               return Requests::updateSetupProject(id, patch);
                             });
  const ChangeAnswer answer = co_await changing;
  // Tested before the answer, because a declined request also leaves the answer empty and would
  // otherwise be taken for "not sent", losing the text.
  if (*refusal) {
    co_return SaveOutcome::refused(**refusal);
  }
  if (!answer) {
    co_return SaveOutcome::notSent();
  }
  if (*answer) {
    co_return SaveOutcome::saved();
  }
  const std::optional<QString> message =
      saveFailureMessage(answer->error(), QStringLiteral("project"));
  co_return message ? SaveOutcome::refused(*message) : SaveOutcome::notSent();
}

// Fetches one project and makes sure the store holds it before returning found. A 404 becomes
// notFound, a cancelled request notSent, and other failures come back as the error itself.
QCoro::Task<std::expected<InboxSetupStore::ProjectLoad, APIError>>
InboxSetupStore::loadProject(QString id) {
  WorkspaceSession *session = liveSession();
  if (session == nullptr) {
    co_return ProjectLoad::notSent;
  }
  QPointer<InboxSetupStore> self(this);
  QPointer<WorkspaceSession> link(session);
  auto sending = session->send(Requests::setupProject(id), lifetime());
  auto answer = co_await sending;
  if (!answer) {
    const APIError error = APIError::wrap(answer.error());
    if (link) {
      link->report(error, QStringLiteral("Couldn\u2019t load the project."));
    }
    if (error.isCancelled()) {
      co_return ProjectLoad::notSent;
    }
    if (error.status() == 404) {
      co_return ProjectLoad::notFound;
    }
    co_return std::unexpected(error);
  }
  if (!self) {
    co_return ProjectLoad::notSent;
  }
  // Looked up after the wait, since the list may have gained the project meanwhile; appending it
  // then would hold it twice.
  if (!self->project(id)) {
    const SetupProject found = *answer;
    if (self->projects_->value() == nullptr && !self->projects_->isLoading()) {
      // The list failed: the project found is held all the same, or its page would say it
      // does not exist.
      SetupProjectPage alone;
      alone.items = {found};
      self->projects_->set(std::move(alone));
    } else {
      self->editProjects([&found](SetupProjectPage &page) { SetupListEdits::append(page, found); });
    }
  } else {
    self->replaceProject(*answer);
  }
  co_return ProjectLoad::found;
}

// Takes the project out of the list before the service answers, and puts it back if the request
// fails.
QCoro::Task<> InboxSetupStore::deleteProject(SetupProject project) {
  WorkspaceSession *session = liveSession();
  if (session == nullptr) {
    co_return;
  }
  QPointer<InboxSetupStore> self(this);
  QPointer<WorkspaceSession> link(session);
  editProjects([&project](SetupProjectPage &page) { SetupListEdits::takeOut(page, project); });
  // The id leaves the selection together with the row. A failed deletion puts back the row but
  // doesn't select it again.
  QSet<QString> selected = selected_;
  selected.remove(project.id);
  setSelected(std::move(selected));
  auto sending = session->send(Requests::deleteSetupProject(project.id), lifetime());
  auto answer = co_await sending;
  if (!self) {
    co_return;
  }
  if (!answer) {
    self->editProjects(
        [&project](SetupProjectPage &page) { SetupListEdits::putBack(page, project); });
    if (link) {
      link->report(answer.error(), QStringLiteral("Couldn\u2019t delete the project."));
    }
    co_return;
  }
  // Archived gains the project only after a good answer, so a failed deletion has nothing to undo
  // there.
  self->editArchived(
      [&project](SetupProjectPage &page) { SetupListEdits::putFirst(page, project); });
  if (link) {
    link->toast(setupChangeQuoted(QStringLiteral("Deleted "), project.name,
                                  QStringLiteral(". It\u2019s in Archived for 30 days.")),
                Toasts::Tone::standard, setupChangeUndo(link, {project}));
  }
}

QCoro::Task<> InboxSetupStore::deleteSelected() {
  if (liveSession() == nullptr) {
    co_return;
  }
  // A copy taken up front, so changes to the selection during the requests don't alter what this
  // loop deletes.
  const QList<SetupProject> chosen = selectedProjects();
  if (chosen.isEmpty()) {
    co_return;
  }
  QPointer<InboxSetupStore> self(this);
  QPointer<WorkspaceSession> link(session_);
  qint64 deleted = 0;
  for (const SetupProject &project : chosen) {
    // Fetched anew for each project. If the session ends midway, the loop stops with the remaining
    // projects untouched, the selection kept and no closing toast.
    WorkspaceSession *session = self ? self->liveSession() : nullptr;
    if (session == nullptr) {
      co_return;
    }
    self->editProjects(
        [&project](SetupProjectPage &page) { SetupListEdits::takeOut(page, project); });
    auto sending = session->send(Requests::deleteSetupProject(project.id), self->lifetime());
    auto answer = co_await sending;
    if (!self) {
      co_return;
    }
    if (answer) {
      self->editArchived(
          [&project](SetupProjectPage &page) { SetupListEdits::putFirst(page, project); });
      // Counts good answers only: 3 chosen with 1 failure makes 2. Failures are reported one by
      // one as they occur.
      ++deleted;
    } else {
      self->editProjects(
          [&project](SetupProjectPage &page) { SetupListEdits::putBack(page, project); });
      if (link) {
        link->report(answer.error(), setupChangeQuoted(QStringLiteral("Couldn\u2019t delete "),
                                                       project.name, QStringLiteral(".")));
      }
    }
  }
  // Cleared once after the loop, which also deselects projects that were put back.
  self->setSelected({});
  if (deleted > 0 && link) {
    link->toast(QStringLiteral("Deleted ") + Format::plural(deleted, QStringLiteral("project")) +
                    QStringLiteral(". They\u2019re in Archived for 30 days."),
                Toasts::Tone::standard, setupChangeUndo(link, chosen));
  }
}

QCoro::Task<> InboxSetupStore::restoreProject(SetupProject project) {
  WorkspaceSession *session = liveSession();
  if (session == nullptr) {
    co_return;
  }
  QPointer<InboxSetupStore> self(this);
  QPointer<WorkspaceSession> link(session);
  auto sending = session->send(Requests::restoreSetupProject(project.id), lifetime());
  auto answer = co_await sending;
  if (!answer) {
    if (link) {
      link->report(answer.error(), QStringLiteral("Couldn\u2019t restore the project."));
    }
    co_return;
  }
  if (self) {
    // Both lists are edited with the project as the service returned it, not with the caller's
    // copy, which may date from before the deletion.
    const SetupProject restored = *answer;
    self->editArchived(
        [&restored](SetupProjectPage &page) { SetupListEdits::drop(page, restored); });
    self->editProjects(
        [&restored](SetupProjectPage &page) { SetupListEdits::bringBack(page, restored); });
  }
  if (link) {
    link->toast(setupChangeQuoted(QStringLiteral("Restored "), answer->name, QString()));
  }
}

// Edits no list itself: sendChange replaces the held project with the answer, and that brings the
// domain back. Queuing it with the other changes keeps a list change behind it from working on the
// list without this domain.
QCoro::Task<> InboxSetupStore::restoreDomain(SetupProject project, QString domain) {
  if (liveSession() == nullptr) {
    co_return;
  }
  QPointer<WorkspaceSession> link(session_);
  const QString id = project.id;
  auto changing = sendChange(id, [id, domain] { return Requests::restoreSetupDomain(id, domain); });
  const ChangeAnswer answer = co_await changing;
  if (!answer || !link) {
    co_return;
  }
  if (*answer) {
    link->toast(domain + QStringLiteral(" is back in Domains"));
  } else {
    link->report(answer->error(),
                 QStringLiteral("Couldn\u2019t restore ") + domain + QStringLiteral("."));
  }
}

QCoro::Task<SaveOutcome> InboxSetupStore::savePhoto(SetupProject project, QString type,
                                                    QByteArray data) {
  if (liveSession() == nullptr) {
    co_return SaveOutcome::notSent();
  }
  QPointer<InboxSetupStore> self(this);
  QPointer<WorkspaceSession> link(session_);
  const QString id = project.id;
  auto changing = sendChange(id, [id, type, data] {
    // The request carries the bytes as Base64 text, a third larger: 3000 bytes become 4000
    // characters. The cache below keeps the raw bytes.
    return Requests::saveSetupPhoto(id, type, QString::fromLatin1(data.toBase64()));
  });
  const ChangeAnswer answer = co_await changing;
  if (!answer || !self) {
    co_return SaveOutcome::notSent();
  }
  if (!*answer) {
    const std::optional<QString> message =
        saveFailureMessage(answer->error(), QStringLiteral("photo"));
    co_return message ? SaveOutcome::refused(*message) : SaveOutcome::notSent();
  }
  // Stored before the signal, so that a listener reading the cache finds the new photo.
  self->photos_.insert(id, data);
  emit self->photosChanged();
  if (link) {
    link->toast(QStringLiteral("Photo saved"));
  }
  co_return SaveOutcome::saved();
}

QCoro::Task<> InboxSetupStore::removePhoto(SetupProject project) {
  if (liveSession() == nullptr) {
    co_return;
  }
  QPointer<InboxSetupStore> self(this);
  QPointer<WorkspaceSession> link(session_);
  const QString id = project.id;
  auto changing = sendChange(id, [id] { return Requests::removeSetupPhoto(id); });
  const ChangeAnswer answer = co_await changing;
  if (!answer || !self) {
    co_return;
  }
  // Signals only if bytes were held; after a failed request the cached photo stays.
  if (*answer && self->photos_.remove(id) > 0) {
    emit self->photosChanged();
  }
  if (!link) {
    co_return;
  }
  if (*answer) {
    link->toast(QStringLiteral("Photo removed"));
  } else {
    link->report(answer->error(), QStringLiteral("Couldn\u2019t remove the photo."));
  }
}

QCoro::Task<> InboxSetupStore::loadPhoto(SetupProject project) {
  WorkspaceSession *session = liveSession();
  if (session == nullptr) {
    co_return;
  }
  const QString id = project.id;
  // A project without a photo needs no request; bytes left from an earlier one are dropped, with a
  // signal only if there were some.
  if (!project.hasPhoto) {
    if (photos_.remove(id) > 0) {
      emit photosChanged();
    }
    co_return;
  }
  // The default of -1 stands for an id with no recorded version, and the contains test keeps a
  // project whose version really is -1 from matching it.
  if (photoVersions_.value(id, -1) == project.version && photos_.contains(id) &&
      photoVersions_.contains(id)) {
    co_return;
  }
  photoVersions_.insert(id, project.version);
  QPointer<InboxSetupStore> self(this);
  auto sending = session->send(Requests::setupPhoto(id, project.version), lifetime());
  auto answer = co_await sending;
  if (!self || !answer) {
    co_return; // the next call fetches again: no bytes are held for the id
  }
  // Looked up after the wait, as a save or removal may have changed the cache meanwhile. Equal
  // bytes raise no signal, so listeners don't redraw the same photo.
  const auto held = self->photos_.constFind(id);
  if (held == self->photos_.cend() || *held != answer->data) {
    self->photos_.insert(id, answer->data);
    emit self->photosChanged();
  }
}

} // namespace vto
