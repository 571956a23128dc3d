/*
 * Builds the agent's requests without waiting for an answer. Each function returns an APIRequest
 * typed by the record it should yield: reads give only a path, writes add an HTTP method and a
 * body struct.
 */
#include "models/agent/RequestsAgent.h"

#include "models/agent/SetterCampaignMode.h"
#include "models/agent/SetterLesson.h"
#include "models/agent/SetterSettings.h"
#include "models/agent/SetterTraining.h"

namespace vto::Requests {

APIRequest<SetterSettings> setterSettings() {
  return read<SetterSettings>(path("/setter/settings"));
}

APIRequest<SetterSettings> updateSetterSettings(const SetterSettingsPatch &patch, qint64 version) {
  // The key argument has to be spelled out because the version follows it; the calls without a
  // version can leave both off.
  return write<SetterSettings>(HTTPMethod::patch, path("/setter/settings"), patch, Key::byDefault,
                               version);
}

APIRequest<SetterTraining> setterTraining() {
  return read<SetterTraining>(path("/setter/training"));
}

APIRequest<SetterLessons> setterLessons() {
  return read<SetterLessons>(path("/setter/lessons"));
}

APIRequest<SetterLesson> addSetterLesson(const QString &text) {
  // The status stays absent, so a new lesson goes out with its text alone.
  return write<SetterLesson>(HTTPMethod::post, path("/setter/lessons"),
                             SetterLessonPatch{text, std::nullopt}, Key::always);
}

APIRequest<SetterLesson> updateSetterLesson(const QString &lessonId,
                                            const SetterLessonPatch &patch) {
  return write<SetterLesson>(HTTPMethod::patch, path("/setter/lessons/", lessonId), patch);
}

APIRequest<SetterCampaignModes> setterCampaigns() {
  return read<SetterCampaignModes>(path("/setter/campaigns"));
}

APIRequest<SetterCampaignMode> setSetterCampaignMode(const QString &campaignId,
                                                     const std::optional<QString> &mode) {
  // An absent mode is a real choice here: the body carries null, and the campaign follows the
  // settings' defaultMode again.
  return write<SetterCampaignMode>(HTTPMethod::put, path("/setter/campaigns/", campaignId, "/mode"),
                                   SetterModeBody{mode});
}

} // namespace vto::Requests
