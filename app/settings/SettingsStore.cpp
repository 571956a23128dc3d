/*
 * Holds the data of the workspace settings and carries out the changes made to it, both through
 * requests sent by the workspace session. Operations start from liveSession and do nothing without
 * one. The store or the session can go away during a co_await, so the coroutines hold QPointers to
 * what they use afterwards and check them before touching it. Successful edits to members, invites
 * and preferences are brought into the held data, and failed edits are told to the user through
 * the session, if it is still there.
 */
#include "settings/SettingsStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"
#include "core/ports/NotifierPort.h"

#include "design/controls/VtoButtonStyle.h"
#include "models/workspace/Created.h"
#include "models/workspace/RequestsMembers.h"
#include "models/workspace/RequestsWorkspace.h"

#include <QTextBoundaryFinder>

namespace vto {

namespace {

// Constructing this constant hands over the factory that makes the store for the settings page.
// The session is set before the store is returned, so no caller gets a store from here without
// one.
const PageStore::Registration
    settingsPageRegistration(Page::settings,
                             [](WorkspaceSession &session) -> std::unique_ptr<PageStore> {
                               auto store = std::make_unique<SettingsStore>();
                               store->setSession(&session);
                               return store;
                             });

// The two values a preference switch is written as, both in the held preferences and in the patch
// that is sent.
const QString settingsStoreOn = QStringLiteral("instant");
const QString settingsStoreOff = QStringLiteral("off");

QString settingsStoreMode(bool on) {
  return on ? settingsStoreOn : settingsStoreOff;
}

// The name a member's toasts and confirmation use: the e-mail address stands in for none.
QString settingsStoreDisplayName(const Member &member) {
  return member.name.value_or(member.email);
}

// Counts what a reader sees as characters rather than UTF-16 units: an "e" followed by a combining
// accent is two units but counts once. The finder starts at position 0 and returns -1 past the
// end, so "ab" gives boundaries 1 and 2 and a count of 2, and an empty text gives 0.
qsizetype settingsStoreGraphemes(const QString &text) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype count = 0;
  while (finder.toNextBoundary() != -1) {
    ++count;
  }
  return count;
}

} // namespace

SettingsStore::SettingsStore(QObject *parent)
    : QObject(parent), workspace_(new Resource<WorkspaceDetail>(
                           [](const WorkspaceDetail &) { return false; }, this)),
      members_(new Resource<MemberPage>([](const MemberPage &) { return false; }, this)),
      invites_(new Resource<InvitePage>([](const InvitePage &) { return false; }, this)) {}

SettingsStore::~SettingsStore() = default;

// Null when the session's store for the page is absent or of another type.
SettingsStore *SettingsStore::of(const WorkspaceSession &session) {
  return dynamic_cast<SettingsStore *>(session.store(Page::settings));
}

WorkspaceSession *SettingsStore::session() const {
  return session_;
}

// Setting the same session again emits nothing. The signal matters to the page, which throws away
// the shown tab's view and builds it anew for the new session.
void SettingsStore::setSession(WorkspaceSession *session) {
  if (session_ != session) {
    session_ = session;
    emit sessionChanged();
  }
}

// Folds two cases into one null: the session object is gone, or it still exists but has ended.
// Callers need only the one check before sending.
WorkspaceSession *SettingsStore::liveSession() const {
  return session_ && !session_->hasEnded() ? session_.data() : nullptr;
}

// Emits only on a real change, so a server answer equal to what savePrefs has already put in place
// causes no second signal.
void SettingsStore::setNotificationPrefs(std::optional<NotificationPrefs> prefs) {
  if (notificationPrefs_ != prefs) {
    notificationPrefs_ = std::move(prefs);
    emit notificationPrefsChanged();
  }
}

// Member ids and invite ids share this one set. Asking for the state an id already has returns
// early, so busyChanged is emitted only when the set really changes.
void SettingsStore::setBusy(const QString &id, bool busy) {
  if (busy_.contains(id) == busy) {
    return;
  }
  if (busy) {
    busy_.insert(id);
  } else {
    busy_.remove(id);
  }
  emit busyChanged();
}

// Finished handles are dropped before the new one is added, so the list does not grow with each
// refresh. The new handle is kept in work_, which ties the running task to the store.
void SettingsStore::run(std::function<QCoro::Task<>(CancelToken)> work) {
  std::erase_if(work_, [](const TaskHandle &handle) { return !handle.isRunning(); });
  work_.push_back(TaskHandle::start(std::move(work)));
}

// Does not depend on what has loaded: true even before the first load and after a failed one.
bool SettingsStore::hasData() const {
  return true;
}

void SettingsStore::refresh() {
  if (liveSession() != nullptr) {
    run([this](CancelToken cancel) { return load(std::move(cancel)); });
  }
}

// Loading

QCoro::Task<> SettingsStore::load(CancelToken cancel) {
  if (liveSession() == nullptr) {
    co_return;
  }
  // Started together, each on its own; the page waits until the last has ended.
  auto workspace = loadWorkspace(cancel);
  auto members = loadMembers(cancel);
  auto invites = loadInvites(cancel);
  // The three are already running by now, as a QCoro task starts when it is called, so awaiting
  // them one by one does not put them in sequence. The wait lasts as long as the slowest.
  co_await workspace;
  co_await members;
  co_await invites;
}

// The sender and the error handler capture a weak pointer to the session instead of the store. If
// the session is gone when the request is due, the load ends with a cancelled error rather than
// calling through a null pointer. loadMembers and loadInvites follow the same pattern.
QCoro::Task<> SettingsStore::loadWorkspace(CancelToken cancel) {
  QPointer<WorkspaceSession> session = session_;
  auto loading = workspace_->load(
      [session, cancel]() -> QCoro::Task<std::expected<WorkspaceDetail, APIError>> {
        if (!session) {
          co_return std::unexpected(APIError::cancelled());
        }
        auto sending = session->send(Requests::workspace(), cancel);
        co_return co_await sending;
      },
      [session](const APIError &error) {
        if (session) {
          session->reportAPIError(error);
        }
      });
  co_await loading;
}

QCoro::Task<> SettingsStore::loadMembers(CancelToken cancel) {
  QPointer<WorkspaceSession> session = session_;
  auto loading = members_->load(
      [session, cancel]() -> QCoro::Task<std::expected<MemberPage, APIError>> {
        if (!session) {
          co_return std::unexpected(APIError::cancelled());
        }
        auto sending = session->send(Requests::members(), cancel);
        co_return co_await sending;
      },
      [session](const APIError &error) {
        if (session) {
          session->reportAPIError(error);
        }
      });
  co_await loading;
}

// Part of load, and also run alone by invite to bring in the new entry.
QCoro::Task<> SettingsStore::loadInvites(CancelToken cancel) {
  QPointer<WorkspaceSession> session = session_;
  auto loading = invites_->load(
      [session, cancel]() -> QCoro::Task<std::expected<InvitePage, APIError>> {
        if (!session) {
          co_return std::unexpected(APIError::cancelled());
        }
        auto sending = session->send(Requests::invites(), cancel);
        co_return co_await sending;
      },
      [session](const APIError &error) {
        if (session) {
          session->reportAPIError(error);
        }
      });
  co_await loading;
}

// Loads at most until a value is held: once preferences are there, later calls return at once. It
// is not part of load, so it has to be called on its own.
QCoro::Task<> SettingsStore::loadPrefs(CancelToken cancel) {
  WorkspaceSession *session = liveSession();
  if (session == nullptr || notificationPrefs_) {
    co_return;
  }
  // Taken before the await, because afterwards even reading a member needs proof that the store
  // still exists.
  QPointer<SettingsStore> self(this);
  auto sending = session->send(Requests::notificationPrefs(), cancel);
  auto answer = co_await sending;
  if (!self || !answer) {
    co_return; // a failed load shows nothing; the switches stay off until a later opening
  }
  self->setNotificationPrefs(std::move(*answer));
}

// Notification preferences

QCoro::Task<> SettingsStore::savePrefs(std::optional<bool> positiveReplies,
                                       std::optional<bool> accountErrors) {
  WorkspaceSession *session = liveSession();
  if (session == nullptr || !notificationPrefs_) {
    co_return;
  }
  // The new value is shown before the service has answered, so the old one is kept to go back to
  // on failure. A switch passed as nullopt stays as it was and is left out of the patch:
  // positiveReplies true with accountErrors nullopt sends only positiveReplies, as "instant".
  const NotificationPrefs before = *notificationPrefs_;
  NotificationPrefs wanted = before;
  NotificationPrefsPatch patch;
  if (positiveReplies) {
    wanted.positiveReplies = settingsStoreMode(*positiveReplies);
    patch.positiveReplies = wanted.positiveReplies;
  }
  if (accountErrors) {
    wanted.accountErrors = settingsStoreMode(*accountErrors);
    patch.accountErrors = wanted.accountErrors;
  }
  setNotificationPrefs(wanted);

  QPointer<SettingsStore> self(this);
  QPointer<WorkspaceSession> owner(session);
  // Copied before the await; the notifier refresh below needs it in a task of its own.
  const QString slug = session->workspace().slug;
  auto sending = session->send(Requests::updateNotificationPrefs(patch));
  auto answer = co_await sending;
  if (!self || !owner) {
    co_return;
  }
  if (answer) {
    // The service's answer replaces the value shown early, in case the two differ.
    self->setNotificationPrefs(std::move(*answer));
    AppModel *app = owner->app();
    if (NotifierPort *notifier = app != nullptr ? app->notifier() : nullptr) {
      // Handed to run so that the save ends without waiting for the notifier.
      self->run([notifier, slug](CancelToken) -> QCoro::Task<> {
        auto refreshing = notifier->refresh(slug);
        co_await refreshing;
      });
    }
    co_return;
  }
  // The whole value from before this save goes back, both switches.
  self->setNotificationPrefs(before);
  owner->toast(APIError::wrap(answer.error()).userMessage(), Toasts::Tone::error);
}

// The workspace

QString SettingsStore::trimmedName(const QString &name) {
  return name.trimmed();
}

// Expects a name already trimmed: three spaces would pass as length 3, but trimmed they are 0 and
// are refused. The limit is in graphemes, so 80 emoji fit although they take more than 80 UTF-16
// units.
bool SettingsStore::isValidName(const QString &trimmed) {
  const qsizetype length = settingsStoreGraphemes(trimmed);
  return length >= 1 && length <= 80;
}

QCoro::Task<bool> SettingsStore::rename(QString name) {
  WorkspaceSession *session = liveSession();
  if (session == nullptr) {
    co_return false;
  }
  const QString trimmed = trimmedName(name);
  if (!isValidName(trimmed)) {
    session->toast(nameRule(), Toasts::Tone::error);
    co_return false;
  }
  // The version of the held copy goes along with the patch, and stays empty when no workspace has
  // loaded. The conflict case below covers a workspace changed by someone else in between.
  std::optional<qint64> version;
  if (const WorkspaceDetail *held = workspace_->value()) {
    version = held->version;
  }
  WorkspacePatch patch;
  patch.name = trimmed;

  QPointer<SettingsStore> self(this);
  QPointer<WorkspaceSession> owner(session);
  auto sending = session->send(Requests::updateWorkspace(patch, version));
  auto answer = co_await sending;
  if (!self || !owner) {
    co_return false;
  }
  if (answer) {
    // Replaces the held workspace together with its version, so the next rename sends the new one.
    self->workspace_->set(std::move(*answer));
    if (QPointer<AppModel> app = owner->app()) {
      auto refreshing = app->refreshSession();
      co_await refreshing;
      // The rename has already succeeded, so the result is still true; only the toast is dropped.
      if (!self || !owner) {
        co_return true;
      }
    }
    owner->toast(QStringLiteral("Workspace renamed."));
    co_return true;
  }
  if (answer.error().isConflict()) {
    // Said before the reload, which the toast announces.
    owner->toast(QStringLiteral("Someone else changed the workspace. Refreshing."),
                 Toasts::Tone::error);
    // Loads all the resources again, so a second try sends the current version. The result stays
    // false because the name was not saved.
    auto loading = self->load();
    co_await loading;
    co_return false;
  }
  owner->report(answer.error(), QStringLiteral("Couldn\u2019t rename the workspace"));
  co_return false;
}

QCoro::Task<bool> SettingsStore::deleteWorkspace() {
  WorkspaceSession *session = liveSession();
  if (session == nullptr) {
    co_return false;
  }
  QPointer<SettingsStore> self(this);
  QPointer<WorkspaceSession> owner(session);
  // Fetched before the request, since the session may be gone when the answer comes and the app
  // must still be reachable then.
  QPointer<AppModel> app = session->app();
  auto sending = session->send(Requests::deleteWorkspace());
  auto answer = co_await sending;
  // Checked before the pointers, unlike in rename: a successful delete has to go on even if the
  // store or session is gone.
  if (!answer) {
    if (self && owner) {
      owner->report(answer.error(), QStringLiteral("Couldn\u2019t delete the workspace"));
    }
    co_return false;
  }
  // The workspace is gone at the service whatever happened here meanwhile: the app still
  // moves on to another one.
  if (owner) {
    owner->toast(QStringLiteral("Workspace deleted."));
  }
  if (app) {
    auto refreshing = app->refreshSession();
    co_await refreshing;
  }
  co_return true;
}

// Members and invites

QList<Role> SettingsStore::assignableRoles(const Member &member) const {
  // Besides deciding who has no choices, this check guarantees a live session, which the next line
  // dereferences without a test of its own.
  if (!canRemove(member)) {
    return {};
  }
  const Role mine = liveSession()->workspace().role;
  QList<Role> roles;
  for (const Role &role : Role::all()) {
    if (mine.canAssign(role)) {
      roles << role;
    }
  }
  return roles;
}

// Needs a live session, a role of at least admin, a member other than the current user, and a role
// on that member that the user could assign. The last rule keeps an admin away from members whose
// role is beyond what they may give.
bool SettingsStore::canRemove(const Member &member) const {
  const WorkspaceSession *session = liveSession();
  if (session == nullptr) {
    return false;
  }
  const Role &mine = session->workspace().role;
  if (!mine.atLeast(Role::admin)) {
    return false;
  }
  if (const std::optional<QString> me = session->currentUserId(); me && *me == member.userId) {
    return false; // nobody changes or removes their own membership here
  }
  return mine.canAssign(member.role);
}

QCoro::Task<> SettingsStore::changeRole(Member member, Role role) {
  WorkspaceSession *session = liveSession();
  if (session == nullptr || member.role == role) {
    co_return;
  }
  const QString id = member.userId;
  // Marked busy before sending and cleared at the end on each path where the store survives,
  // whether the request worked, failed or lost its session. A return added between the two must
  // clear it as well.
  setBusy(id, true);
  QPointer<SettingsStore> self(this);
  QPointer<WorkspaceSession> owner(session);
  auto sending = session->send(Requests::updateMemberRole(id, role));
  auto answer = co_await sending;
  if (!self) {
    co_return;
  }
  if (owner && answer) {
    // Edits the held page in place instead of loading the members again. A member no longer in the
    // page is simply not found, and nothing changes.
    self->members_->update([&](MemberPage &page) {
      for (Member &held : page.items) {
        if (held.userId == id) {
          held.role = role;
          break;
        }
      }
    });
    owner->toast(settingsStoreDisplayName(member) + QStringLiteral(" is now ") +
                 role.title().toLower() + QLatin1Char('.'));
  } else if (owner) {
    owner->report(answer.error(), QStringLiteral("Couldn\u2019t change the role"));
  }
  self->setBusy(id, false);
}

QCoro::Task<bool> SettingsStore::askRemove(Member member) {
  if (liveSession() == nullptr) {
    co_return false;
  }
  // Worked out before the member is moved into remove, and passed on so that the question and the
  // toasts use the same name.
  const QString name = settingsStoreDisplayName(member);
  QPointer<SettingsStore> self(this);
  auto asking = confirmRemove(name);
  const bool confirmed = co_await asking;
  // The dialog can stay open for long, so the store is checked again before its result is acted
  // on; remove then checks the session itself.
  if (!self || !confirmed) {
    co_return false;
  }
  auto removing = self->remove(std::move(member), name);
  co_return co_await removing;
}

QCoro::Task<bool> SettingsStore::confirmRemove(QString name) {
  WorkspaceSession *session = liveSession();
  if (session == nullptr) {
    co_return false;
  }
  auto asking = session->confirm(
      QStringLiteral("Remove ") + name + QLatin1Char('?'),
      QStringLiteral("They lose access to this workspace right away. You can invite them again "
                     "later."),
      QStringLiteral("Remove"), ButtonVariant::danger);
  co_return co_await asking;
}

QCoro::Task<bool> SettingsStore::remove(Member member, QString name) {
  WorkspaceSession *session = liveSession();
  if (session == nullptr) {
    co_return false;
  }
  const QString id = member.userId;
  setBusy(id, true);
  QPointer<SettingsStore> self(this);
  QPointer<WorkspaceSession> owner(session);
  auto sending = session->send(Requests::removeMember(id));
  auto answer = co_await sending;
  if (!self) {
    co_return false;
  }
  // With no session there is nowhere to show a message, so only the busy mark is cleared.
  if (!owner) {
    self->setBusy(id, false);
    co_return false;
  }
  if (!answer) {
    owner->report(answer.error(), QStringLiteral("Couldn\u2019t remove ") + name);
    self->setBusy(id, false);
    co_return false;
  }
  // Done only after the service has agreed, so a failed removal leaves the list as it was.
  self->members_->update([&](MemberPage &page) {
    page.items.removeIf([&](const Member &held) { return held.userId == id; });
  });
  owner->toast(name + QStringLiteral(" removed."));
  self->setBusy(id, false);
  co_return true;
}

QCoro::Task<bool> SettingsStore::invite(QString email, Role role) {
  WorkspaceSession *session = liveSession();
  if (session == nullptr) {
    co_return false;
  }
  // Outer spaces are cut and capitals lowered for the request; the failure message below still
  // shows the address as typed.
  const QString cleaned = email.trimmed().toLower();
  QPointer<SettingsStore> self(this);
  QPointer<WorkspaceSession> owner(session);
  auto sending = session->send(Requests::invite(cleaned, role));
  auto answer = co_await sending;
  if (!self || !owner) {
    co_return false;
  }
  if (!answer) {
    owner->report(answer.error(), QStringLiteral("Couldn\u2019t invite ") + email);
    co_return false;
  }
  // The held invites are loaded again rather than extended from the answer, and the toast waits
  // until that has ended.
  auto loading = self->loadInvites({});
  co_await loading;
  // The invite is out by now, so the result is true even with no one left to tell.
  if (!self || !owner) {
    co_return true;
  }
  // Names the address the invite went to, not the one typed.
  owner->toast(QStringLiteral("Invite sent to ") + cleaned + QLatin1Char('.'));
  co_return true;
}

QCoro::Task<> SettingsStore::revoke(Invite invite) {
  WorkspaceSession *session = liveSession();
  if (session == nullptr) {
    co_return;
  }
  const QString id = invite.id;
  // Follows the same order as changeRole: busy first, then the request, then the held page and the
  // toast, with the mark cleared last.
  setBusy(id, true);
  QPointer<SettingsStore> self(this);
  QPointer<WorkspaceSession> owner(session);
  auto sending = session->send(Requests::revokeInvite(id));
  auto answer = co_await sending;
  if (!self) {
    co_return;
  }
  // If the session is gone neither branch runs, and the invite stays in the held page until a
  // later load.
  if (owner && answer) {
    self->invites_->update([&](InvitePage &page) {
      page.items.removeIf([&](const Invite &held) { return held.id == id; });
    });
    owner->toast(QStringLiteral("Invite to ") + invite.email + QStringLiteral(" revoked."));
  } else if (owner) {
    owner->report(answer.error(), QStringLiteral("Couldn\u2019t revoke the invite"));
  }
  self->setBusy(id, false);
}

} // namespace vto
