#pragma once

#include "api/Requests.h"

#include <QList>
#include <QString>

#include <optional>

namespace vto {

struct DomainChecks;
struct NewSetupProjectBody;
struct NewSetupRunBody;
struct RegistrarLookup;
struct SetupProject;
struct SetupProjectPage;
struct SetupProjectPatch;
struct SetupRun;

// Inbox setup: projects ("templates" on the wire), their runs, a domain's checks and the
// registrar lookup. Ids and the checked domain are each one path segment.
namespace Requests {

// GET "/inbox-setup/templates", "archived" = "1" only for the archived projects.
APIRequest<SetupProjectPage> setupProjects(bool archived);
// GET "/inbox-setup/templates/{id}".
APIRequest<SetupProject> setupProject(const QString &id);
// POST "/inbox-setup/templates".
APIRequest<SetupProject> createSetupProject(const NewSetupProjectBody &body);
// PATCH "/inbox-setup/templates/{id}" with the patch and a key; never an If-Match, although
// the project carries a version.
APIRequest<SetupProject> updateSetupProject(const QString &id, const SetupProjectPatch &patch);
// DELETE "/inbox-setup/templates/{id}": to the archive; no query.
APIRequest<Empty> deleteSetupProject(const QString &id);
// POST "/inbox-setup/templates/{id}/restore" with "{}" and a key.
APIRequest<SetupProject> restoreSetupProject(const QString &id);
// POST "/inbox-setup/templates/{id}/archived-domains/restore" with {"domain": domain}.
APIRequest<SetupProject> restoreSetupDomain(const QString &id, const QString &domain);
// PUT "/inbox-setup/templates/{id}/photo" with the media type and the base64 bytes.
APIRequest<SetupProject> saveSetupPhoto(const QString &id, const QString &type,
                                        const QString &data);
// DELETE "/inbox-setup/templates/{id}/photo".
APIRequest<SetupProject> removeSetupPhoto(const QString &id);
// GET "/inbox-setup/templates/{id}/photo", "v" = the project's version, always.
APIRequest<RawData> setupPhoto(const QString &id, qint64 version);
// GET "/inbox-setup/templates/{id}/credentials.csv": the made inboxes' passwords, to be saved
// as they come and never shown or logged.
APIRequest<RawData> setupCredentials(const QString &id);

// GET "/inbox-setup/runs/latest", "templateId" only when given and not empty. JSON null: no
// run yet.
APIRequest<std::optional<SetupRun>> latestSetupRun(const std::optional<QString> &projectId);
// GET "/inbox-setup/runs/{id}".
APIRequest<SetupRun> setupRun(const QString &id);
// POST "/inbox-setup/runs".
APIRequest<SetupRun> startSetupRun(const NewSetupRunBody &body);
// POST "/inbox-setup/runs/{id}/retry" with "{}" and a key; "domain" only when given and not
// empty: without one every domain with errors runs again.
APIRequest<SetupRun> retrySetupRun(const QString &id, const std::optional<QString> &domain);
// POST "/inbox-setup/runs/{id}/pause", "/resume", "/terminate", each with "{}" and a key.
APIRequest<SetupRun> pauseSetupRun(const QString &id);
APIRequest<SetupRun> resumeSetupRun(const QString &id);
APIRequest<SetupRun> terminateSetupRun(const QString &id);
// GET "/inbox-setup/runs/{run}/checks/{domain}".
APIRequest<DomainChecks> setupChecks(const QString &runId, const QString &domain);

// POST "/inbox-setup/registrar-lookup" with {"domains": [...]}: a read sent with a body, so
// it carries a key.
APIRequest<RegistrarLookup> registrarLookup(const QList<QString> &domains);

} // namespace Requests
} // namespace vto
