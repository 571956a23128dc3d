/*
 * Holds the dashboard's state for one workspace session: the chosen range, the chart's series and
 * the loaded overview. A changed preset, the first show and a refresh all go through startReload,
 * which runs load as a tracked task; load turns the preset into dates and sends the request
 * through the session. Views follow the signals and read the state back.
 */
#include "insights/DashboardStore.h"

#include "core/WorkspaceSession.h"

#include "api/Clock.h"
#include "api/Format.h"
#include "api/PlatformDate.h"
#include "models/analytics/AnalyticsOverview.h"
#include "models/analytics/RequestsAnalytics.h"

namespace vto {

namespace {

const PageStore::Registration
    dashboardPageRegistration(Page::dashboard,
                              [](WorkspaceSession &session) -> std::unique_ptr<PageStore> {
                                auto store = std::make_unique<DashboardStore>(session.clock());
                                // Set before the store is handed over, since load returns without
                                // a request while there is no session.
                                store->setSession(&session);
                                return store;
                              });

} // namespace

DashboardStore::DashboardStore(Clock &clock, QObject *parent)
    : QObject(parent), clock_(clock), overview_(new Resource<AnalyticsOverview>(
                                          [](const AnalyticsOverview &) { return false; }, this)),
      series_{Series::sent, Series::opens, Series::replies, Series::clicks} {}

DashboardStore::~DashboardStore() = default;

// Null when the session holds no store for this page or one of another type.
DashboardStore *DashboardStore::of(const WorkspaceSession &session) {
  return dynamic_cast<DashboardStore *>(session.store(Page::dashboard));
}

WorkspaceSession *DashboardStore::session() const {
  return session_;
}

void DashboardStore::setSession(WorkspaceSession *session) {
  if (session_ != session) {
    session_ = session;
    emit sessionChanged();
  }
}

// The new value is stored before the signal and the reload, as both read it. Choosing the same
// preset again sends nothing.
void DashboardStore::setPreset(RangePreset preset) {
  if (preset_ == preset) {
    return;
  }
  preset_ = preset;
  emit presetChanged();
  startReload();
}

// An equal set emits nothing, so a view that writes back the set it was just given cannot start a
// loop.
void DashboardStore::setSeries(const QSet<Series> &series) {
  if (series_ != series) {
    series_ = series;
    emit seriesChanged();
  }
}

MetricsChart::Tracking DashboardStore::tracking() const {
  const AnalyticsOverview *held = overview_->value();
  if (held == nullptr || !held->combined.metrics) {
    return {false, false};
  }
  return {held->combined.metrics->opens.has_value(), held->combined.metrics->clicks.has_value()};
}

QCoro::Task<> DashboardStore::load(CancelToken cancel) {
  if (session_.isNull()) {
    co_return;
  }
  // The session may go away while the request is under way, so the callbacks hold a guarded copy
  // and test it first.
  QPointer<WorkspaceSession> session = session_;
  const QString today = PlatformDate::day(clock_.now(), Format::environment().timeZone);
  const RangePreset::Range range = preset_.resolve(today);
  auto loading = overview_->load(
      [session, range, cancel]() -> QCoro::Task<std::expected<AnalyticsOverview, APIError>> {
        if (!session) {
          co_return std::unexpected(APIError::cancelled());
        }
        co_return co_await session->send(Requests::overview(range.from, range.to), cancel);
      },
      [session](const APIError &error) {
        if (session) {
          session->reportAPIError(error);
        }
      });
  co_await loading;
}

void DashboardStore::loadOnce() {
  if (loaded_) {
    return;
  }
  // Set before the result is known: a failed first load is not repeated by the next show, only by
  // a retry, a refresh or a new preset.
  loaded_ = true;
  startReload();
}

void DashboardStore::startReload() {
  run([this](CancelToken cancel) { return load(std::move(cancel)); });
}

void DashboardStore::run(std::function<QCoro::Task<>(CancelToken)> work) {
  // Drops finished tasks so the list does not grow with each reload; those still running stay
  // beside the new one.
  std::erase_if(work_, [](const TaskHandle &handle) { return !handle.isRunning(); });
  work_.push_back(TaskHandle::start(std::move(work)));
}

bool DashboardStore::hasData() const {
  return !overview_->isLoading();
}

void DashboardStore::refresh() {
  if (session_) {
    startReload();
  }
}

} // namespace vto
