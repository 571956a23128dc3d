#pragma once

#include "models/rampup/Roadmap.h"

#include <QWidget>

namespace vto {

// One stage of a template on its page: a dot in the stage's colour with its name, its length
// in days, and its warm-up and campaign volumes from its first day to its last.
class StageTile final : public QWidget {
  Q_OBJECT

public:
  explicit StageTile(RoadmapStage stage, QWidget *parent = nullptr);

  const RoadmapStage &stage() const { return stage_; }

  // "Warm-up 2→14 · campaign 0→0 a day", plain digits.
  static QString volumes(const RoadmapStage &stage);

private:
  RoadmapStage stage_;
};

} // namespace vto
