#pragma once

#include "api/Clock.h"
#include "api/TaskHandle.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vto {

struct TileMove;

// The next page at the end of a table: when to ask the screen for it, the loader under the
// last row while it loads, and the rise of the rows that arrive. A page that brings rows keeps
// the loader for at least one beat; its rows wait until the loader has faded, then rise one
// after another. The first page of a table made before its rows came rises the same way.
// All waits run on `clock` and end with this object.
class TableLoadMore {
public:
  struct Host {
    std::function<std::optional<qsizetype>()> rowCount; // none while the rows are absent
    std::function<bool()> loadingMore;                  // the screen fetches a page
    std::function<bool()> canLoadMore;                  // the screen pages at all
    std::function<void(bool scrolled)> requestMore;     // asks the screen for the next page
    std::function<double()> offset;                     // the last horizontal scroll offset
    std::function<void()> changed;                      // shown rows, loader or rise changed
  };

  // `settled`: the rows were there when the table was made, so nothing rises at first.
  TableLoadMore(Clock &clock, Host host, bool settled);

  std::optional<qsizetype> loaderFrom() const { return loaderFrom_; }
  std::optional<qsizetype> arrivedFrom() const { return arrivedFrom_; }
  bool cometLeaving() const { return cometLeaving_; }
  bool settled() const { return settled_; }
  double cometX() const { return cometX_; }
  Clock::Duration cometSince() const { return cometSince_; }

  // The loader shows: it runs and is not fading out.
  bool loaderActive() const { return loaderFrom_.has_value() && !cometLeaving_; }
  // How many of `total` rows show: while the loader runs, only those there when it started.
  qsizetype shownCount(qsizetype total) const;
  // A row's place in the rise of the first page or of a page that just arrived, if any.
  std::optional<int> riseOrder(qsizetype index) const;

  // Asks for the next page unless one is being fetched or the loader runs; the loader starts
  // only when the list was scrolled to get there.
  void loadMore(bool scrolled);
  void startComet();
  // The screen's fetch flag changed.
  void loadingMoreChanged(bool loadingMore);
  // The key of the first row changed (the first page came, the rows were sorted or cleared).
  void firstRowChanged(const std::optional<QString> &key);
  // The horizontal offset changed: a running loader follows it.
  void followOffset(double offset);
  // The tile path's end check after each scroll report. After a page came without rows it
  // asks again only once the list has left the end zone and come back, or after 1.5 s in it.
  void tileMoved(const TileMove &move);

  // While a page has failed and the end zone was not left since.
  bool retryHeld() const { return retryHeld_; }

private:
  void leave();
  void arrive(qsizetype from);
  void notify() {
    if (host_.changed) {
      host_.changed();
    }
  }

  Clock &clock_;
  Host host_;

  std::optional<qsizetype> loaderFrom_;
  std::optional<qsizetype> arrivedFrom_;
  bool cometLeaving_ = false;
  bool settled_ = false;
  double cometX_ = 0;
  Clock::Duration cometSince_{0};

  std::optional<QString> firstRow_;
  bool retryHeld_ = false;
  Clock::Duration failedAt_{0};

  std::vector<TaskHandle> holds_;
  TaskHandle fade_;
  TaskHandle arrival_;
  TaskHandle settle_;
};

} // namespace vto
