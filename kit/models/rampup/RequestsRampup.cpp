/*
 * Turns each ramp-up operation into a typed request value, so a caller picks a function and gets
 * back an APIRequest for the answer it expects. Ids pass through mailboxPath or templatePath, and
 * the path then goes to one of the shared helpers: read for queries, write for calls with a body,
 * action for bare commands, remove for deletion. The functions keep no state and can be called in
 * any order. The link between calls is the version, which the caller takes along when saving a
 * roadmap or a template.
 */
#include "models/rampup/RequestsRampup.h"

#include "models/rampup/RampupItem.h"

namespace vto::Requests {

namespace {

// The id is an argument of its own rather than joined to the text, so path() sees where it begins
// and ends. With id "m1" and rest "/stats" the pieces make "/rampup/m1/stats"; the default rest
// addresses the mailbox itself.
Path mailboxPath(const QString &mailboxId, const char *rest = "") {
  return path("/rampup/", mailboxId, rest);
}

Path templatePath(const QString &id, const char *rest = "") {
  return path("/rampup/templates/", id, rest);
}

} // namespace

APIRequest<RampupList> rampup() {
  return read<RampupList>(path("/rampup"));
}

APIRequest<RampupDetail> rampupDetail(const QString &mailboxId) {
  return read<RampupDetail>(mailboxPath(mailboxId));
}

// The number of days is passed on as given; no range is checked here.
APIRequest<WarmupStats> rampupStats(const QString &mailboxId, qint64 days) {
  QueryItems query;
  addNumber(query, QStringLiteral("days"), days);
  return read<WarmupStats>(mailboxPath(mailboxId, "/stats"), std::move(query));
}

APIRequest<RampupDetail> saveRoadmap(const QString &mailboxId, const QList<RoadmapStage> &stages,
                                     std::optional<qint64> version) {
  // Key::byDefault is written out only to reach the version parameter behind it.
  return write<RampupDetail>(HTTPMethod::patch, mailboxPath(mailboxId), StagesBody{stages},
                             Key::byDefault, version);
}

APIRequest<RampupItem> saveWarmupSettings(const QString &mailboxId,
                                          const WarmupSettingsPatch &patch) {
  return write<RampupItem>(HTTPMethod::patch, mailboxPath(mailboxId, "/settings"), patch);
}

APIRequest<RampupItem> pauseRoadmap(const QString &mailboxId) {
  return action<RampupItem>(mailboxPath(mailboxId, "/pause"));
}

APIRequest<RampupItem> resumeRoadmap(const QString &mailboxId) {
  return action<RampupItem>(mailboxPath(mailboxId, "/resume"));
}

APIRequest<RampupItem> extendRoadmap(const QString &mailboxId, qint64 days) {
  return write<RampupItem>(HTTPMethod::post, mailboxPath(mailboxId, "/extend"), ExtendBody{days});
}

APIRequest<RampupItem> restartRoadmap(const QString &mailboxId,
                                      const std::optional<QString> &templateId) {
  return write<RampupItem>(HTTPMethod::post, mailboxPath(mailboxId, "/restart"),
                           RestartBody{templateId});
}

APIRequest<RampupBulkResult> rampupBulk(const RampupBulkBody &body) {
  return write<RampupBulkResult>(HTTPMethod::post, path("/rampup/bulk"), body);
}

APIRequest<TemplatePage> rampupTemplates(bool archived) {
  return archivableList<TemplatePage>(path("/rampup/templates"), archived);
}

APIRequest<RoadmapTemplate> createTemplate(const NewTemplateBody &body) {
  return write<RoadmapTemplate>(HTTPMethod::post, path("/rampup/templates"), body);
}

APIRequest<RoadmapTemplate> updateTemplate(const QString &id, const TemplatePatch &patch,
                                           std::optional<qint64> version) {
  // The id travels in the path alone, and an absent version is handed on as absent.
  return write<RoadmapTemplate>(HTTPMethod::put, templatePath(id), patch, Key::byDefault, version);
}

APIRequest<Empty> deleteTemplate(const QString &id, bool permanent) {
  return remove(templatePath(id), permanent);
}

APIRequest<RoadmapTemplate> restoreTemplate(const QString &id) {
  return action<RoadmapTemplate>(templatePath(id, "/restore"));
}

} // namespace vto::Requests
