#pragma once

#include "models/agent/SetterCampaignMode.h"
#include "models/agent/SetterLesson.h"
#include "models/agent/SetterSettings.h"
#include "models/agent/SetterTraining.h"

#include <QJsonObject>

namespace vto::e2e {

// The seeded workspace's reply agent: its settings (Draft mode, with an AI key), its training
// halfway through the window, three rules (one switched off) and one campaign switched off.
// Changes the app sends are kept for the run.
class SeededAgent {
public:
  SeededAgent();

  const SetterSettings &settings() const { return settings_; }
  const SetterTraining &training() const { return training_; }
  const SetterLessons &lessons() const { return lessons_; }
  const SetterCampaignModes &modes() const { return modes_; }

  // A partial update's body applied; the version moves on.
  const SetterSettings &update(const QJsonObject &patch);
  SetterLesson add(const QString &text);
  // None for an unknown id.
  std::optional<SetterLesson> change(const QString &id, const QJsonObject &patch);
  SetterCampaignMode setMode(const QString &campaignId, const std::optional<QString> &mode);

private:
  SetterSettings settings_;
  SetterTraining training_;
  SetterLessons lessons_;
  SetterCampaignModes modes_;
  int added_ = 0;
};

} // namespace vto::e2e
