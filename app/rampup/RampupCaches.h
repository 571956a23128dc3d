#pragma once

#include "api/APIError.h"
#include "api/TaskHandle.h"
#include "models/rampup/RampupItem.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <expected>

namespace vto {

class RampupStore;

// Each mailbox's roadmap day by day (`RampupDetail`) and 30 days of its warm-up
// (`WarmupStats`), kept by mailbox id for the life of the store: the table fetches them when
// the pointer rests on a row and every opener of a roadmap before it shows one. Part of
// `RampupStore`, made with it. Main thread only.
class RampupCaches final : public QObject {
  Q_OBJECT

public:
  // The days of warm-up statistics fetched.
  static constexpr qint64 statsDays = 30;

  explicit RampupCaches(RampupStore &store);

  const QHash<QString, RampupDetail> &details() const { return details_; }
  const QHash<QString, WarmupStats> &stats() const { return stats_; }
  // Ids whose background fetch runs.
  const QSet<QString> &prefetching() const { return prefetching_; }

  // Without a cached detail, fetches the detail and then the statistics in the background,
  // once at a time per mailbox, showing nothing; a cached detail is never refetched here.
  void ensureDetail(const QString &mailboxId);
  // Always fetches; the answer is cached and its row in the list takes its fields. Without a
  // session: a cancellation, which nobody shows.
  QCoro::Task<std::expected<RampupDetail, APIError>> loadDetail(QString mailboxId,
                                                                CancelToken cancel = {});
  QCoro::Task<std::expected<WarmupStats, APIError>> loadStats(QString mailboxId,
                                                              CancelToken cancel = {});
  // A row the service answered: it replaces its row in the list, and a cached detail takes
  // its state, plan, sends, placement, settings and health, keeping its own days.
  void applyItem(const RampupItem &item);

signals:
  void detailsChanged();
  void statsChanged();

private:
  RampupStore &store_;
  QHash<QString, RampupDetail> details_;
  QHash<QString, WarmupStats> stats_;
  QSet<QString> prefetching_;
};

} // namespace vto
