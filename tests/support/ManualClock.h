#pragma once

#include "api/Clock.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <algorithm>
#include <vector>

namespace vto::test {

// A clock that moves only when the test moves it. Waits that come due are
// ended in deadline order, and the tasks they resume run before `advance`
// returns. Destroying the clock ends every wait still pending with false.
class ManualClock final : public Clock {
public:
  ManualClock() = default;
  ~ManualClock() override {
    for (auto &pending : pending_) {
      if (auto wait = pending.wait.lock()) {
        finish(wait, false);
      }
    }
    pending_.clear();
    QCoreApplication::processEvents();
  }

  Duration uptime() const override { return time_; }
  QDateTime now() const override {
    return start_.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(time_).count());
  }

  void setNow(const QDateTime &wall) {
    start_ = wall.addMSecs(-std::chrono::duration_cast<std::chrono::milliseconds>(time_).count());
  }

  void advance(Duration step) {
    const Duration target = time_ + step;
    for (;;) {
      std::erase_if(pending_, [](const Pending &p) { return p.wait.expired(); });
      auto next =
          std::min_element(pending_.begin(), pending_.end(),
                           [](const Pending &a, const Pending &b) { return a.due < b.due; });
      if (next == pending_.end() || next->due > target) {
        break;
      }
      time_ = std::max(time_, next->due);
      auto wait = next->wait.lock();
      pending_.erase(next);
      if (wait) {
        finish(wait, true);
        QCoreApplication::processEvents();
      }
    }
    time_ = target;
  }

  // Waits that have not come due yet.
  int pendingWaits() {
    std::erase_if(pending_, [](const Pending &p) {
      auto wait = p.wait.lock();
      return !wait || wait->finished;
    });
    return static_cast<int>(pending_.size());
  }

  // Waits not yet ended that come due exactly `after` from now: one sleeper's wait told apart
  // from those of other stores sharing the clock.
  int waitsDueIn(Duration after) {
    const Duration due = time_ + after;
    return int(std::count_if(pending_.begin(), pending_.end(), [due](const Pending &p) {
      auto wait = p.wait.lock();
      return wait && !wait->finished && p.due == due;
    }));
  }

  // Waits begun so far, ended or not: a poller that sleeps again shows here.
  int arms() const { return arms_; }

protected:
  void arm(const std::shared_ptr<Wait> &wait, Duration duration) override {
    pending_.push_back({time_ + duration, wait});
    ++arms_;
  }

private:
  struct Pending {
    Duration due;
    std::weak_ptr<Wait> wait;
  };

  Duration time_{std::chrono::hours(1)};
  QDateTime start_ = QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
  std::vector<Pending> pending_;
  int arms_ = 0;
};

} // namespace vto::test
