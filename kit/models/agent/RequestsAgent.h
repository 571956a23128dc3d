#pragma once

#include "api/Requests.h"

#include <QString>

#include <optional>

namespace vto {

struct SetterCampaignMode;
struct SetterCampaignModes;
struct SetterLesson;
struct SetterLessonPatch;
struct SetterLessons;
struct SetterSettings;
struct SetterSettingsPatch;
struct SetterTraining;

// The AI reply agent (the service calls it the setter): its settings, training progress,
// lessons and per-campaign modes. Lesson and campaign ids are one path segment each; "", "."
// and ".." send nothing.
namespace Requests {

// GET "/setter/settings".
APIRequest<SetterSettings> setterSettings();
// PATCH "/setter/settings" with the patch. The version is required and always goes out as
// If-Match, 0 included, so that a change made meanwhile is refused instead of overwritten.
APIRequest<SetterSettings> updateSetterSettings(const SetterSettingsPatch &patch, qint64 version);
// GET "/setter/training".
APIRequest<SetterTraining> setterTraining();
// GET "/setter/lessons".
APIRequest<SetterLessons> setterLessons();
// POST "/setter/lessons" with {"text": text}, always with a key.
APIRequest<SetterLesson> addSetterLesson(const QString &text);
// PATCH "/setter/lessons/{id}" with the patch.
APIRequest<SetterLesson> updateSetterLesson(const QString &lessonId,
                                            const SetterLessonPatch &patch);
// GET "/setter/campaigns".
APIRequest<SetterCampaignModes> setterCampaigns();
// PUT "/setter/campaigns/{id}/mode" with {"mode": mode}, null when no mode is given.
APIRequest<SetterCampaignMode> setSetterCampaignMode(const QString &campaignId,
                                                     const std::optional<QString> &mode);

} // namespace Requests
} // namespace vto
