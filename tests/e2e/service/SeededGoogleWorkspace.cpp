/*
 * Plays the steps of connecting a Google domain from state kept in the object. A counter decides
 * when directory() stops reporting the missing step, and the addresses that connect() accepts are
 * marked as existing in later listings. status() is constant and depends on neither.
 */
#include "e2e/service/SeededGoogleWorkspace.h"

#include "e2e/service/SeededMailboxes.h"

#include <QJsonObject>

namespace vto::e2e {

namespace {

constexpr int seededStepMissingCalls = 3;
const QStringList seededDomainPeople{"ada",    "grace",   "alan",      "edsger",
                                     "intern", "barbara", "katherine", "linus"};
const QStringList seededAlreadyConnected{"ada", "grace"};

} // namespace

GoogleWorkspaceStatus SeededGoogleWorkspace::status() const {
  GoogleWorkspaceStatus status;
  status.ready = true;
  status.clientId = QStringLiteral("104938271650-seeded.apps.googleusercontent.com");
  status.scope = QStringLiteral("https://mail.google.com/,https://www.googleapis.com/auth/"
                                "admin.directory.user.readonly");
  status.adminUrl = QStringLiteral("https://admin.google.com/ac/owl/domainwidedelegation");
  return status;
}

GoogleDirectory SeededGoogleWorkspace::directory(const QString &admin) {
  GoogleDirectory answer;
  // Takes the text after the last @, or the whole input when there is no @, in lower case so that
  // the comparisons below ignore capitals.
  const QString domain = admin.section(u'@', -1).toLower();
  if (domain == QLatin1String("gmail.com") || domain == QLatin1String("googlemail.com")) {
    answer.code = QStringLiteral("personal_gmail");
    return answer;
  }
  // Counted after the personal address check, so a refused address uses up no call. Calls 1 to 3
  // stop here and call 4 gets the list; the count is shared by all admins.
  if (++directoryCalls_ <= seededStepMissingCalls) {
    answer.code = QStringLiteral("admin_step_missing");
    return answer;
  }
  answer.domain = domain;
  for (const QString &person : seededDomainPeople) {
    const QString address = person + u'@' + domain;
    answer.addresses.append(address);
    if (seededAlreadyConnected.contains(person) || connected_.contains(address)) {
      answer.existing.append(address);
    }
  }
  return answer;
}

GoogleConnectOutcome SeededGoogleWorkspace::connect(const QList<QString> &addresses,
                                                    SeededMailboxes &mailboxes) {
  GoogleConnectOutcome outcome;
  for (const QString &address : addresses) {
    GoogleConnectResult result;
    result.address = address;
    result.domain = address.section(u'@', -1);
    if (connected_.contains(address)) {
      result.status = QStringLiteral("exists");
      result.message = QStringLiteral("Already connected.");
    } else if (address.startsWith(QLatin1String("intern@")) && !failedOnce_.contains(address)) {
      failedOnce_.insert(address);
      result.status = QStringLiteral("invalid");
      result.message = QStringLiteral("This user has no Gmail licence yet. Assign one in Google "
                                      "Admin, then retry.");
    } else {
      // Recorded at once, so a repeat of the address in the same list answers "exists" and is not
      // counted twice.
      connected_.insert(address);
      const Mailbox made =
          mailboxes.create(QJsonObject{{"address", address},
                                       {"displayName", address.section(u'@', 0, 0)},
                                       {"connection", QJsonObject{{"kind", "google_dwd"}}}});
      result.status = QStringLiteral("connected");
      result.message = QStringLiteral("Connected. The first check runs now.");
      result.mailboxId = made.id;
      ++outcome.connected;
    }
    outcome.results.append(result);
  }
  return outcome;
}

} // namespace vto::e2e
