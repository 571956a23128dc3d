#pragma once

#include "models/rampup/RampupItem.h"

#include <QList>
#include <QString>

#include <optional>

namespace vto::e2e {

class SeededMailboxes;

// The ramp-up of one seeded workspace: a row for every live mailbox in one of each phase
// (one without a roadmap, one warming up, one ramping up, one live, one paused, the pool
// mailbox warming the others), each mailbox's roadmap day by day and 30 days of its warm-up,
// and the roadmap templates, three active and one archived. The same numbers on every run.
class SeededRampup {
public:
  static SeededRampup of(const SeededMailboxes &mailboxes);

  const RampupList &list() const { return list_; }
  TemplatePage templates(bool archived) const;
  // None for an id without a row.
  std::optional<RampupDetail> detail(const QString &mailboxId) const;
  std::optional<WarmupStats> stats(const QString &mailboxId, qint64 days) const;

  // The changes the ramp-up screens send; each answers the changed row, none for an id
  // without one.
  std::optional<RampupItem> setWarmup(const QString &mailboxId, bool enabled);
  // "pause", "resume", "extend" (seven days) or "edit" with `stages`; a row without a plan
  // takes none of the first three.
  std::optional<RampupItem> change(const QString &mailboxId, const QString &action,
                                   const QList<RoadmapStage> &stages = {});

private:
  RampupItem *find(const QString &mailboxId);

  RampupList list_;
  QList<RoadmapTemplate> templates_;
};

} // namespace vto::e2e
