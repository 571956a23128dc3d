#pragma once

#include "models/migration/MigrationRun.h"

#include "api/Resource.h"
#include "api/TaskHandle.h"
#include "tables/table/TableCell.h"
#include "tables/table/VtoColumn.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace vto {

class VtoErrorState;
class VtoSegmented;
class WorkspaceSession;
template <typename Row> class VtoTable;

// A move's status as a badge with a dot: "Moving" (pulsing) while it runs, "Failed", the
// count that did not move, or "Done".
struct RunBadge {
  QString text;
  BadgeTone tone = BadgeTone::neutral;
  bool pulse = false;

  friend bool operator==(const RunBadge &, const RunBadge &) = default;
};
RunBadge runBadge(const QString &status, qint64 failed);

// When a move started, as the history shows it: the time for today, else day, month and
// time in the user's locale; empty when the text cannot be read.
QString whenText(const QString &iso, const QDateTime &now);

// Every move of inboxes into and out of the workspace, filtered by direction and sortable by
// its inbox count and its start. It loads on every showing, and while a listed move runs it
// asks again every 2 s on the session's clock; a row opens its move.
class MigrationHistory final : public QWidget {
  Q_OBJECT

public:
  using Open = std::function<void(const QString &id)>;

  static constexpr std::chrono::seconds pollEvery{2};

  MigrationHistory(WorkspaceSession *session, Open open, QWidget *parent = nullptr);
  ~MigrationHistory() override;

  static QList<VtoColumn<MigrationRun>> columns(std::function<QDateTime()> now);

  const Resource<MigrationRunList> &runs() const { return *runs_; }
  // "all", "in" or "out".
  const QString &filter() const { return filter_; }
  void setFilter(const QString &filter);
  // The listed moves that pass the filter, in the service's order.
  QList<MigrationRun> rows() const;
  bool anyRunning() const;
  bool polling() const { return poll_.isRunning(); }

  QCoro::Task<> load();

  VtoSegmented *filterControl() const { return segments_; }
  VtoTable<MigrationRun> *table() const { return table_; }
  VtoErrorState *errorState() const { return error_; }

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void sync();
  // Restarts the poll when `anyRunning()` changed since it last started.
  void keyPoll();
  void retry();

  QPointer<WorkspaceSession> session_;
  Open open_;
  Resource<MigrationRunList> *runs_;
  QString filter_ = QStringLiteral("all");
  std::optional<VtoSort> sort_;
  std::optional<bool> pollKey_;
  TaskHandle loading_;
  TaskHandle poll_;
  QWidget *body_ = nullptr;
  VtoSegmented *segments_ = nullptr;
  VtoTable<MigrationRun> *table_ = nullptr;
  VtoErrorState *error_ = nullptr;
};

} // namespace vto
