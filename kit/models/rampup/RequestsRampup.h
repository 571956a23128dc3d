#pragma once

#include "api/Requests.h"

#include <QList>
#include <QString>

#include <optional>

namespace vto {

struct NewTemplateBody;
struct RampupBulkBody;
struct RampupBulkResult;
struct RampupDetail;
struct RampupItem;
struct RampupList;
struct RoadmapStage;
struct RoadmapTemplate;
struct TemplatePage;
struct TemplatePatch;
struct WarmupSettingsPatch;
struct WarmupStats;

// The ramp-up of the workspace's mailboxes: the list, one mailbox's detail and statistics,
// its roadmap and warm-up settings, the roadmap's controls, actions on many mailboxes, and
// roadmap templates. Every mailbox and template id is one path segment; "", "." and ".."
// send nothing.
namespace Requests {

// GET "/rampup".
APIRequest<RampupList> rampup();
// GET "/rampup/{id}".
APIRequest<RampupDetail> rampupDetail(const QString &mailboxId);
// GET "/rampup/{id}/stats" with "days" in decimal.
APIRequest<WarmupStats> rampupStats(const QString &mailboxId, qint64 days);
// PATCH "/rampup/{id}" with {"stages": [...]}: the whole list; the version, when given, as
// If-Match.
APIRequest<RampupDetail> saveRoadmap(const QString &mailboxId, const QList<RoadmapStage> &stages,
                                     std::optional<qint64> version = std::nullopt);
// PATCH "/rampup/{id}/settings" with the patch; no If-Match.
APIRequest<RampupItem> saveWarmupSettings(const QString &mailboxId,
                                          const WarmupSettingsPatch &patch);
// POST "/rampup/{id}/pause" and "/resume" with "{}" and a key.
APIRequest<RampupItem> pauseRoadmap(const QString &mailboxId);
APIRequest<RampupItem> resumeRoadmap(const QString &mailboxId);
// POST "/rampup/{id}/extend" with {"days": n}.
APIRequest<RampupItem> extendRoadmap(const QString &mailboxId, qint64 days);
// POST "/rampup/{id}/restart" with {"templateId": id or null}.
APIRequest<RampupItem> restartRoadmap(const QString &mailboxId,
                                      const std::optional<QString> &templateId);
// POST "/rampup/bulk": one request for the whole selection.
APIRequest<RampupBulkResult> rampupBulk(const RampupBulkBody &body);

// GET "/rampup/templates", "archived" = "1" only for the archived ones.
APIRequest<TemplatePage> rampupTemplates(bool archived);
// POST "/rampup/templates".
APIRequest<RoadmapTemplate> createTemplate(const NewTemplateBody &body);
// PUT "/rampup/templates/{id}" with the patch; the version, when given, as If-Match.
APIRequest<RoadmapTemplate> updateTemplate(const QString &id, const TemplatePatch &patch,
                                           std::optional<qint64> version = std::nullopt);
// DELETE "/rampup/templates/{id}": to the archive, or for good with "permanent" = "1".
APIRequest<Empty> deleteTemplate(const QString &id, bool permanent);
// POST "/rampup/templates/{id}/restore" with "{}" and a key.
APIRequest<RoadmapTemplate> restoreTemplate(const QString &id);

} // namespace Requests
} // namespace vto
