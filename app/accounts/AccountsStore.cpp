/*
 * Holds the mailboxes one session has loaded and works out from them what the page shows. A reload
 * joins the service's pages into one `Resource`, and `rows`, `visible` and `count` read that value
 * afresh on each call, so there is no filtered copy to keep in step. A mailbox fetched alone goes
 * both into `details_` and into its row. The coroutines here hold the store or the session by
 * `QPointer` and look again after a wait before using it, since either may go meanwhile.
 */
#include "accounts/AccountsStore.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "models/mailboxes/RequestsMailboxes.h"
#include "overlays/host/Toasts.h"

#include <algorithm>

namespace vto {

namespace {

// The factory sets the session before it hands the store over, so a store made here never goes out
// without one. `of` finds it under the same page key.
const PageStore::Registration
    accountsPageRegistration(Page::accounts,
                             [](WorkspaceSession &session) -> std::unique_ptr<PageStore> {
                               auto store = std::make_unique<AccountsStore>();
                               store->setSession(&session);
                               return store;
                             });

const QString pool = QStringLiteral("pool");
const QString conflictText =
    QStringLiteral("Someone changed this account meanwhile. The form shows the latest values; "
                   "make your change again.");

bool isPool(const Mailbox &mailbox) {
  return mailbox.role == pool;
}

// Empty once the warm-up-only mailboxes are left out: such a workspace shows its empty state.
bool pageIsEmpty(const MailboxPage &page) {
  // `all_of` is true for no items at all, so an empty list counts as empty too. Three "pool"
  // mailboxes are empty; three and one other are not.
  return std::all_of(page.items.cbegin(), page.items.cend(), isPool);
}

bool passesStatus(const Mailbox &mailbox, const QString &filter) {
  if (filter == QLatin1String("all")) {
    return true;
  }
  // A new mailbox passes under "verifying", while a filter holding the raw value of `new_` falls
  // through to the last line and takes new ones alone.
  if (filter == MailboxStatus::verifying.rawValue) {
    return mailbox.status == MailboxStatus::verifying || mailbox.status == MailboxStatus::new_;
  }
  return mailbox.status.rawValue == filter;
}

} // namespace

AccountsStore::AccountsStore(QObject *parent)
    : QObject(parent), page_(new Resource<MailboxPage>(pageIsEmpty, this)) {}

// `work_` is the last member and so is destroyed first, while the lists and the session pointer
// its tasks use still stand.
AccountsStore::~AccountsStore() = default;

AccountsStore *AccountsStore::of(const WorkspaceSession &session) {
  // A null from the session stays null through the cast, and so does a store of another type:
  // callers must test the result.
  return dynamic_cast<AccountsStore *>(session.store(Page::accounts));
}

const QString &AccountsStore::conflictMessage() {
  return conflictText;
}

WorkspaceSession *AccountsStore::session() const {
  return session_;
}

void AccountsStore::setSession(WorkspaceSession *session) {
  if (session_ != session) {
    session_ = session;
    emit sessionChanged();
  }
}

void AccountsStore::setFilter(const QString &filter) {
  if (filter_ != filter) {
    filter_ = filter;
    emit filterChanged();
  }
}

void AccountsStore::setProvider(const QString &provider) {
  if (provider_ != provider) {
    provider_ = provider;
    emit providerChanged();
  }
}

void AccountsStore::setQuery(const QString &query) {
  if (query_ != query) {
    query_ = query;
    emit queryChanged();
  }
}

void AccountsStore::setBusy(const QString &id, bool busy) {
  // `busy_` is a set, not a counter: marking an id twice signals once, and a single unmark clears
  // it.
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

void AccountsStore::putDetail(const QString &id, const Mailbox &mailbox) {
  details_.insert(id, mailbox);
  emit detailsChanged();
}

// Writes in place, so the row keeps its position. An id the list lacks changes nothing; it is not
// added.
void AccountsStore::replaceRow(const QString &id, const Mailbox &mailbox) {
  page_->update([&](MailboxPage &page) {
    for (Mailbox &item : page.items) {
      if (item.id == id) {
        item = mailbox;
        return;
      }
    }
  });
}

void AccountsStore::replaceMailbox(const Mailbox &mailbox) {
  replaceRow(mailbox.id, mailbox);
}

QList<Mailbox> AccountsStore::rows() const {
  QList<Mailbox> rows;
  if (const MailboxPage *held = page_->value()) {
    rows.reserve(held->items.size());
    for (const Mailbox &item : held->items) {
      if (!isPool(item)) {
        rows.append(item);
      }
    }
  }
  return rows;
}

QList<Mailbox> AccountsStore::visible() const {
  QList<Mailbox> shown;
  const MailboxPage *held = page_->value();
  if (held == nullptr) {
    return shown;
  }
  // Prepared once for the whole walk. "  Gmail " becomes "gmail", and a text of blanks becomes
  // empty, which `matches` lets through.
  const QString needle = query_.trimmed().toLower();
  shown.reserve(held->items.size());
  for (const Mailbox &item : held->items) {
    if (!isPool(item) && matches(item, needle)) {
      shown.append(item);
    }
  }
  return shown;
}

bool AccountsStore::matches(const Mailbox &mailbox, const QString &needle) const {
  if (!passesStatus(mailbox, filter_)) {
    return false;
  }
  if (provider_ != QLatin1String("all") && mailbox.provider != provider_) {
    return false;
  }
  if (needle.isEmpty()) {
    return true;
  }
  // The needle is lower-cased already: a case-blind search reads the address and the name as
  // if lower-cased, without a lower-cased copy of each.
  if (mailbox.address.contains(needle, Qt::CaseInsensitive) ||
      mailbox.displayName.contains(needle, Qt::CaseInsensitive)) {
    return true;
  }
  // Tags as stored: a tag in capitals is not found by a lower-cased needle.
  return mailbox.tags && std::any_of(mailbox.tags->cbegin(), mailbox.tags->cend(),
                                     [&](const QString &tag) { return tag.contains(needle); });
}

// Provider and search text play no part, so the numbers hold still while the user types. With two
// verifying mailboxes and one new, "verifying" gives 3.
qint64 AccountsStore::count(const QString &status) const {
  const MailboxPage *held = page_->value();
  if (held == nullptr) {
    return 0;
  }
  return std::count_if(held->items.cbegin(), held->items.cend(), [&](const Mailbox &item) {
    return !isPool(item) && passesStatus(item, status);
  });
}

std::optional<Mailbox> AccountsStore::mailbox(const QString &id) const {
  // A list reload leaves `details_` alone, so a held copy goes on winning over a fresher row until
  // something writes it. Code that changes a mailbox has to think of both places.
  if (const auto found = details_.constFind(id); found != details_.cend()) {
    return *found;
  }
  if (const MailboxPage *held = page_->value()) {
    for (const Mailbox &item : held->items) {
      if (item.id == id) {
        return item;
      }
    }
  }
  return std::nullopt;
}

void AccountsStore::run(std::function<QCoro::Task<>(CancelToken)> work) {
  // Finished handles are dropped here, at the next start, so the vector does not grow with every
  // action. Running ones must stay: the held handle ties the work to the store.
  std::erase_if(work_, [](const TaskHandle &handle) { return !handle.isRunning(); });
  work_.push_back(TaskHandle::start(std::move(work)));
}

bool AccountsStore::hasData() const {
  return !page_->isLoading();
}

void AccountsStore::refresh() {
  if (session_) {
    startReload();
  }
}

QCoro::Task<std::expected<MailboxPage, APIError>>
AccountsStore::fetchAllMailboxes(bool archived, CancelToken cancel) {
  if (session_.isNull()) {
    co_return std::unexpected(APIError::cancelled());
  }
  QPointer<WorkspaceSession> session = session_;
  // Each page goes through the session that asked; a session gone between pages sends no more.
  const auto send =
      [session, cancel](
          APIRequest<MailboxPage> request) -> QCoro::Task<std::expected<MailboxPage, APIError>> {
    if (session.isNull()) {
      co_return std::unexpected(APIError::cancelled());
    }
    auto sending = session->send(std::move(request), cancel);
    co_return co_await sending;
  };
  // Awaited here rather than returned as a task: `send` is a coroutine lambda that reads its
  // captures through the closure, and the wait keeps this frame, and the closure in it, alive for
  // the whole walk.
  auto walking = Requests::allMailboxes(archived, send, cancel);
  co_return co_await walking;
}

QCoro::Task<> AccountsStore::reload(CancelToken cancel) {
  if (session_.isNull()) {
    co_return;
  }
  QPointer<AccountsStore> self(this);
  QPointer<WorkspaceSession> session = session_;
  auto loading = page_->load(
      [self, cancel]() -> QCoro::Task<std::expected<MailboxPage, APIError>> {
        if (!self) {
          co_return std::unexpected(APIError::cancelled());
        }
        auto fetching = self->fetchAllMailboxes(false, cancel);
        co_return co_await fetching;
      },
      [session](const APIError &error) {
        if (session) {
          session->reportAPIError(error);
        }
      });
  co_await loading;
}

void AccountsStore::startReload() {
  // A plain lambda that only hands back the task of `reload`. It may capture `this` because the
  // handle kept by `run` ends with the store.
  run([this](CancelToken cancel) { return reload(std::move(cancel)); });
}

QCoro::Task<> AccountsStore::load(CancelToken cancel) {
  if (loaded_) {
    co_return;
  }
  // Set before the wait, so a second call during the first load returns at once, without waiting
  // for the data.
  loaded_ = true;
  QPointer<AccountsStore> self(this);
  auto reloading = reload(cancel);
  co_await reloading;
  // Only a cancelled load may run again, as when the page is left before the list arrived. After a
  // failed one the flag stays set, and `reload` is the way to try again.
  if (self && cancel.isCancelled()) {
    loaded_ = false;
  }
}

QCoro::Task<std::expected<Mailbox, APIError>> AccountsStore::loadMailbox(QString id,
                                                                         CancelToken cancel) {
  if (session_.isNull()) {
    co_return std::unexpected(APIError::cancelled());
  }
  QPointer<AccountsStore> self(this);
  auto sending = session_->send(Requests::mailbox(id), std::move(cancel));
  auto answer = co_await sending;
  // A failure leaves both held copies as they were. With the store gone the caller still gets the
  // answer.
  if (!self || !answer) {
    co_return answer;
  }
  self->putDetail(id, *answer);
  self->replaceRow(id, *answer);
  co_return answer;
}

QCoro::Task<std::expected<MailboxHistory, APIError>>
AccountsStore::loadHistory(QString id, qint64 days, CancelToken cancel) {
  if (session_.isNull()) {
    co_return std::unexpected(APIError::cancelled());
  }
  QPointer<AccountsStore> self(this);
  auto sending = session_->send(Requests::mailboxHistory(id, days), std::move(cancel));
  auto answer = co_await sending;
  if (self && answer) {
    // Mailbox "m1" over 30 days is kept as "m1:30", so its 7-day history stands beside it rather
    // than being overwritten.
    self->history_.insert(id + QLatin1Char(':') + QString::number(days), *answer);
    emit self->historyChanged();
  }
  co_return answer;
}

QCoro::Task<> AccountsStore::refreshIfCached(QString id, CancelToken cancel) {
  if (!details_.contains(id)) {
    co_return;
  }
  auto loading = loadMailbox(id, std::move(cancel));
  co_await loading; // a failed refresh keeps the copy held
}

void AccountsStore::toast(const QString &message, bool error, bool plain) {
  if (session_.isNull()) {
    return; // nobody would see it
  }
  // `error` wins over `plain`; with neither set the toast has the success tone.
  const Toasts::Tone tone =
      error ? Toasts::Tone::error : (plain ? Toasts::Tone::standard : Toasts::Tone::success);
  session_->toast(message, tone);
}

void AccountsStore::report(const APIError &error, const std::optional<QString> &context) {
  if (session_) {
    session_->report(error, context);
  }
}

} // namespace vto
