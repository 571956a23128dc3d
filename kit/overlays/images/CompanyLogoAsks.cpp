/*
 * Turns a run of row changes into rounds of logo requests. Each restart() replaces the pending
 * wait, so askNow() follows once 120 ms pass without another; it reads the hosts at that moment
 * and asks for them in one cancellable task. Each picture that arrives calls the landed callback.
 */
#include "overlays/images/CompanyLogoAsks.h"

#include "overlays/images/CompanyLogoSource.h"

#include <QImage>

#include <vector>

namespace vto {

CompanyLogoAsks::CompanyLogoAsks(Clock &clock, std::function<QSet<QString>()> hosts,
                                 std::function<void()> landed)
    : clock_(clock), hosts_(std::move(hosts)), landed_(std::move(landed)) {}

void CompanyLogoAsks::setSource(CompanyLogoSource *source) {
  source_ = source;
  owner_ = source != nullptr ? source->logoOwner() : nullptr;
}

CompanyLogoSource *CompanyLogoAsks::source() const {
  return owner_ ? source_ : nullptr;
}

void CompanyLogoAsks::restart() {
  if (source() == nullptr) {
    return;
  }
  wait_ = TaskHandle::start([this](CancelToken cancel) -> QCoro::Task<> {
    if (!co_await clock_.sleep(askAfter, cancel)) {
      co_return; // restarted or stopped; `this` may be gone
    }
    askNow();
  });
}

void CompanyLogoAsks::askNow() {
  CompanyLogoSource *source = this->source();
  if (source == nullptr) {
    return;
  }
  const QSet<QString> hosts = hosts_();
  // A running round for the same hosts is left alone; once it has ended, the same set may be asked
  // again.
  if (hosts == asked_ && asks_.isRunning()) {
    return;
  }
  asked_ = hosts;
  if (hosts.isEmpty()) {
    asks_.cancel();
    return;
  }
  asks_ = TaskHandle::start([this, source, hosts](CancelToken cancel) -> QCoro::Task<> {
    // All requests are started before the first is awaited, so they overlap. They are awaited in
    // order, so a quick answer is reported only after those ahead of it.
    std::vector<QCoro::Task<QImage>> asks;
    asks.reserve(size_t(hosts.size()));
    for (const QString &host : hosts) {
      asks.push_back(source->logo(host, cancel));
    }
    for (QCoro::Task<QImage> &ask : asks) {
      const QImage logo = co_await ask;
      if (cancel.isCancelled()) {
        co_return; // a new round, or the table went
      }
      if (!logo.isNull() && landed_) {
        landed_();
      }
    }
  });
}

void CompanyLogoAsks::stop() {
  wait_.cancel();
  asks_.cancel();
  asked_.clear();
}

} // namespace vto
