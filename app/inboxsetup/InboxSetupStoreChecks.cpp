#include "inboxsetup/InboxSetupStore.h"

#include "inboxsetup/SetupPollWait.h"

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
// The wait of an unforced check after the first failure of a key; it doubles with each
// further failure, up to a minute.
constexpr Clock::Duration setupChecksRetryFirst = 4s;
constexpr Clock::Duration setupChecksRetryLongest = 60s;

} // namespace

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
  checkFailures_.clear();
  checkRetryAt_.clear();
}

QCoro::Task<> InboxSetupStore::loadChecks(QString runId, QString domain, bool force,
                                          CancelToken cancel) {
  WorkspaceSession *session = liveSession();
  if (session == nullptr) {
    co_return;
  }
  const SetupCheckKey key{runId, domain};
  if (!force) {
    // A time in the future counts as fresh too.
    if (const auto at = checksAt_.constFind(key);
        at != checksAt_.cend() && at->msecsTo(session->clock().now()) < setupChecksFreshMs) {
      co_return;
    }
    // Only a good answer moves the time above: without this wait a failing domain would be
    // asked again on every hover of its row.
    if (const auto retry = checkRetryAt_.constFind(key);
        retry != checkRetryAt_.cend() && session->clock().uptime() < *retry) {
      co_return;
    }
  }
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
    if (self->checks_.size() >= setupChecksKept) {
      self->clearChecks();
    }
    QHash<SetupCheckKey, DomainChecks> checks = self->checks_;
    checks.insert(key, std::move(*answer));
    self->setChecks(std::move(checks));
    QHash<SetupCheckKey, QDateTime> at = self->checksAt_;
    at.insert(key, asking ? asking->clock().now() : QDateTime::currentDateTimeUtc());
    self->setChecksAt(std::move(at));
    QHash<SetupCheckKey, bool> errors = self->checksError_;
    errors.insert(key, false);
    self->setChecksError(std::move(errors));
    self->checkFailures_.remove(key);
    self->checkRetryAt_.remove(key);
  } else if (!answer.error().isCancelled()) {
    QHash<SetupCheckKey, bool> errors = self->checksError_;
    errors.insert(key, true);
    self->setChecksError(std::move(errors));
    if (asking) {
      const int failures = ++self->checkFailures_[key];
      // 4 s, 8 s, 16 s, ... up to a minute, and never before a 429's Retry-After.
      Clock::Duration wait = setupChecksRetryFirst;
      for (int i = 1; i < failures && wait < setupChecksRetryLongest; ++i) {
        wait = std::min(wait * 2, setupChecksRetryLongest);
      }
      wait = std::max(wait, setupPollBackOff(Clock::Duration{}, answer.error()));
      self->checkRetryAt_.insert(key, asking->clock().uptime() + wait);
    }
  }
  self->checking_.remove(key);
}

} // namespace vto
