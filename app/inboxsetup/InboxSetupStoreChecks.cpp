/*
 * Fetches the checks of a domain within a run and caches them under the pair of run id and domain.
 * loadChecks records a good answer as result, time and cleared error flag in three hashes, which
 * the readers look up. The setters signal only when a hash really differs, so loadChecks edits a
 * copy and hands it over whole. Keys with a request out sit in checking_, which keeps a second
 * request for the same key from starting.
 */
#include "inboxsetup/InboxSetupStore.h"

#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "models/inboxsetup/RequestsInboxSetup.h"

#include <algorithm>

namespace vto {

namespace {

using namespace std::chrono_literals;

// An unforced check of a key is refused this long after its last good answer.
constexpr qint64 setupChecksFreshMs = 30000;
// At this many keys the next good answer empties the cache first.
constexpr qsizetype setupChecksKept = 100;

} // namespace

// Empty means no result is held, not that a check failed. A failure leaves an earlier result in
// place, so this can return one while checkFailed is true.
std::optional<DomainChecks> InboxSetupStore::checkResult(const QString &runId,
                                                         const QString &domain) const {
  const auto held = checks_.constFind({runId, domain});
  return held != checks_.cend() ? std::optional<DomainChecks>(*held) : std::nullopt;
}

bool InboxSetupStore::checkFailed(const QString &runId, const QString &domain) const {
  return checksError_.value({runId, domain}, false);
}

std::optional<QDateTime> InboxSetupStore::checkedAt(const QString &runId,
                                                    const QString &domain) const {
  const auto held = checksAt_.constFind({runId, domain});
  return held != checksAt_.cend() ? std::optional<QDateTime>(*held) : std::nullopt;
}

void InboxSetupStore::setChecks(QHash<SetupCheckKey, DomainChecks> checks) {
  if (checks_ != checks) {
    checks_ = std::move(checks);
    emit checksChanged();
  }
}

void InboxSetupStore::setChecksAt(QHash<SetupCheckKey, QDateTime> at) {
  if (checksAt_ != at) {
    checksAt_ = std::move(at);
    emit checksAtChanged();
  }
}

void InboxSetupStore::setChecksError(QHash<SetupCheckKey, bool> errors) {
  if (checksError_ != errors) {
    checksError_ = std::move(errors);
    emit checksErrorChanged();
  }
}

void InboxSetupStore::clearChecks() {
  setChecks({});
  setChecksAt({});
  setChecksError({});
}

QCoro::Task<> InboxSetupStore::loadChecks(QString runId, QString domain, bool force,
                                          CancelToken cancel) {
  WorkspaceSession *session = liveSession();
  if (session == nullptr) {
    co_return;
  }
  const SetupCheckKey key{runId, domain};
  if (!force) {
    // Only a good answer counts: after a failure an unforced check goes ahead at once unless
    // the answer before it is still fresh. A time in the future counts as fresh too.
    if (const auto at = checksAt_.constFind(key);
        at != checksAt_.cend() && at->msecsTo(session->clock().now()) < setupChecksFreshMs) {
      // After an answer at 0 ms, an unforced call at 29999 ms stops here and one at 30000 ms goes
      // on.
      co_return;
    }
  }
  // Applies to forced checks too: force skips the age test, not this one.
  if (checking_.contains(key)) {
    co_return;
  }
  checking_.insert(key);
  QPointer<InboxSetupStore> self(this);
  QPointer<WorkspaceSession> asking(session);
  auto sending = session->send(Requests::setupChecks(runId, domain), std::move(cancel));
  auto answer = co_await sending;
  if (!self) {
    co_return;
  }
  if (answer) {
    // Tested before the insert, even if the key is already held: with 100 results the cache is
    // emptied and this answer becomes the only one.
    if (self->checks_.size() >= setupChecksKept) {
      self->clearChecks();
    }
    QHash<SetupCheckKey, DomainChecks> checks = self->checks_;
    checks.insert(key, std::move(*answer));
    self->setChecks(std::move(checks));
    QHash<SetupCheckKey, QDateTime> at = self->checksAt_;
    // Timed at the answer, not the request, so a slow reply doesn't use up its own freshness.
    at.insert(key, asking ? asking->clock().now() : QDateTime::currentDateTimeUtc());
    self->setChecksAt(std::move(at));
    QHash<SetupCheckKey, bool> errors = self->checksError_;
    errors.insert(key, false);
    self->setChecksError(std::move(errors));
  } else if (!answer.error().isCancelled()) {
    // Result and time stay as they were; a cancelled request doesn't even set the flag.
    QHash<SetupCheckKey, bool> errors = self->checksError_;
    errors.insert(key, true);
    self->setChecksError(std::move(errors));
  }
  // Reached after success, failure and cancellation alike; a key left behind would block its later
  // checks.
  self->checking_.remove(key);
}

} // namespace vto
