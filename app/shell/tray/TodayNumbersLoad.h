#pragma once

#include "api/TaskHandle.h"

#include <QPointer>

namespace vto {

class AppModel;
class DashboardStore;

// The load of today's numbers that the tray's menu and panel run while they show: it starts
// when they open and the current workspace's dashboard has not loaded yet, and one that their
// closing cuts short clears the dashboard's loaded mark, so that the next opening (or the
// dashboard page) loads again. Main thread only.
class TodayNumbersLoad final {
public:
  TodayNumbersLoad() = default;
  ~TodayNumbersLoad();
  TodayNumbersLoad(const TodayNumbersLoad &) = delete;
  TodayNumbersLoad &operator=(const TodayNumbersLoad &) = delete;

  // The viewer opened.
  void begin(AppModel *model);
  // The viewer closed or went.
  void end();

private:
  QPointer<DashboardStore> store_;
  TaskHandle task_;
};

} // namespace vto
