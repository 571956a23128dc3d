#pragma once

#include "models/rampup/RampupItem.h"

#include <QScrollArea>
#include <QString>

namespace vto {

// The Roadmap tab of a mailbox's roadmap detail: where the mailbox stands on its roadmap (the
// auto-protect banner when the service paused it, four tiles, the day-bar chart with today
// marked) and every day planned against what was sent. Without a plan, a sentence on why.
// A pure view of the detail.
class RoadmapTab final : public QScrollArea {
  Q_OBJECT

public:
  explicit RoadmapTab(RampupDetail detail, QWidget *parent = nullptr);

  // "Day 4 of 28", "Paused", "Done" or "Not started".
  static QString progressWord(const RoadmapPlan &plan);
  // "Warm-up only, day 4 of 7", or the template's name without its day count.
  static QString stageLine(const RoadmapPlan &plan);
  // The sentence after "Paused by auto-protect. ".
  static QString autoProtectSentence(std::optional<double> inboxPct7d);
  // The planned warm-up of today: the plan's, else the sent row's, else 0.
  static qint64 plannedWarmup(const RampupDetail &detail);

private:
  RampupDetail detail_;
};

} // namespace vto
