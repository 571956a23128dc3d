#pragma once

#include "core/PageStore.h"

#include "api/APIError.h"
#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "models/analytics/RangePreset.h"
#include "overlays/widgets/Series.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>

namespace vto {

class AppModel;
class Clock;
class WorkspaceSession;
struct AnalyticsSummary;

// The analytics page's model, one per workspace session: the chosen range (a preset or two
// dates of the user's own), at most one campaign, one mailbox and one tag as filters, the
// chart's series, the open table and day view, and the one summary the service computes for
// the range and the filters. A change of the range or of a filter reloads the summary at once,
// each reload a task of its own; the summary's generation keeps the newest answer. It also
// saves the open table as a comma-separated file. Main thread only.
class AnalyticsStore final : public QObject, public PageStore {
  Q_OBJECT

public:
  enum class Tab { campaigns, accounts };
  enum class DayView { chart, table };

  // Asks where to save a file, proposing `fileName`; nothing when the user cancels.
  using SavePanel = std::function<QCoro::Task<std::optional<QString>>(QString fileName)>;

  // The custom dates start at the last four weeks of `clock`'s today in the user's zone.
  explicit AnalyticsStore(Clock &clock, QObject *parent = nullptr);
  ~AnalyticsStore() override;

  // The one the session holds; none in a session made without it.
  static AnalyticsStore *of(const WorkspaceSession &session);

  WorkspaceSession *session() const;
  // The owning session; set once by the session's maker after construction.
  void setSession(WorkspaceSession *session);

  // Never counts as empty: a range with nothing sent still draws its zeros.
  Resource<AnalyticsSummary> &summary() const { return *summary_; }

  // Observed fields. The range and the filters reload when they change (a preset also
  // while the custom range is on, even the stored one); the others never reload.
  RangePreset preset() const { return preset_; }
  void setPreset(RangePreset preset);
  // The clock the ranges are measured by; the page's date fields take no day after its today.
  const Clock &clock() const { return clock_; }
  bool custom() const { return custom_; }
  void setCustom(bool custom);
  QDate from() const { return from_; }
  void setFrom(QDate from);
  QDate to() const { return to_; }
  void setTo(QDate to);
  const std::optional<QString> &campaign() const { return campaign_; }
  void setCampaign(const std::optional<QString> &campaign);
  const std::optional<QString> &mailbox() const { return mailbox_; }
  void setMailbox(const std::optional<QString> &mailbox);
  const std::optional<QString> &tag() const { return tag_; }
  void setTag(const std::optional<QString> &tag);
  const QSet<Series> &series() const { return series_; }
  void setSeries(const QSet<Series> &series);
  Tab tab() const { return tab_; }
  void setTab(Tab tab);
  DayView dayView() const { return dayView_; }
  void setDayView(DayView view);
  // An export waits for its file dialog or writes.
  bool exporting() const { return exporting_; }
  // The first load has been started by `loadOnce` and not cancelled.
  bool loaded() const { return loaded_; }

  // The first and last day a load sends: the custom dates in order, or the preset ending
  // today in the user's time zone.
  RangePreset::Range dayRange() const;
  // A campaign, a mailbox or a tag is chosen.
  bool hasFilter() const;

  // Loads the summary for the range as it stands now and the filters as they stand when the
  // request goes. Without the session: nothing.
  QCoro::Task<> load(CancelToken cancel = {});
  // The first showing's load, once: it runs in the page's own task, and when that task is
  // cancelled before the answer (the page was left) the next showing loads again. A load
  // already running holds what is chosen now (a change made just before the showing started
  // it), so then nothing more is sent.
  QCoro::Task<> loadOnce(CancelToken cancel = {});
  // Saves the open table of the held summary where the user says, with the outcome in
  // `model`'s toasts. Returns at once while another export waits for its dialog.
  QCoro::Task<> exportCSV(AppModel *model, CancelToken cancel = {});
  // The same, as work of the store's own.
  void startExport(AppModel *model);

  // Runs `work` as the store's own: it is cancelled when the store goes.
  void run(std::function<QCoro::Task<>(CancelToken)> work);

  // Where exports ask for their file; a save dialog unless replaced.
  void setSavePanel(SavePanel panel) { savePanel_ = std::move(panel); }

  // The whole file of each layout, header first, every line ended by "\n".
  static QString campaignsCSV(const AnalyticsSummary &summary);
  static QString accountsCSV(const AnalyticsSummary &summary);
  // "campaigns-" or "accounts-", the summary's `from`, "-to-", its `to` and ".csv", with no
  // path separator and at most 255 bytes long.
  static QString csvFileName(Tab tab, const AnalyticsSummary &summary);

  // "campaigns" / "accounts", "chart" / "table".
  static QString rawValue(Tab tab);
  static QString rawValue(DayView view);

  bool hasData() const override;
  void refresh() override;

signals:
  void sessionChanged();
  void presetChanged();
  void customChanged();
  void fromChanged();
  void toChanged();
  void campaignChanged();
  void mailboxChanged();
  void tagChanged();
  void seriesChanged();
  void tabChanged();
  void dayViewChanged();
  void exportingChanged();

private:
  void startReload();
  void setExporting(bool exporting);

  Clock &clock_;
  QPointer<WorkspaceSession> session_;
  Resource<AnalyticsSummary> *const summary_;
  RangePreset preset_ = RangePreset::standard();
  bool custom_ = false;
  QDate from_;
  QDate to_;
  std::optional<QString> campaign_;
  std::optional<QString> mailbox_;
  std::optional<QString> tag_;
  QSet<Series> series_;
  Tab tab_ = Tab::campaigns;
  DayView dayView_ = DayView::chart;
  bool exporting_ = false;
  bool loaded_ = false;

  SavePanel savePanel_;
  std::vector<TaskHandle> work_;
};

} // namespace vto
