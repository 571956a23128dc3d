#pragma once

#include "models/rampup/RampupItem.h"

#include <QJsonObject>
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
  // "pause", "resume", "extend" (seven days), "edit" with `stages` or "restart" on day 1 of
  // the template `templateId`; a row without a plan takes none of the first three, and a
  // restart on a template that is not active fails.
  std::optional<RampupItem> change(const QString &mailboxId, const QString &action,
                                   const QList<RoadmapStage> &stages = {},
                                   const QString &templateId = {});

  // The template changes: a new active one (ids run on from "tpl-1"); a new name or stages
  // with the held version (the rows on it take the name); archiving (now) or deleting for
  // good; restoring. Each none or false for an id it does not hold.
  RoadmapTemplate createTemplate(const QJsonObject &body);
  struct TemplateChange {
    std::optional<RoadmapTemplate> roadmapTemplate;
    bool conflict = false;
  };
  TemplateChange updateTemplate(const QString &id, const QJsonObject &body,
                                std::optional<qint64> version);
  bool removeTemplate(const QString &id, bool permanent);
  std::optional<RoadmapTemplate> restoreTemplate(const QString &id);

private:
  RampupItem *find(const QString &mailboxId);
  RoadmapTemplate *findTemplate(const QString &id);

  RampupList list_;
  QList<RoadmapTemplate> templates_;
  qint64 nextTemplate_ = 1;
};

} // namespace vto::e2e
