#pragma once

#include "core/PageStore.h"

#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "models/analytics/AnalyticsOverview.h"
#include "models/analytics/RangePreset.h"
#include "overlays/widgets/MetricsChart.h"
#include "overlays/widgets/Series.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <QCoroTask>

#include <functional>
#include <vector>

namespace vto {

class Clock;
class WorkspaceSession;

// The dashboard's model, one per workspace session: the preset range, the chart's series and
// the workspace's overview for that range. A new preset reloads at once, each reload a task of
// its own; the overview's generation keeps the newest answer. Main thread only.
class DashboardStore final : public QObject, public PageStore {
  Q_OBJECT

public:
  explicit DashboardStore(Clock &clock, QObject *parent = nullptr);
  ~DashboardStore() override;

  // The one the session holds; none in a session made without it.
  static DashboardStore *of(const WorkspaceSession &session);

  WorkspaceSession *session() const;
  // The owning session; set once by the session's maker after construction.
  void setSession(WorkspaceSession *session);

  // Never counts as empty: a range with nothing sent still draws its zeros.
  Resource<AnalyticsOverview> &overview() const { return *overview_; }

  RangePreset preset() const { return preset_; }
  // A different preset reloads; the one held changes nothing.
  void setPreset(RangePreset preset);
  const QSet<Series> &series() const { return series_; }
  void setSeries(const QSet<Series> &series);
  // The first load has been started: by `loadOnce`, or by a viewer that binds a load of its
  // own to its showing and clears the mark again when it goes before the load ends.
  bool loaded() const { return loaded_; }
  void setLoaded(bool loaded) { loaded_ = loaded; }

  // Whether the held figures track opens and clicks: off while no figures are held.
  MetricsChart::Tracking tracking() const;

  // Loads the overview of the preset ending today in the user's time zone. Without the
  // session: nothing.
  QCoro::Task<> load(CancelToken cancel = {});
  // The first showing's load, as the store's own work: started once and never cancelled by a
  // viewer that leaves, so every viewer that waits on it finds the answer.
  void loadOnce();
  // Runs `work` as the store's own: it is cancelled when the store goes.
  void run(std::function<QCoro::Task<>(CancelToken)> work);

  bool hasData() const override;
  void refresh() override;

signals:
  void sessionChanged();
  void presetChanged();
  void seriesChanged();

private:
  void startReload();

  Clock &clock_;
  QPointer<WorkspaceSession> session_;
  Resource<AnalyticsOverview> *const overview_;
  RangePreset preset_ = RangePreset::standard();
  QSet<Series> series_;
  bool loaded_ = false;
  std::vector<TaskHandle> work_;
};

} // namespace vto
