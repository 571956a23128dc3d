#pragma once

#include "core/PageStore.h"

#include "api/APIError.h"
#include "api/BadgeTone.h"
#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "models/deliverability/DeliverabilityReport.h"
#include "tables/table/VtoSort.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <QCoroTask>

#include <expected>
#include <functional>
#include <optional>
#include <vector>

namespace vto {

class WorkspaceSession;

// The deliverability page's model, one per workspace session: the report of every sending
// inbox with the agent's decisions, the stage filter and the table's sort, which last as long
// as the session. It also owns the stage vocabulary that the page and the detail share. Main
// thread only.
class DeliverabilityStore final : public QObject, public PageStore {
  Q_OBJECT

public:
  explicit DeliverabilityStore(QObject *parent = nullptr);
  ~DeliverabilityStore() override;

  // The one the session holds; none in a session made without it.
  static DeliverabilityStore *of(const WorkspaceSession &session);

  WorkspaceSession *session() const;
  // The owning session; set once by the session's maker after construction.
  void setSession(WorkspaceSession *session);

  // Never counts as empty: a report without inboxes is a ready report.
  Resource<DeliverabilityReport> &report() const { return *report_; }

  // "all" or one stage key.
  const QString &stage() const { return stage_; }
  void setStage(const QString &stage);
  // None: the service's order.
  const std::optional<VtoSort> &sort() const { return sort_; }
  void setSort(const std::optional<VtoSort> &sort);
  // The first load has been started by `load` and not cancelled.
  bool loaded() const { return loaded_; }

  // The first showing's load, once: it runs in the page's own task, and when that task is
  // cancelled before the answer (the page was left) the next showing loads again.
  QCoro::Task<> load(CancelToken cancel = {});
  // Loads the report again, whatever came before. Without the session: nothing.
  QCoro::Task<> reload(CancelToken cancel = {});
  // One inbox with its trend and decisions, asked afresh each time; without the session it
  // fails as cancelled and sends nothing.
  QCoro::Task<std::expected<DeliverabilityInboxDetail, APIError>>
  inboxDetail(const QString &id, CancelToken cancel = {});
  // Runs `work` as the store's own: it is cancelled when the store goes.
  void run(std::function<QCoro::Task<>(CancelToken)> work);

  // The inboxes of the stage filter, in the service's order.
  QList<DeliverabilityInbox> rows() const;
  // The inboxes whose stage is exactly `stage`.
  qsizetype count(const QString &stage) const;
  // The agent's one-paragraph account of the report, in the first person; empty without one.
  QString summary(const QDateTime &now) const;

  // The eight stages in lifecycle order.
  static const QStringList &stages();
  static QString stageLabel(const QString &stage);
  static BadgeTone stageTone(const QString &stage);
  // The place in the lifecycle; none for a key outside it.
  static std::optional<int> stageRank(const QString &stage);

  bool hasData() const override;
  void refresh() override;

signals:
  void sessionChanged();
  void stageChanged();
  void sortChanged();

private:
  void startReload();

  QPointer<WorkspaceSession> session_;
  Resource<DeliverabilityReport> *const report_;
  QString stage_ = QStringLiteral("all");
  std::optional<VtoSort> sort_;
  bool loaded_ = false;
  std::vector<TaskHandle> work_;
};

} // namespace vto
