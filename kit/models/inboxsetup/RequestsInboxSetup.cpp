/*
 * Builds the requests for inbox-setup projects, their runs, domain checks and the registrar
 * lookup; nothing is sent here. Two local helpers make the paths that belong to one project or one
 * run, and the shared builders read, write, action and remove turn a path into a typed request.
 * Two requests do not fit those builders and are assembled by hand, then passed with their path
 * through detail::checked.
 */
#include "models/inboxsetup/RequestsInboxSetup.h"

#include "models/inboxsetup/DomainChecks.h"
#include "models/inboxsetup/SetupProject.h"
#include "models/inboxsetup/SetupRun.h"

namespace vto::Requests {

namespace {

// `rest` follows the id directly, so it must bring its own leading slash: id "p1" with "/photo"
// gives "/inbox-setup/templates/p1/photo".
Path project(const QString &id, const char *rest = "") {
  return path("/inbox-setup/templates/", id, rest);
}

Path run(const QString &id, const char *rest = "") {
  return path("/inbox-setup/runs/", id, rest);
}

} // namespace

APIRequest<SetupProjectPage> setupProjects(bool archived) {
  return archivableList<SetupProjectPage>(path("/inbox-setup/templates"), archived);
}

APIRequest<SetupProject> setupProject(const QString &id) {
  return read<SetupProject>(project(id));
}

APIRequest<SetupProject> createSetupProject(const NewSetupProjectBody &body) {
  return write<SetupProject>(HTTPMethod::post, path("/inbox-setup/templates"), body);
}

APIRequest<SetupProject> updateSetupProject(const QString &id, const SetupProjectPatch &patch) {
  return write<SetupProject>(HTTPMethod::patch, project(id), patch);
}

APIRequest<Empty> deleteSetupProject(const QString &id) {
  return remove(project(id));
}

APIRequest<SetupProject> restoreSetupProject(const QString &id) {
  return action<SetupProject>(project(id, "/restore"));
}

// The domain travels in the body, not in the path, so the path has only the project id as a
// variable segment.
APIRequest<SetupProject> restoreSetupDomain(const QString &id, const QString &domain) {
  return write<SetupProject>(HTTPMethod::post, project(id, "/archived-domains/restore"),
                             SetupDomainBody{domain});
}

APIRequest<SetupProject> saveSetupPhoto(const QString &id, const QString &type,
                                        const QString &data) {
  return write<SetupProject>(HTTPMethod::put, project(id, "/photo"), SetupPhotoBody{type, data});
}

APIRequest<SetupProject> removeSetupPhoto(const QString &id) {
  // Kept in a variable because both the request's text and detail::checked need the same path.
  const Path photo = project(id, "/photo");
  return detail::checked(APIRequest<SetupProject>(HTTPMethod::delete_, photo.text()), photo);
}

// The version goes into the query, so the address differs for each version of the project.
APIRequest<RawData> setupPhoto(const QString &id, qint64 version) {
  QueryItems query;
  addNumber(query, QStringLiteral("v"), version);
  return read<RawData>(project(id, "/photo"), std::move(query));
}

APIRequest<RawData> setupCredentials(const QString &id) {
  return read<RawData>(project(id, "/credentials.csv"));
}

// The optional result type lets a JSON null decode as "no run" instead of failing as a malformed
// SetupRun.
APIRequest<std::optional<SetupRun>> latestSetupRun(const std::optional<QString> &projectId) {
  QueryItems query;
  addQueryItem(query, QStringLiteral("templateId"), projectId);
  return read<std::optional<SetupRun>>(path("/inbox-setup/runs/latest"), std::move(query));
}

APIRequest<SetupRun> setupRun(const QString &id) {
  return read<SetupRun>(run(id));
}

APIRequest<SetupRun> startSetupRun(const NewSetupRunBody &body) {
  return write<SetupRun>(HTTPMethod::post, path("/inbox-setup/runs"), body);
}

APIRequest<SetupRun> retrySetupRun(const QString &id, const std::optional<QString> &domain) {
  const Path retry = run(id, "/retry");
  QueryItems query;
  addQueryItem(query, QStringLiteral("domain"), domain);
  // Assembled by hand because this POST carries a query as well as the empty body; the other run
  // actions pass just a path.
  return detail::checked(
      APIRequest<SetupRun>(HTTPMethod::post, retry.text(), std::move(query), Empty{}, true), retry);
}

APIRequest<SetupRun> pauseSetupRun(const QString &id) {
  return action<SetupRun>(run(id, "/pause"));
}

APIRequest<SetupRun> resumeSetupRun(const QString &id) {
  return action<SetupRun>(run(id, "/resume"));
}

APIRequest<SetupRun> terminateSetupRun(const QString &id) {
  return action<SetupRun>(run(id, "/terminate"));
}

// Two variable segments, the run and the domain, so run() with its single id does not fit.
APIRequest<DomainChecks> setupChecks(const QString &runId, const QString &domain) {
  return read<DomainChecks>(path("/inbox-setup/runs/", runId, "/checks/", domain));
}

APIRequest<RegistrarLookup> registrarLookup(const QList<QString> &domains) {
  return write<RegistrarLookup>(HTTPMethod::post, path("/inbox-setup/registrar-lookup"),
                                SetupDomainsBody{domains});
}

} // namespace vto::Requests
