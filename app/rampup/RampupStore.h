#pragma once

#include "core/PageStore.h"
#include "rampup/RampupFilter.h"

#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "models/rampup/RampupItem.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>

namespace vto {

class MailboxPageSource;
class RampupCaches;
class RampupOperations;
class RampupSelection;
class RampupTemplateOperations;
class WorkspaceSession;
struct Mailbox;

// The ramp-up page's store, one per workspace session: a row per mailbox with its roadmap, the
// active and archived roadmap templates, the phase filter, and the totals of the page's strip.
// Its parts, made with it: the table's selection (`selection()`), the caches of each mailbox's
// detail and statistics (`caches()`), the operations on roadmaps, warm-up and many mailboxes
// (`operations()`) and those on templates (`templateOperations()`).
//
// The accounts page's mailbox list comes through the session's store for that page as a
// `MailboxPageSource`; without one that part is left out. Every load and operation first takes
// the session and does nothing once it has gone or ended. Main thread only.
class RampupStore final : public QObject, public PageStore {
  Q_OBJECT

public:
  explicit RampupStore(QObject *parent = nullptr);
  ~RampupStore() override;

  // The one the session holds; none in a session made without it.
  static RampupStore *of(const WorkspaceSession &session);

  // The owning session while it lasts; none once it has gone or ended.
  WorkspaceSession *session() const;
  // Set once by the session's maker after construction.
  void setSession(WorkspaceSession *session);
  // The session is there and its role is at least member: the editing controls show.
  bool isMember() const;
  // The accounts page's mailbox list; none without a session or without that page's store.
  MailboxPageSource *mailboxSource() const;

  // The rows; empty when it holds none.
  Resource<RampupList> &list() const { return *list_; }
  // The active templates with the count of archived ones; never empty.
  Resource<TemplatePage> &templates() const { return *templates_; }
  // The archived templates, loaded when asked for.
  Resource<TemplatePage> &archived() const { return *archived_; }

  const RampupFilter &filter() const { return filter_; }
  void setFilter(const RampupFilter &filter);
  // The first load was started and not cancelled.
  bool loaded() const { return loaded_; }

  RampupSelection *selection() const { return selection_; }
  RampupCaches *caches() const { return caches_; }
  RampupOperations *operations() const { return operations_; }
  RampupTemplateOperations *templateOperations() const { return templateOperations_; }

  // Reads of the held data; an absent value counts as no rows.
  std::optional<RampupItem> item(const QString &mailboxId) const;
  // An active template.
  std::optional<RoadmapTemplate> roadmapTemplate(const QString &id) const;
  // Every row under "all"; under a phase the rows of that phase, never a "pool" one.
  QList<RampupItem> filteredItems() const;
  // How many rows `filteredItems` gives under `filter`.
  qint64 count(const RampupFilter &filter) const;
  // The count of each filter, in their order, from one pass over the rows.
  QList<qint64> counts(const QList<RampupFilter> &filters) const;
  // The rows whose plan follows the template.
  QList<RampupItem> items(const QString &onTemplate) const;
  // The filtered rows that are selected, in filtered order.
  QList<RampupItem> selectedItems() const;
  // The mailbox of that id in the accounts page's list.
  std::optional<Mailbox> mailbox(const QString &id) const;

  // The strip's totals, over every row whatever the filter, read in one pass over the rows.
  // Sums hold at the ends of the 64-bit range rather than wrapping.
  struct Totals {
    qint64 warmupSent = 0;
    // Per row the planned count, else the plan's warm-up of today, else 0.
    qint64 warmupPlanned = 0;
    qint64 campaignSent = 0;
    qint64 campaignCap = 0;
    // Rows with low health, "pool" ones left out.
    qint64 lowHealth = 0;
    qint64 healthChecked = 0;
    qint64 healthSaved = 0;
    // The mean of the scores present, rounded half away from zero; none without a score.
    std::optional<qint64> averageHealth;
  };
  Totals totals() const;
  // Warm-up e-mails received today by the accounts page's mailboxes, "pool" ones left out.
  qint64 receivedToday() const;

  // Reloads the rows, the active templates and the accounts page's list side by side, then
  // drops selected ids that left the rows (all of them when no rows are held).
  QCoro::Task<> load(CancelToken cancel = {});
  // The first load: nothing once it was started. It is the caller's work: when the caller's
  // task is cancelled before the load ends (the page that asked has gone), the mark is cleared
  // and the next viewer loads again.
  QCoro::Task<> loadOnce(CancelToken cancel);
  // `loadOnce` as a task of its own, for a page to keep while it shows.
  TaskHandle startLoadOnce();
  QCoro::Task<> loadArchivedTemplates(CancelToken cancel = {});

  // Runs `work` as the store's own: it is cancelled when the store goes.
  void run(std::function<QCoro::Task<>(CancelToken)> work);

  bool hasData() const override;
  void refresh() override;

signals:
  void sessionChanged();
  void filterChanged();

private:
  QPointer<WorkspaceSession> session_;
  Resource<RampupList> *const list_;
  Resource<TemplatePage> *const templates_;
  Resource<TemplatePage> *const archived_;
  RampupFilter filter_;
  bool loaded_ = false;
  RampupSelection *const selection_;
  RampupCaches *const caches_;
  RampupOperations *const operations_;
  RampupTemplateOperations *const templateOperations_;
  std::vector<TaskHandle> work_;
  // What every showing of the page reads over all the rows, worked out once per state of
  // the rows: the number of rows, of rows in each phase, and the totals.
  struct PhaseCounts {
    qint64 rows = 0;
    QHash<QString, qint64> byPhase;
  };
  const PhaseCounts &phaseCounts() const;
  mutable std::optional<PhaseCounts> phaseCounts_;
  mutable std::optional<Totals> totals_;
};

} // namespace vto
