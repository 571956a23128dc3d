/*
 * Edits the fields, domains and photos of seeded inbox-setup projects held in memory. The public
 * methods find the project by id, among the live ones first and then in the archive, and answer
 * none when neither list has it. Otherwise they change it in place, raise its version by one, even
 * if the values end up the same, and answer a copy. Updates and domain restorations share one
 * helper, so both move domains in and out of the archive by the same rule.
 */
#include "e2e/service/SeededInboxSetup.h"

#include <QDateTime>
#include <QJsonArray>

namespace vto::e2e {

namespace {

QList<QString> textsOf(const QJsonValue &value) {
  QList<QString> out;
  for (const QJsonValue &item : value.toArray()) {
    out.append(item.toString());
  }
  return out;
}

// Only a JSON null gives none. An absent key reads as undefined, not null, and would become an
// empty text, so callers check that the patch has the key first.
std::optional<QString> optionalText(const QJsonValue &value) {
  return value.isNull() ? std::nullopt : std::optional(value.toString());
}

// JSON numbers arrive as doubles, and the cast cuts any fraction: 12.9 becomes 12.
std::optional<qint64> optionalNumber(const QJsonValue &value) {
  return value.isNull() ? std::nullopt : std::optional(qint64(value.toDouble()));
}

// The new list of domains: what it leaves out is archived, what it brings back leaves the
// archive.
void changeDomains(SetupProject &project, const QList<QString> &domains) {
  const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
  // This must run before the project's list is replaced, since the old list shows what was
  // dropped. Going from a, b to b, c archives a and takes any entry for c out of the archive.
  for (const QString &domain : std::as_const(project.domains)) {
    if (!domains.contains(domain)) {
      project.archivedDomains.prepend(SetupArchivedDomain{domain, QString(), now});
    }
  }
  project.archivedDomains.removeIf(
      [&domains](const SetupArchivedDomain &entry) { return domains.contains(entry.domain); });
  project.domains = domains;
}

// The pointer leads into one of the two lists, so it holds only until that list gains or loses an
// entry.
SetupProject *find(SeededInboxSetup &setup, const QString &id) {
  for (QList<SetupProject> *list : {&setup.projects, &setup.archived}) {
    for (SetupProject &item : *list) {
      if (item.id == id) {
        return &item;
      }
    }
  }
  return nullptr;
}

} // namespace

std::optional<SetupProject> SeededInboxSetup::update(const QString &id, const QJsonObject &patch) {
  SetupProject *project = find(*this, id);
  if (project == nullptr) {
    return std::nullopt;
  }
  // An absent key leaves the field alone, while a null reads as an empty text and so clears it.
  const auto text = [&patch](const char *key, QString &field) {
    if (patch.contains(QLatin1String(key))) {
      field = patch.value(QLatin1String(key)).toString();
    }
  };
  if (patch.contains(QLatin1String("name"))) {
    project->name = patch.value(QLatin1String("name")).toString().trimmed();
  }
  text("admin", project->admin);
  text("firstName", project->firstName);
  text("lastName", project->lastName);
  text("senderName", project->senderName);
  text("signature", project->signature);
  if (patch.contains(QLatin1String("user2"))) {
    project->user2 = optionalText(patch.value(QLatin1String("user2")));
  }
  if (patch.contains(QLatin1String("user3"))) {
    project->user3 = optionalText(patch.value(QLatin1String("user3")));
  }
  if (patch.contains(QLatin1String("dailyLimit"))) {
    project->dailyLimit = optionalNumber(patch.value(QLatin1String("dailyLimit")));
  }
  if (patch.contains(QLatin1String("minWaitMinutes"))) {
    project->minWaitMinutes = optionalNumber(patch.value(QLatin1String("minWaitMinutes")));
  }
  if (patch.contains(QLatin1String("tags"))) {
    project->tags = textsOf(patch.value(QLatin1String("tags")));
  }
  if (patch.contains(QLatin1String("domains"))) {
    changeDomains(*project, textsOf(patch.value(QLatin1String("domains"))));
  }
  // The secrets are kept by no one here: only whether there is one.
  if (patch.contains(QLatin1String("password"))) {
    project->hasPassword = !patch.value(QLatin1String("password")).isNull();
  }
  if (patch.contains(QLatin1String("newPassword"))) {
    project->hasNewPassword = !patch.value(QLatin1String("newPassword")).isNull();
  }
  if (patch.contains(QLatin1String("recoveryEmail"))) {
    project->savedRecovery = optionalText(patch.value(QLatin1String("recoveryEmail")));
    // The flag follows the stored value, so the two can't disagree.
    project->hasRecovery = project->savedRecovery.has_value();
  }
  project->version += 1;
  return *project;
}

std::optional<SetupProject> SeededInboxSetup::restoreDomain(const QString &id,
                                                            const QString &domain) {
  SetupProject *project = find(*this, id);
  if (project == nullptr) {
    return std::nullopt;
  }
  // The helper takes the whole new list, so the current domains go along with the restored one;
  // otherwise they would be archived.
  QList<QString> domains = project->domains;
  if (!domains.contains(domain)) {
    domains.append(domain);
  }
  changeDomains(*project, domains);
  project->version += 1;
  return *project;
}

std::optional<SetupProject> SeededInboxSetup::savePhoto(const QString &id,
                                                        const QByteArray &bytes) {
  SetupProject *project = find(*this, id);
  if (project == nullptr) {
    return std::nullopt;
  }
  photos.insert(id, bytes);
  project->hasPhoto = true;
  project->version += 1;
  return *project;
}

std::optional<SetupProject> SeededInboxSetup::removePhoto(const QString &id) {
  SetupProject *project = find(*this, id);
  if (project == nullptr) {
    return std::nullopt;
  }
  photos.remove(id);
  project->hasPhoto = false;
  project->version += 1;
  return *project;
}

} // namespace vto::e2e
