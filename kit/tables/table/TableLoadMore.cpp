#include "tables/table/TableLoadMore.h"

#include "overlays/widgets/ListEnd.h"
#include "tables/table/TileCell.h"

#include <algorithm>

namespace vto {

namespace {

using namespace std::chrono_literals;

// How long a first page and an arrived page rise, and how many of their rows take part.
constexpr Clock::Duration riseWindow = 700ms;
constexpr int risingRows = 16;
// How long the end zone keeps a failed page from being asked for again.
constexpr Clock::Duration retryAfter = 1500ms;

Clock::Duration duration(ListEnd::Seconds seconds) {
  return std::chrono::round<Clock::Duration>(seconds);
}

} // namespace

TableLoadMore::TableLoadMore(Clock &clock, Host host, bool settled)
    : clock_(clock), host_(std::move(host)), settled_(settled), cometSince_(clock.uptime()) {}

qsizetype TableLoadMore::shownCount(qsizetype total) const {
  return loaderFrom_ ? std::min(*loaderFrom_, total) : total;
}

std::optional<int> TableLoadMore::riseOrder(qsizetype index) const {
  if (!settled_ && index >= 0 && index < risingRows) {
    return int(index);
  }
  if (arrivedFrom_ && index >= *arrivedFrom_ && index < *arrivedFrom_ + risingRows) {
    return int(index - *arrivedFrom_);
  }
  return std::nullopt;
}

void TableLoadMore::loadMore(bool scrolled) {
  if (host_.loadingMore() || loaderFrom_) {
    return;
  }
  if (scrolled) {
    startComet();
  }
  if (host_.canLoadMore()) {
    host_.requestMore(scrolled);
  }
}

void TableLoadMore::startComet() {
  cometX_ = host_.offset();
  cometSince_ = clock_.uptime();
  loaderFrom_ = host_.rowCount().value_or(0);
  cometLeaving_ = false;
  notify();
}

void TableLoadMore::loadingMoreChanged(bool loadingMore) {
  if (loadingMore || !loaderFrom_) {
    return;
  }
  if (*loaderFrom_ >= host_.rowCount().value_or(0)) {
    // No row came (the end of the data, or a failed fetch): the loader goes at once.
    loaderFrom_.reset();
    retryHeld_ = true;
    failedAt_ = clock_.uptime();
    notify();
    return;
  }
  std::erase_if(holds_, [](const TaskHandle &task) { return !task.isRunning(); });
  holds_.push_back(TaskHandle::start([this](CancelToken cancel) -> QCoro::Task<> {
    if (!co_await ListEnd::afterHold(clock_, cometSince_, cancel)) {
      co_return; // the table is gone
    }
    leave();
  }));
}

void TableLoadMore::leave() {
  // A hold that ends after its loader already went has nothing left to fade.
  if (!loaderFrom_ || cometLeaving_) {
    return;
  }
  cometLeaving_ = true;
  notify();
  const qsizetype from = *loaderFrom_;
  fade_ = TaskHandle::start([this, from](CancelToken cancel) -> QCoro::Task<> {
    if (!co_await clock_.sleep(duration(ListEnd::fade), cancel)) {
      co_return;
    }
    arrive(from);
  });
}

void TableLoadMore::arrive(qsizetype from) {
  arrivedFrom_ = from;
  loaderFrom_.reset();
  cometLeaving_ = false;
  notify();
  arrival_ = TaskHandle::start([this](CancelToken cancel) -> QCoro::Task<> {
    if (!co_await clock_.sleep(riseWindow, cancel)) {
      co_return; // another page arrived meanwhile, or the table is gone
    }
    arrivedFrom_.reset();
    notify();
  });
}

void TableLoadMore::firstRowChanged(const std::optional<QString> &key) {
  if (key == firstRow_) {
    return;
  }
  firstRow_ = key;
  if (settle_.isRunning()) {
    // The rows changed under a first appearance: it is over at once.
    settle_.cancel();
    settled_ = true;
    notify();
  }
  if (!key || settled_) {
    return;
  }
  settle_ = TaskHandle::start([this](CancelToken cancel) -> QCoro::Task<> {
    if (!co_await clock_.sleep(riseWindow, cancel)) {
      co_return;
    }
    settled_ = true;
    notify();
  });
}

void TableLoadMore::followOffset(double offset) {
  if (loaderFrom_ && cometX_ != offset) {
    cometX_ = offset;
    notify();
  }
}

void TableLoadMore::tileMoved(const TileMove &move) {
  const std::optional<qsizetype> rows = host_.rowCount();
  if (!host_.canLoadMore() || loaderFrom_ || !rows || *rows == 0) {
    return;
  }
  if (!move.atEnd()) {
    retryHeld_ = false;
    return;
  }
  if (retryHeld_) {
    if (clock_.uptime() - failedAt_ < retryAfter) {
      return;
    }
    retryHeld_ = false;
  }
  if (host_.loadingMore()) {
    startComet(); // the screen already fetches: show the loader, ask nothing
  } else {
    loadMore(true);
  }
}

} // namespace vto
