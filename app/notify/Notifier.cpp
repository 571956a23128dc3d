/*
 * Polls the unread counts of the user's workspaces and turns the answers into notifications, a
 * badge count and stored lists. poll() is the main path: it asks for the counts, runs check() for
 * workspaces that changed or are due, drops the looks of unlisted ones, sums the count and ends
 * with checkAccounts(). check() and checkAccounts() share the answers cached by rules(). looks_
 * and rules_ live in memory and go with stop(); baselines and the keys already raised sit in the
 * user defaults and outlast the process. The object can go while these coroutines wait, so they
 * test `self` after each await before touching members.
 */
#include "notify/Notifier.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include "api/APIClient.h"
#include "api/Clock.h"
#include "api/PlatformDate.h"
#include "models/inbox/InboxThread.h"
#include "models/inbox/RequestsInbox.h"
#include "models/inbox/ThreadLabel.h"
#include "models/inbox/ThreadPage.h"
#include "models/mailboxes/Mailbox.h"
#include "models/mailboxes/MailboxPage.h"
#include "models/mailboxes/RequestsMailboxes.h"
#include "models/workspace/ReplyLabel.h"
#include "models/workspace/RequestsWorkspace.h"
#include "models/workspace/Role.h"
#include "platform/StandardDefaults.h"
#include "session/AuthAPI.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace vto {

namespace {

using namespace std::chrono_literals;

constexpr auto passInterval = 60s;
// Mail younger than 15 minutes keeps its workspace checked on each pass; after that an unchanged
// workspace is checked again only once its last look is 10 minutes old.
constexpr qint64 recentMs = 900'000;
constexpr qint64 lookAgainMs = 600'000;
constexpr qint64 rulesForMs = 600'000;
constexpr qint64 accountsEveryMs = 300'000;
constexpr qsizetype notifiedLimit = 500;
// Both go with each label's own request, so they do not bound the threads of all labels together.
constexpr qint64 waitingDays = 14;
constexpr qint64 waitingLimit = 100;

const QString instant = QStringLiteral("instant");

// The task ends at once and does no work: the handle is kept in alive_ for its token, which the
// notifier's requests carry.
TaskHandle notifierCancelSource() {
  return TaskHandle::start([]() -> QCoro::Task<> { co_return; });
}

QString key(const char *prefix, const QString &slug) {
  return QLatin1String(prefix) + slug;
}

// The notifier's requests: through the app's transport, with the stored session's token.
template <typename Answer>
QCoro::Task<std::expected<Answer, APIError>> fetch(std::shared_ptr<APIClient> api,
                                                   APIRequest<Answer> request, QString slug,
                                                   QString token, CancelToken cancel) {
  // The parameters are taken by value, so they live in this coroutine's frame: the client and the
  // strings stay valid while the request waits, whatever the caller lets go of.
  auto sending = api->send(std::move(request), std::move(slug), std::move(token), cancel);
  auto answer = co_await sending;
  co_return answer;
}

} // namespace

Notifier::Notifier() : Notifier(Setup{}) {}

Notifier::Notifier(Setup setup, QObject *parent)
    : clock_(setup.clock != nullptr ? *setup.clock : Clock::system()),
      notifications_(setup.bus ? *setup.bus : QDBusConnection::sessionBus(), nullptr),
      badge_(setup.bus ? *setup.bus : QDBusConnection::sessionBus()),
      everyMinute_(setup.everyMinute), alive_(notifierCancelSource()) {
  // The base class is default-constructed, so the parent has to be set here.
  setParent(parent);
  connect(&notifications_, &DesktopNotifications::activated, this, &Notifier::activated);
}

Notifier::~Notifier() = default;

// ---- the user defaults ----------------------------------------------------

std::optional<QStringList> Notifier::storedList(const QString &key) {
  // Kept as JSON text: the settings file writes a one-item string list as plain text and an
  // empty one as no value at all, which would read back as another list or as none.
  const QVariant stored = StandardDefaults::value(key);
  if (stored.typeId() != QMetaType::QString) {
    return std::nullopt;
  }
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) {
    return std::nullopt;
  }
  QStringList list;
  for (const QJsonValue &item : document.array()) {
    if (!item.isString()) {
      // One item of another type voids the whole list: ["a", 1] reads as none, not as ["a"].
      return std::nullopt;
    }
    list << item.toString();
  }
  return list;
}

void Notifier::storeList(const QString &key, const QStringList &list) {
  StandardDefaults::setValue(
      key, QString::fromUtf8(
               QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact)));
}

// ---- start and stop --------------------------------------------------------

void Notifier::start(AppModel &app) {
  app_ = &app;
  // Runs once for each set of user defaults: the marker, once written, keeps later starts from
  // clearing notifications.
  if (StandardDefaults::value(QLatin1String(markerKey)).toBool() != true) {
    notifications_.removeAll();
    StandardDefaults::setValue(QLatin1String(markerKey), true);
  }
  if (!everyMinute_) {
    timer_.cancel();
  } else {
    // Sleeps before it triggers, so start() runs no pass itself and the first timed one comes
    // after 60 s. A cancelled sleep ends the loop.
    timer_ = TaskHandle::start([this](CancelToken cancel) -> QCoro::Task<> {
      for (;;) {
        // An awaitable, not a task: awaited where it is made.
        if (!co_await clock_.sleep(passInterval, cancel)) {
          co_return;
        }
        trigger();
      }
    });
  }
  // start() may be called again, with another app too: the timer is replaced, but a second
  // connection would trigger twice for each activation.
  if (!std::exchange(started_, true)) {
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
      connect(gui, &QGuiApplication::applicationStateChanged, this,
              [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive) {
                  trigger();
                }
              });
    }
  }
}

void Notifier::trigger() {
  // Tested before pass_ is assigned, since a new handle would take the place of the one whose pass
  // still runs.
  if (polling_) {
    return;
  }
  pass_ = TaskHandle::start([this]() -> QCoro::Task<> {
    auto polling = poll(false);
    co_await polling;
  });
}

void Notifier::stop() {
  // A pass under way is not cut short: it ends as it would have, and its writes still land.
  setWaiting(0);
  // With no looks left, the next pass checks each listed workspace afresh. The baselines and
  // notified keys in the user defaults stay, so replies raised before are not raised again.
  looks_.clear();
  rules_.clear();
  accountsCheckedAt_.reset();
  badge_.setCount(0);
}

QCoro::Task<> Notifier::refresh(QString workspace) {
  // Dropping the rules makes the next check ask for preferences and labels again, and dropping the
  // look makes the workspace due whatever its signature. If a pass is running, poll() returns at
  // once and this call does no checking of its own.
  rules_.remove(workspace);
  looks_.remove(workspace);
  auto polling = poll(true);
  co_await polling;
}

void Notifier::setWaiting(qint64 waiting) {
  if (waiting_ == waiting) {
    return;
  }
  waiting_ = waiting;
  emit waitingChanged();
}

// ---- one pass --------------------------------------------------------------

QCoro::Task<> Notifier::poll(bool quiet) {
  // Lives in the coroutine's frame and turns null when the notifier is destroyed, so it can still
  // be asked when `this` no longer can.
  QPointer self(this);
  if (!app_ || !app_->stored() || polling_) {
    co_return;
  }
  // Set before the first await, so no second pass can slip in while the counts are on their way.
  // Each later exit with the notifier still alive must call end(), or no pass would ever run
  // again.
  polling_ = true;
  // Token and client are held for the whole pass, because the app's session may change or end
  // while a request waits.
  const QString token = app_->stored()->token;
  const std::shared_ptr<APIClient> api = app_->client();
  const AuthAPI auth(*api);
  auto asking = auth.unreadCounts(token, alive_.token());
  const auto counts = co_await asking;
  if (!self) {
    co_return;
  }
  const auto end = [this] { polling_ = false; };
  // A failed request leaves looks, count and badge as they were; the next pass tries again.
  if (!counts) {
    end();
    co_return;
  }

  const QDateTime now = clock_.now();
  for (const UnreadCounts::Workspace &entry : counts->workspaces) {
    const std::optional<QDateTime> latest = PlatformDate::parse(entry.latestAt);
    // Unread count and latest time in one text: 3 unread without a time give "3|". A change in
    // either makes the workspace due.
    const QString signature =
        QString::number(entry.unread) + QLatin1Char('|') + entry.latestAt.value_or(QString());
    const auto look = looks_.constFind(entry.slug);
    const bool looked = look != looks_.constEnd();

    // A first look has nothing to compare with and so never counts as new mail. The iterator is
    // used only before check() is awaited, because check() inserts into the hash.
    if (looked && look->latestAt && latest && *latest > *look->latestAt && app_) {
      if (const auto &session = app_->session();
          session && session->workspace().slug == entry.slug) {
        session->noteNewMail();
      }
    }
    const bool recent = latest && latest->msecsTo(now) < recentMs;
    // Skipped only if all four hold. With the same signature, mail 20 minutes old and a look 4
    // minutes old, the workspace waits; with mail 5 minutes old it is checked again.
    if (looked && look->signature == signature && !recent &&
        look->checkedAt.msecsTo(now) < lookAgainMs) {
      continue;
    }
    auto checking = check(entry.slug, entry.name, signature, latest, token, quiet);
    co_await checking;
    if (!self) {
      co_return;
    }
  }

  QSet<QString> listed;
  for (const UnreadCounts::Workspace &entry : counts->workspaces) {
    listed.insert(entry.slug);
  }
  qint64 waiting = 0;
  // A workspace missing from the answer loses its look, so its threads leave the sum. The others
  // count even if skipped in this pass: looks with 3 and 2 threads give 5.
  for (auto it = looks_.begin(); it != looks_.end();) {
    if (!listed.contains(it.key())) {
      it = looks_.erase(it);
      continue;
    }
    waiting += it->threads.size();
    ++it;
  }
  setWaiting(waiting);
  badge_.setCount(waiting_);

  // Awaited with polling_ still set, so account checks cannot overlap either.
  auto accounts = checkAccounts(quiet, token);
  co_await accounts;
  if (self) {
    end();
  }
}

// ---- one workspace ---------------------------------------------------------

QCoro::Task<std::optional<Notifier::Rules>> Notifier::rules(QString slug, QString token) {
  QPointer self(this);
  const QDateTime now = clock_.now();
  // The entry is copied out with no await in between, so the iterator cannot go stale.
  if (const auto held = rules_.constFind(slug);
      held != rules_.constEnd() && held->at.msecsTo(now) < rulesForMs) {
    co_return *held;
  }
  if (!app_) {
    co_return std::nullopt;
  }
  const std::shared_ptr<APIClient> api = app_->client();
  auto askingPrefs = fetch(api, Requests::notificationPrefs(), slug, token, alive_.token());
  const auto prefs = co_await askingPrefs;
  if (!self) {
    co_return std::nullopt;
  }
  auto askingLabels = fetch(api, Requests::replyLabels(), slug, token, alive_.token());
  const auto labels = co_await askingLabels;
  if (!self) {
    co_return std::nullopt;
  }

  // Looked up only now, because a refresh() or stop() during the awaits may have changed the hash
  // and made an earlier iterator invalid.
  const auto previous = rules_.constFind(slug);
  const bool hadRules = previous != rules_.constEnd();
  Rules made;
  // Three sources in order: the fresh answer, the rules held before, the four built-in labels. An
  // answer without positive labels counts as an answer and leaves the set empty, and check() then
  // asks for no threads.
  if (labels) {
    for (const ReplyLabel &label : labels->items) {
      if (label.sentiment == QLatin1String("positive")) {
        made.positive.insert(label.key);
      }
    }
  } else if (hadRules) {
    made.positive = previous->positive;
  } else {
    for (const ThreadLabel *label : {&ThreadLabel::interested, &ThreadLabel::meetingBooked,
                                     &ThreadLabel::meetingCompleted, &ThreadLabel::won}) {
      made.positive.insert(label->rawValue);
    }
  }
  made.prefs = prefs ? *prefs : hadRules ? previous->prefs : NotificationPrefs::standard();
  // Stamped even when a request failed, so the fallback values also hold for 600 s and a failing
  // server is not asked on each pass.
  made.at = clock_.now();
  rules_.insert(slug, made);
  co_return made;
}

QCoro::Task<> Notifier::check(QString slug, QString name, QString signature,
                              std::optional<QDateTime> latest, QString token, bool quiet) {
  QPointer self(this);
  auto ruling = rules(slug, token);
  const std::optional<Rules> rules = co_await ruling;
  if (!self || !rules || !app_) {
    co_return;
  }

  // Stays empty when the preference is not instant or no label is positive. The rest then runs as
  // if nothing waited: earlier reply notifications are withdrawn and the workspace adds nothing to
  // the count.
  QList<InboxThread> threads;
  if (rules->prefs.positiveReplies == instant && !rules->positive.isEmpty()) {
    QStringList labels(rules->positive.cbegin(), rules->positive.cend());
    // A set has no fixed order; sorting makes the requests go out in the same order on each pass.
    std::sort(labels.begin(), labels.end());
    const std::shared_ptr<APIClient> api = app_->client();
    for (const QString &label : labels) {
      auto asking = fetch(api, Requests::waitingReplies(label, waitingDays, waitingLimit), slug,
                          token, alive_.token());
      const auto page = co_await asking;
      // One failed label gives up the whole check. A partial list would make the other threads
      // look gone and withdraw their notifications.
      if (!self || !page) {
        co_return; // this workspace stays as it was
      }
      threads << page->items;
    }
  }

  if (!quiet) {
    checkPositiveReplies(threads, slug, name);
  }
  QSet<QString> now;
  // A thread returned for two labels is counted once here.
  for (const InboxThread &thread : std::as_const(threads)) {
    now.insert(thread.id);
  }
  const auto old = looks_.constFind(slug);
  if (old != looks_.constEnd()) {
    // A thread seen last time but not waiting now has been dealt with or has changed label, so its
    // notification goes. This must come before the insert below, which overwrites the old look.
    for (const QString &id : old->threads) {
      if (!now.contains(id)) {
        notifications_.remove(QStringLiteral("reply-") + id);
      }
    }
  }
  looks_.insert(slug, Look{signature, latest, clock_.now(), now});
}

void Notifier::checkPositiveReplies(const QList<InboxThread> &threads, const QString &slug,
                                    const QString &name) {
  // Without a stored baseline the current time becomes it and nothing is raised, so replies from
  // before the first look stay silent.
  const QVariant since = StandardDefaults::value(key(sinceKey, slug));
  if (since.typeId() != QMetaType::QDateTime) {
    StandardDefaults::setValue(key(sinceKey, slug), clock_.now());
    return;
  }
  const QDateTime baseline = since.toDateTime();
  QStringList notified = storedList(key(notifiedKey, slug)).value_or(QStringList());

  QList<const InboxThread *> fresh;
  QStringList freshKeys;
  for (const InboxThread &thread : threads) {
    // The last inbound time comes first, then the last message, and the creation time only if both
    // are missing. In that last case the key below ends after the bar.
    const std::optional<QString> activity =
        thread.lastInboundAt ? thread.lastInboundAt : thread.lastMessageAt;
    const std::optional<QDateTime> at =
        activity ? PlatformDate::parse(activity) : PlatformDate::parse(thread.createdAt);
    if (!at || *at <= baseline) {
      continue;
    }
    // The time is part of the key, so a thread notified for one reply is raised again for a later
    // one, while the same reply seen in the next pass is not.
    const QString threadKey = thread.id + QLatin1Char('|') + activity.value_or(QString());
    if (notified.contains(threadKey) || freshKeys.contains(threadKey)) {
      continue;
    }
    fresh << &thread;
    freshKeys << threadKey;
  }
  if (fresh.isEmpty()) {
    return;
  }

  // Up to three replies get a notification each; four or more share one that opens the inbox.
  if (fresh.size() <= 3) {
    for (const InboxThread *thread : std::as_const(fresh)) {
      DesktopNotifications::Notification reply;
      // The same identifier that check() uses to withdraw it, so the two must change together.
      reply.identifier = QStringLiteral("reply-") + thread->id;
      reply.title = thread->displayName();
      reply.subtitle =
          thread->label ? thread->label->text() + QStringLiteral(" \u00b7 ") + name : name;
      reply.body = thread->snippet && !thread->snippet->isEmpty() ? *thread->snippet
                                                                  : QStringLiteral("New reply");
      reply.userInfo = {{QStringLiteral("workspace"), slug},
                        {QStringLiteral("thread"), thread->id}};
      notifications_.add(reply);
    }
  } else {
    DesktopNotifications::Notification summary;
    // The seconds set this summary apart from earlier ones. check() withdraws only "reply-"
    // identifiers, so it leaves summaries alone.
    summary.identifier = QStringLiteral("replies-") + slug + QLatin1Char('-') +
                         QString::number(clock_.now().toSecsSinceEpoch());
    summary.title = name;
    summary.body = QString::number(fresh.size()) + QStringLiteral(" new positive replies");
    summary.userInfo = {{QStringLiteral("workspace"), slug},
                        {QStringLiteral("page"), QStringLiteral("inbox")}};
    notifications_.add(summary);
  }

  notified << freshKeys;
  // The newest keys stand at the end, so the cut takes the oldest: 498 stored and 4 new make 502,
  // and the first 2 go.
  if (notified.size() > notifiedLimit) {
    notified = notified.mid(notified.size() - notifiedLimit);
  }
  storeList(key(notifiedKey, slug), notified);
}

// ---- accounts --------------------------------------------------------------

QCoro::Task<> Notifier::checkAccounts(bool quiet, QString token) {
  QPointer self(this);
  const QDateTime now = clock_.now();
  if (accountsCheckedAt_ && accountsCheckedAt_->msecsTo(now) < accountsEveryMs) {
    co_return;
  }
  if (!app_ || !app_->stored()) {
    co_return;
  }
  // Set before the requests, so a failed check also waits 300 s before the next.
  accountsCheckedAt_ = now;
  // A copy, because the stored session may be replaced while the loop awaits.
  const QList<WorkspaceSummary> workspaces = app_->stored()->workspaces;
  for (const WorkspaceSummary &workspace : workspaces) {
    if (!workspace.role.atLeast(Role::admin)) {
      continue;
    }
    auto ruling = rules(workspace.slug, token);
    const std::optional<Rules> rules = co_await ruling;
    if (!self || !app_) {
      co_return;
    }
    if (!rules || rules->prefs.accountErrors != instant) {
      continue;
    }
    const std::shared_ptr<APIClient> api = app_->client();
    const CancelToken cancel = alive_.token();
    // The function sends each request it is given with this workspace's slug. Its captures are
    // copies, so they hold while the listing is suspended.
    auto listing = Requests::allMailboxes(
        false,
        [api, slug = workspace.slug, token, cancel](APIRequest<MailboxPage> request) {
          return fetch(api, std::move(request), slug, token, cancel);
        },
        cancel);
    const auto mailboxes = co_await listing;
    if (!self) {
      co_return;
    }
    if (!mailboxes) {
      continue; // its stored list stays
    }
    // These point into `mailboxes`, which must stay unchanged until the notification is built.
    QList<const Mailbox *> failing;
    QStringList ids;
    for (const Mailbox &mailbox : mailboxes->items) {
      if (mailbox.health == QStringLiteral("error") && mailbox.role != QLatin1String("pool")) {
        failing << &mailbox;
        ids << mailbox.id;
      }
    }
    const QString failedKey = key(failedAccountsKey, workspace.slug);
    // Read before it is overwritten. The new list is stored on quiet passes too, so failures found
    // there count as known later. An account that recovers drops out and is raised again if it
    // fails anew.
    const std::optional<QStringList> prior = storedList(failedKey);
    storeList(failedKey, ids);
    // No earlier list means a first look, which only sets the baseline; an empty list is a real
    // answer, and accounts failing after it are raised.
    if (!prior || quiet) {
      continue;
    }
    QList<const Mailbox *> fresh;
    for (const Mailbox *mailbox : std::as_const(failing)) {
      if (!prior->contains(mailbox->id)) {
        fresh << mailbox;
      }
    }
    if (fresh.isEmpty()) {
      continue;
    }
    DesktopNotifications::Notification accounts;
    accounts.identifier = QStringLiteral("accounts-") + workspace.slug + QLatin1Char('-') +
                          QString::number(clock_.now().toSecsSinceEpoch());
    accounts.title =
        fresh.size() == 1
            ? fresh.constFirst()->address + QStringLiteral(" can\u2019t send")
            : QString::number(fresh.size()) + QStringLiteral(" email accounts can\u2019t send");
    accounts.subtitle = workspace.name;
    accounts.body = QStringLiteral("Open Accounts to reconnect.");
    accounts.userInfo = {{QStringLiteral("workspace"), workspace.slug},
                         {QStringLiteral("page"), QStringLiteral("accounts")}};
    notifications_.add(accounts);
  }
}

} // namespace vto
