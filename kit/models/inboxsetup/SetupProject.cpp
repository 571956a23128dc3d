/*
 * Holds the behaviour of the inbox-setup project records: labels, lenient role decoding, inbox
 * totals, the summary of a run and the JSON key tables. Project totals are derived from the mode
 * and the domain list on each call, so they cannot go stale. A patch's text forms both go through
 * description(), which works on the encoded JSON and hides the secrets before any text is made.
 */
#include "models/inboxsetup/SetupProject.h"

#include "api/JSONCoding.h"
#include "api/RecordFields.h"
#include "models/inboxsetup/SetupRun.h"

#include <QDebug>
#include <QStringList>

#include <ostream>

namespace vto {

const QList<SetupMode> &SetupMode::allCases() {
  static const QList<SetupMode> cases{existing, newInboxes};
  return cases;
}

QString SetupMode::label() const {
  return value() == newInboxes ? QStringLiteral("New inboxes") : QStringLiteral("Existing inboxes");
}

// The fallback covers unknown texts only: "user4" reads as `other`, while a number or null is
// still a type error.
std::expected<InboxRole, DecodeError> InboxRole::fromJson(const JSONNode &value) {
  if (!value.isString())
    return std::unexpected(detail::typeMismatch("a string", value));
  return fromRawValue(value.toString()).value_or(InboxRole(other));
}

// The tree is a temporary that lives until the end of this full expression, long enough for the
// call reading its root; the result keeps no reference to it.
std::expected<InboxRole, DecodeError> InboxRole::fromJson(const QJsonValue &value) {
  return fromJson(JSONTree::fromJsonValue(value)->root());
}

QString InboxRole::label() const {
  switch (value()) {
  case admin:
    return QStringLiteral("Admin inbox");
  case user2:
    return QStringLiteral("Inbox 2");
  case user3:
    return QStringLiteral("Inbox 3");
  // Leaves the switch for the plain label below. With no default case, a compiler that checks enum
  // switches can point out a newly added role.
  case other:
    break;
  }
  return QStringLiteral("Inbox");
}

// Counts the running rows here and takes the other figures from the run. With ten rows of which
// seven are done, `running` is 3, whatever mix of connected and failed the seven are.
SetupLastRun SetupLastRun::of(const SetupRun &run) {
  qint64 running = 0;
  for (const SetupRow &row : run.rows)
    if (!row.state.isDone())
      ++running;
  // Values are matched to members by position, in the order SetupLastRun declares them. The four
  // counts share one type, so a swapped pair would still compile.
  return SetupLastRun{
      run.id,  run.createdAt, run.rows.size(), run.connectedCount(), run.failedCount(),
      running, run.control};
}

VTO_RECORD_FIELDS(SetupLastRun, field("id", &Self::id), field("createdAt", &Self::createdAt),
                  field("total", &Self::total), field("connected", &Self::connected),
                  field("failed", &Self::failed), field("running", &Self::running),
                  field("control", &Self::control));

VTO_RECORD_FIELDS(SetupArchivedDomain, field("domain", &Self::domain),
                  field("reason", &Self::reason), field("archivedAt", &Self::archivedAt));

qint64 SetupProject::inboxesPerDomain() const {
  return mode == SetupMode::newInboxes ? 3 : 1;
}

// Four domains make 12 inboxes in the new-inboxes mode and 4 in the existing one; no domains make
// 0. A domain listed twice counts twice.
qint64 SetupProject::totalInboxes() const {
  return qint64(domains.size()) * inboxesPerDomain();
}

VTO_RECORD_FIELDS(SetupProject, field("id", &Self::id), field("number", &Self::number),
                  field("name", &Self::name), field("mode", &Self::mode),
                  field("admin", &Self::admin), field("firstName", &Self::firstName),
                  field("lastName", &Self::lastName), field("user2", &Self::user2),
                  field("user3", &Self::user3), field("senderName", &Self::senderName),
                  field("signature", &Self::signature), field("dailyLimit", &Self::dailyLimit),
                  field("tags", &Self::tags), field("minWaitMinutes", &Self::minWaitMinutes),
                  field("domains", &Self::domains), field("hasPhoto", &Self::hasPhoto),
                  field("hasPassword", &Self::hasPassword),
                  field("hasNewPassword", &Self::hasNewPassword),
                  field("hasRecovery", &Self::hasRecovery),
                  field("savedRecovery", &Self::savedRecovery), field("version", &Self::version),
                  field("updatedAt", &Self::updatedAt), field("archivedAt", &Self::archivedAt),
                  field("lastRun", &Self::lastRun),
                  field("archivedDomains", &Self::archivedDomains));

VTO_RECORD_FIELDS(SetupProjectPage, field("items", &Self::items),
                  field("archivedCount", &Self::archivedCount));

VTO_RECORD_FIELDS(RegistrarLookup, field("holders", &Self::holders));

VTO_BODY_FIELDS(NewSetupProjectBody, field("name", &Self::name), field("mode", &Self::mode));

// description() finds the secrets by the keys "password", "newPassword" and "recoveryEmail", so
// renaming one here means renaming it there too.
VTO_BODY_FIELDS(SetupProjectPatch, field("name", &Self::name), field("admin", &Self::admin),
                field("firstName", &Self::firstName), field("lastName", &Self::lastName),
                field("user2", &Self::user2), field("user3", &Self::user3),
                field("senderName", &Self::senderName), field("signature", &Self::signature),
                field("dailyLimit", &Self::dailyLimit), field("tags", &Self::tags),
                field("minWaitMinutes", &Self::minWaitMinutes), field("domains", &Self::domains),
                field("password", &Self::password), field("newPassword", &Self::newPassword),
                field("recoveryEmail", &Self::recoveryEmail));

QString SetupProjectPatch::description() const {
  // The encoding with every secret replaced: which keys are set, and how, shows; a secret
  // never does.
  QJsonObject shown = toJson();
  // A new secret field must be added to this list, or description() prints its value in full.
  for (const char *secret : {"password", "newPassword", "recoveryEmail"}) {
    const QLatin1String key(secret);
    // An unset secret stays out, and a null stays visible as null because it means clearing the
    // stored value. Any other value is replaced, the empty text included.
    if (shown.contains(key) && !shown.value(key).isNull())
      shown.insert(key, QStringLiteral("[redacted]"));
  }
  QStringList parts;
  // QJsonObject iterates in key order, so the parts come out sorted by key and not in the order of
  // the table.
  for (auto it = shown.begin(); it != shown.end(); ++it)
    parts << it.key() + QStringLiteral(": ") +
                 (it.value().isNull() ? QStringLiteral("null")
                                      : QString::fromUtf8(*JSONCoding::encode(it.value())));
  return QStringLiteral("SetupProjectPatch(%1)").arg(parts.join(QStringLiteral(", ")));
}

QDebug operator<<(QDebug debug, const SetupProjectPatch &patch) {
  // Restores the stream's quoting and spacing on return, so the settings changed below do not leak
  // into what the caller prints next.
  QDebugStateSaver saver(debug);
  debug.noquote().nospace() << patch.description();
  return debug;
}

// Uses the same redacted text as the QDebug form, converted to UTF-8.
std::ostream &operator<<(std::ostream &stream, const SetupProjectPatch &patch) {
  return stream << patch.description().toStdString();
}

VTO_BODY_FIELDS(SetupPhotoBody, field("type", &Self::type), field("data", &Self::data));

VTO_BODY_FIELDS(SetupDomainBody, field("domain", &Self::domain));

// The plural form, for the registrar lookup; SetupDomainBody above names the single domain to
// restore.
VTO_BODY_FIELDS(SetupDomainsBody, field("domains", &Self::domains));

} // namespace vto
