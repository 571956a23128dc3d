#pragma once

#include "e2e/service/ClientRules.h"
#include "e2e/service/SeededAgent.h"
#include "e2e/service/SeededBlocklist.h"
#include "e2e/service/SeededClients.h"
#include "e2e/service/SeededCompany.h"
#include "e2e/service/SeededCredits.h"
#include "e2e/service/SeededDrafts.h"
#include "e2e/service/SeededFeatures.h"
#include "e2e/service/SeededGoogleWorkspace.h"
#include "e2e/service/SeededInboxSetup.h"
#include "e2e/service/SeededIntegrations.h"
#include "e2e/service/SeededLeadImports.h"
#include "e2e/service/SeededLeadLists.h"
#include "e2e/service/SeededMailboxes.h"
#include "e2e/service/SeededMigrationRuns.h"
#include "e2e/service/SeededRampup.h"
#include "e2e/service/SeededSavedSearches.h"
#include "e2e/service/SeededSettings.h"
#include "e2e/service/SeededWorkspace.h"

#include <QMap>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace vto {
struct MeResponse;
}

namespace vto::test {
class TestServer;
struct RecordedRequest;
struct ScriptedReply;
} // namespace vto::test

namespace vto::e2e {

// The service's API for a seeded account on 127.0.0.1, made from the tests' server, for the
// real app to run against: the sign-in calls, the workspaces' feature switches and credits,
// their campaigns with what the campaign screens read and the actions they send, the first
// load of the leads page (an empty lead database), and the agent's drafts with their review and
// history. The answers are the kit's own records,
// encoded as the app decodes them.
//
// The account: "ada@example.com" with the password "correct horse" (or the e-mailed code
// "123456"), a platform administrator, owner of "north" and member of "south".
//
// Every request is held against the client's rules (`ClientRules`) and the catalogue's row for
// its endpoint first; each rule it breaks, and a request for an endpoint the service does not
// have, is reported through `breach` as one line, and the request is then answered as the
// service would. A request addressed to another host than 127.0.0.1 or localhost (a web page
// that rebinds its own name to this address, say) is refused with 421 and never answered.
class SeededService final : public QObject {
  Q_OBJECT

public:
  static constexpr const char *email = "ada@example.com";
  static constexpr const char *password = "correct horse";
  static constexpr const char *code = "123456";

  // Listens on `port`, or on a free one when it is 0.
  explicit SeededService(quint16 port = 0, QObject *parent = nullptr);
  ~SeededService() override;

  QUrl url() const;
  // Answers each request after a random pause from `minMs` to `maxMs` milliseconds, as the
  // real service across a network would; by default answers come at once.
  void setPace(int minMs, int maxMs);
  const QStringList &breaches() const { return breaches_; }

signals:
  // One broken rule: "METHOD TARGET: what".
  void breach(const QString &line);
  // One request answered: "METHOD TARGET -> STATUS".
  void answered(const QString &line);

private:
  struct Call;
  struct Endpoint;

  test::ScriptedReply answer(const test::RecordedRequest &request);
  bool isOwnHost(const QByteArray &host) const;
  void setupSignIn();
  // What the signed-in user is shown: the user, the workspaces and the last one open.
  MeResponse seededMe() const;
  // The page that stands for Google's consent: it sends the browser back to the app.
  test::ScriptedReply googleConsent(const test::RecordedRequest &request);
  void setupWorkspace();
  void setupCampaigns();
  void setupCampaignParts();
  void setupMailboxes();
  SeededMailboxes &mailboxesOf(const Call &call);
  void setupLeads();
  void setupLeadLists();
  // The saved lead searches: the lists, save, delete, restore and delete for good.
  void setupSavedSearches();
  // A list's own page: taking leads out of it and its CSV export.
  void setupLeadListPage();
  SeededLeadLists &leadListsOf(const Call &call);
  // The CSV imports: the history, starting one and cancelling one.
  void setupLeadImports();
  void setupAgent();
  void setupDrafts();
  SeededDrafts &draftsOf(const Call &call);
  void setupLeadResults();
  // The settings page: the workspace record, members, invites and notification preferences.
  void setupSettings();
  // The Company tab: the profile, its research, its logo.
  void setupCompany();
  // The ramp-up reads: the rows, one mailbox's roadmap and warm-up, the templates.
  void setupRampup();
  void setupRampupChanges();
  void setupRampupTemplates();
  void setupBlocklist();
  // The Features, Client invites and Credits tabs.
  void setupWorkspaceTabs();
  SeededBlocklist &blocklistOf(const Call &call);
  SeededRampup &rampupOf(const Call &call);
  // The setup project page's fields, domains, archived domains, photo and registrars.
  void setupInboxSetupProjectFields();
  // The inbox-setup page's reads: the projects, one project and its latest run.
  void setupInboxSetup();
  // A project page's run: start, pause, resume, terminate, retry, a domain's checks and the
  // credentials file.
  void setupInboxSetupRuns();
  void report(const test::RecordedRequest &request, const QString &what);
  // Google Workspace domain-wide delegation: status, directory and connect.
  void setupGoogleWorkspace();
  // The integrations tab: registrars, API keys and webhooks.
  void setupIntegrations();
  SeededIntegrations &integrationsOf(const Call &call);
  // The migration tab's receiving side and its history of moves.
  void setupMigrationRuns();
  SeededMigrationRuns &migrationRunsOf(const Call &call);

  std::unique_ptr<test::TestServer> server_;
  ClientRules rules_;
  std::vector<Endpoint> signIn_;
  std::vector<Endpoint> workspace_;
  QMap<QString, SeededWorkspace> workspaces_;
  QMap<QString, SeededMailboxes> mailboxes_;
  QMap<QString, SeededLeadLists> leadLists_;
  QMap<QString, SeededLeadImports> leadImports_;
  QMap<QString, SeededSavedSearches> savedSearches_;
  // The reply agent of each workspace, by slug.
  QMap<QString, SeededAgent> agents_;
  QMap<QString, SeededDrafts> drafts_;
  QMap<QString, SeededSettings> settings_;
  QMap<QString, SeededCompany> companies_;
  QMap<QString, SeededRampup> rampups_;
  QMap<QString, SeededBlocklist> blocklists_;
  QMap<QString, SeededFeatures> features_;
  QMap<QString, SeededClients> clients_;
  QMap<QString, SeededCredits> credits_;
  QMap<QString, SeededInboxSetup> inboxSetup_;
  QMap<QString, SeededGoogleWorkspace> googleWorkspaces_;
  QMap<QString, SeededIntegrations> integrations_;
  QMap<QString, SeededMigrationRuns> migrationRuns_;
  QStringList breaches_;
  int sessions_ = 0;
  // The Google sign-ins under way: each authorization code the consent page gave, with the
  // challenge of the start address it came from.
  QHash<QString, QString> googleCodes_;
};

} // namespace vto::e2e
