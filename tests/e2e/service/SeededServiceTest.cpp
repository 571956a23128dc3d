/*
 * Drives the real `APIClient` against a `SeededService` and judges both sides of the exchange: the
 * answers have to decode into the client's records, and the service's list of breaches has to stay
 * empty. The fixture signs in before the test body, keeps the token, and waits for a request's
 * answer before the next step, so the steps of a test build on the state that earlier ones left in
 * the service. Service and client are made anew for a test, so seeded counts hold again at its
 * start. Broken rules are provoked through raw calls, while the tests of host and pace write HTTP
 * by hand to a socket.
 */
#include "e2e/service/SeededService.h"

#include "api/APIClient.h"
#include "models/agent/RequestsAgent.h"
#include "models/agent/SetterLesson.h"
#include "models/agent/SetterTraining.h"
#include "models/analytics/AnalyticsSummary.h"
#include "models/analytics/RequestsAnalytics.h"
#include "models/campaigns/Campaign.h"
#include "models/campaigns/CampaignLead.h"
#include "models/campaigns/CampaignList.h"
#include "models/campaigns/CampaignPatch.h"
#include "models/campaigns/FeedItem.h"
#include "models/campaigns/RequestsCampaigns.h"
#include "models/campaigns/StepIn.h"
#include "models/campaigns/Subsequence.h"
#include "models/credits/Credits.h"
#include "models/credits/RequestsCredits.h"
#include "models/deliverability/DeliverabilityReport.h"
#include "models/deliverability/RequestsDeliverability.h"
#include "models/inbox/RequestsInbox.h"
#include "models/inbox/ReviewDraft.h"
#include "models/inbox/ThreadDetail.h"
#include "models/inbox/ThreadFilter.h"
#include "models/inbox/ThreadPage.h"
#include "models/inbox/ThreadPatch.h"
#include "models/inboxsetup/RequestsInboxSetup.h"
#include "models/inboxsetup/SetupProject.h"
#include "models/inboxsetup/SetupRun.h"
#include "models/integrations/ConnectedRegistrar.h"
#include "models/integrations/RequestsIntegrations.h"
#include "models/jobs/Job.h"
#include "models/leads/Lead.h"
#include "models/leads/LeadList.h"
#include "models/leads/RequestsLeads.h"
#include "models/leads/SavedSearch.h"
#include "models/mailboxes/MailboxPage.h"
#include "models/mailboxes/RequestsMailboxes.h"
#include "models/migration/MigrationReceive.h"
#include "models/migration/MigrationRun.h"
#include "models/migration/RequestsMigration.h"
#include "models/rampup/RampupItem.h"
#include "models/rampup/RequestsRampup.h"
#include "models/settings/BlockEntry.h"
#include "models/settings/ClientInvite.h"
#include "models/settings/FeatureSwitches.h"
#include "models/settings/ManagedLabel.h"
#include "models/settings/RequestsSettings.h"
#include "models/tags/RequestsTags.h"
#include "models/tags/TagList.h"
#include "models/tags/TagRow.h"
#include "models/workspace/Created.h"
#include "models/workspace/Invite.h"
#include "models/workspace/Member.h"
#include "models/workspace/NotificationPrefs.h"
#include "models/workspace/ReplyLabel.h"
#include "models/workspace/RequestsMembers.h"
#include "models/workspace/RequestsWorkspace.h"
#include "models/workspace/WorkspaceDetail.h"
#include "session/AuthAPI.h"
#include "session/GoogleSignIn.h"
#include "support/TestServer.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QUuid>

#include <gtest/gtest.h>

namespace vto::e2e {
namespace seededservicetest {

// Has to be built before the fixture, because the initialiser of the `client` member reads it; as
// a constant of the namespace it is ready before the first test starts.
const ClientIdentity identity{QStringLiteral("2.4.1"), QStringLiteral("318"),
                              QStringLiteral("14.5")};

// The real client signed in to the seeded service.
class SeededServiceTest : public ::testing::Test {
protected:
  // A fatal assertion here makes gtest leave out the test body, so the tests can use `token`
  // without checking that the sign-in worked.
  void SetUp() override {
    auto signingIn = AuthAPI(client).passwordSignIn(QString::fromLatin1(SeededService::email),
                                                    QString::fromLatin1(SeededService::password));
    // `waitFor` spins an event loop until the task has finished, which turns the asynchronous call
    // into one step. The tests use it throughout for that reason.
    auto session = QCoro::waitFor(std::move(signingIn));
    // The text after `<<` is evaluated only when the assertion fails, so `error()` is read just
    // when the result holds an error. The same holds for the other assertions that print one.
    ASSERT_TRUE(session) << session.error().userMessage().toStdString();
    token = session->token;
    // The two are "north", which `send` addresses, and "south", which some tests address directly.
    ASSERT_EQ(session->workspaces.size(), 2);
  }

  // Runs one request to its end in "north" with the fixture's token and returns either the decoded
  // answer or the error. A test that expects a refusal reads the error from the same result.
  // Requests for "south" have to go through `client.send`, since the workspace is fixed here.
  template <typename Answer> std::expected<Answer, APIError> send(APIRequest<Answer> request) {
    return QCoro::waitFor(client.send(std::move(request), QStringLiteral("north"), token));
  }

  // A raw call to a path of the service, as a client that breaks a rule would make it.
  void call(QString path, HTTPMethod method, QList<std::pair<QByteArray, QByteArray>> headers,
            std::optional<QString> credential) {
    // Built by hand because the typed requests would fill in the key, version and credential
    // themselves; here what the caller leaves out stays out, and a `credential` of nullopt sends
    // the call without a token.
    APIClient::RawCall raw;
    raw.path = std::move(path);
    raw.method = method;
    raw.token = std::move(credential);
    raw.headers = std::move(headers);
    // A read or a delete goes without a body; the other methods carry an empty JSON object, so a
    // POST to a pause address sends `{}`.
    if (method != HTTPMethod::get && method != HTTPMethod::delete_) {
      raw.json = QJsonObject();
    }
    // Asks just for a result, not for a particular answer, since the calls made here include
    // addresses the service does not have. The caller judges the breaches. A failed ASSERT leaves
    // this helper but not the test that called it.
    ASSERT_TRUE(QCoro::waitFor(client.raw(std::move(raw))));
  }

  // The order of these members matters: `client` is initialised from `service.url()`, so the
  // service has to be declared, and thereby listening, first. Destruction runs the other way
  // round, so the client is gone before its service.
  SeededService service;
  APIClient client{APIEnvironment(service.url()), identity};
  QString token;
};

// What a browser does with the Google start address: follows the service's redirects and
// hands on the first address that is no web page, the app's callback.
QUrl browseToCallback(const QUrl &start) {
  QNetworkAccessManager network;
  QUrl at = start;
  // Stops at the first address whose scheme is not http, which is how the app's callback is
  // recognised. The limit of five hops ends the walk if the pages keep leading to one another; the
  // address returned is then still a web address and no callback.
  for (int hop = 0; hop < 5 && (at.scheme() == QLatin1String("http")); ++hop) {
    QNetworkRequest request(at);
    // Qt would otherwise follow redirects by itself. The callback has the app's own scheme, which
    // a network manager cannot fetch, so each redirect is taken by hand from its header.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = network.get(request);
    // The reply finishes through the event loop, so a local loop waits for it here and makes one
    // hop of the walk blocking.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // Resolving against the current address lets a relative `Location` work as well as a full one.
    // Without the header the address stays as it is, and the same page is asked for again until
    // the hops run out.
    at = at.resolved(QUrl::fromEncoded(reply->rawHeader("Location")));
    reply->deleteLater();
  }
  return at;
}

// Google sign-in as the app and a browser make it: the probe finds the macOS client, the start
// address leads through the consent page to the client's callback, and its code signs in once,
// with the verifier of that attempt only.
TEST_F(SeededServiceTest, GoogleSignInGoesThroughTheConsentPageToTheCallback) {
  auto probing = AuthAPI(client).nativeGoogleClient();
  EXPECT_EQ(QCoro::waitFor(std::move(probing)), NativeGoogleClient::macos);

  GoogleSignIn signIn(client, NativeGoogleClient::macos);
  QUrl callback;
  // The opener stands in for the system's browser: it gets the start address and reports that it
  // could be opened. The callback's address is kept outside the lambda, since the test exchanges
  // it a second time further down.
  signIn.setOpener([&signIn, &callback](const QUrl &start) {
    // Queued, so the opener returns before the browsing begins and `run` is already waiting when
    // `receive` brings the callback. `start` is captured by copy because the reference is no
    // longer valid when the queued call runs. With `signIn` as the context object, the call is
    // dropped if that object is gone.
    QMetaObject::invokeMethod(
        &signIn,
        [&signIn, &callback, start] {
          callback = browseToCallback(start);
          signIn.receive(callback);
        },
        Qt::QueuedConnection);
    return true;
  });
  auto running = signIn.run();
  const GoogleSignIn::Result session = QCoro::waitFor(std::move(running));
  ASSERT_TRUE(session) << callback.toString().toStdString();
  EXPECT_TRUE(isCallbackOf(callback, callbackScheme(NativeGoogleClient::macos)));
  EXPECT_EQ(session->user.email, QString::fromLatin1(SeededService::email));
  EXPECT_EQ(session->workspaces.size(), 2);
  // Shows that the token from the Google way is good for a signed-in call, just as one from the
  // password sign-in.
  auto me = AuthAPI(client).me(session->token);
  EXPECT_TRUE(QCoro::waitFor(std::move(me)));

  // The code is spent, and another attempt's verifier never takes one.
  auto again = signIn.exchange(callback);
  EXPECT_FALSE(QCoro::waitFor(std::move(again)));
  // This code is new, so it cannot fail for being spent. It was given for the challenge "x",
  // though, while `signIn` presents the verifier of its own earlier attempt, and the exchange has
  // to fail on that mismatch.
  auto fresh = signIn.exchange(browseToCallback(
      QUrl(service.url().toString() +
           QStringLiteral("/api/v1/auth/google/start?client=macos&code_challenge=x"))));
  EXPECT_FALSE(QCoro::waitFor(std::move(fresh)));
  // A refusal is no breach: two exchanges were turned down above, yet both requests kept the
  // client's rules, so the list stays empty. The same distinction holds in the tests below that
  // expect an error.
  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join(u'\n').toStdString();
}

// The Lists tab's requests: the lists and the archive, a new list, rename, delete and restore.
TEST_F(SeededServiceTest, TheListsTabsRequestsBreakNoRule) {
  auto live = send(Requests::leadLists(false));
  ASSERT_TRUE(live);
  EXPECT_EQ(live->items.size(), 4);
  auto archived = send(Requests::leadLists(true));
  ASSERT_TRUE(archived);
  EXPECT_EQ(archived->items.size(), 3);
  ListAddBody body;
  body.name = QStringLiteral("Spring owners");
  // The ids are given as an empty list, which asks for a list that starts without leads.
  body.leadIds = QList<QString>{};
  body.skipInLists = true;
  body.skipInCampaigns = true;
  auto created = send(Requests::createLeadList(body));
  ASSERT_TRUE(created);
  const QString id = created->list.id;
  ListPatch rename;
  rename.name = QStringLiteral("Summer owners");
  auto renamed = send(Requests::patchLeadList(id, rename));
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->name, QStringLiteral("Summer owners"));
  // With false the list moves to the archive, which grows from 3 to 4. The restore takes it back
  // to 3, and deleting one archived list for good leaves the 2 checked at the end.
  EXPECT_TRUE(send(Requests::deleteLeadList(id, false)));
  EXPECT_EQ(send(Requests::leadLists(true))->items.size(), 4);
  EXPECT_TRUE(send(Requests::restoreLeadList(id)));
  // `archived` was read before the changes, so its first item is a seeded list and not the one
  // made here, which has been restored by now.
  EXPECT_TRUE(send(Requests::deleteLeadList(archived->items.first().id, true)));
  EXPECT_EQ(send(Requests::leadLists(true))->items.size(), 2);
  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join(u'\n').toStdString();
}

// The lead card's request: a lead's full record, with its history, or without one.
TEST_F(SeededServiceTest, TheLeadCardsRecordBreaksNoRule) {
  auto full = send(Requests::lead(QStringLiteral("L1")));
  ASSERT_TRUE(full) << full.error().userMessage().toStdString();
  EXPECT_EQ(full->row.fullName, QStringLiteral("Grace Hopper"));
  EXPECT_EQ(full->campaigns.size(), 2);
  EXPECT_EQ(full->lists.size(), 3);
  // `extra` is optional, so it has to be asserted before its size is read through the pointer
  // syntax.
  ASSERT_TRUE(full->extra);
  EXPECT_EQ(full->extra->size(), 4);
  // A lead without campaigns and lists has to decode too, with empty collections in place of a
  // failure.
  auto bare = send(Requests::lead(QStringLiteral("L3")));
  ASSERT_TRUE(bare);
  EXPECT_TRUE(bare->campaigns.isEmpty());
  EXPECT_TRUE(bare->lists.isEmpty());
  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join(u'\n').toStdString();
}

// The import modal's and the history's requests: the history, an import into a new list and into
// a held one, the history following them to their end, and a cancel.
TEST_F(SeededServiceTest, TheImportRequestsBreakNoRule) {
  auto history = send(Requests::leadImports());
  ASSERT_TRUE(history);
  EXPECT_EQ(history->items.size(), 3);
  CsvImportBody body;
  body.fileName = QStringLiteral("people.csv");
  body.csv = QStringLiteral("email,name\na@x.example,Ann\nb@x.example,Bo\n");
  // One target field for each CSV column, in the order of the columns: the column "email" goes to
  // `email` and "name" to `full_name`.
  body.mapping = {QStringLiteral("email"), QStringLiteral("full_name")};
  body.listName = QStringLiteral("Spring people");
  auto started = send(Requests::importCsv(body));
  ASSERT_TRUE(started);
  // The new list's id comes with the answer that starts the import, so the list exists before the
  // rows are done: the 4 seeded lists are 5 in the next read.
  ASSERT_TRUE(started->listId);
  EXPECT_EQ(send(Requests::leadLists(false))->items.size(), 5);
  // The body is used again, so the name has to go before the id is set; otherwise the request
  // would name a new list and a held one at once.
  body.listName.reset();
  body.listId = QStringLiteral("list-2");
  // This overload takes JSON that is encoded in part: an object with the CSV text and no closing
  // brace. The list's id stands in `body` alone, so the answer naming "list-2" shows that the
  // remaining fields were joined to those bytes.
  auto second = send(Requests::importCsv(QByteArray(R"({"csv":"email\na@x.example")"), body));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->listId, QStringLiteral("list-2"));
  // Cancelled right after its start, before the history is read again, because a read can find an
  // import already ended.
  auto cancelled = send(Requests::cancelImport(second->importId));
  ASSERT_TRUE(cancelled);
  EXPECT_EQ(cancelled->status, QStringLiteral("cancelled"));
  auto running = send(Requests::leadImports());
  ASSERT_TRUE(running);
  // The newest import comes first, so index 0 is the cancelled one and index 1 the import started
  // before it. Its total of 2 counts the rows for Ann and Bo without the header.
  EXPECT_EQ(running->items.at(1).status, QStringLiteral("running"));
  EXPECT_EQ(running->items.at(1).totalRows, 2);
  // Nothing waits between the two reads: the import is running in one and done in the next.
  // Another read of the history put in between would upset these expectations.
  auto done = send(Requests::leadImports());
  ASSERT_TRUE(done);
  EXPECT_EQ(done->items.at(1).status, QStringLiteral("done"));
  EXPECT_FALSE(send(Requests::cancelImport(QStringLiteral("imp-none"))));
  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join(u'\n').toStdString();
}

// The saved-searches menu's requests: the two lists, a save that replaces a name, delete,
// restore and delete for good.
TEST_F(SeededServiceTest, TheSavedSearchesRequestsBreakNoRule) {
  auto live = send(Requests::savedSearches(false));
  ASSERT_TRUE(live);
  EXPECT_EQ(live->items.size(), 2);
  auto archived = send(Requests::savedSearches(true));
  ASSERT_TRUE(archived);
  ASSERT_EQ(archived->items.size(), 1);
  EXPECT_TRUE(archived->items.first().archivedAt);
  // Saving under a name that is already held overwrites that search: the answer carries the id of
  // the first seeded one, and the live list stays at 2 instead of growing to 3.
  auto saved = send(Requests::createSavedSearch(
      {QStringLiteral("us FOUNDERS"), {{QStringLiteral("title"), QStringLiteral("founder")}}}));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->id, live->items.first().id);
  EXPECT_EQ(send(Requests::savedSearches(false))->items.size(), 2);
  // The archive goes from 1 to 2 with this delete, back to 1 with the restore, and to 0 when the
  // seeded archived search is deleted for good. The live list ends at 2 again.
  EXPECT_TRUE(send(Requests::deleteSavedSearch(saved->id, false)));
  EXPECT_EQ(send(Requests::savedSearches(true))->items.size(), 2);
  EXPECT_TRUE(send(Requests::restoreSavedSearch(saved->id)));
  EXPECT_TRUE(send(Requests::deleteSavedSearch(archived->items.first().id, true)));
  EXPECT_TRUE(send(Requests::savedSearches(true))->items.isEmpty());
  EXPECT_EQ(send(Requests::savedSearches(false))->items.size(), 2);
  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join(u'\n').toStdString();
}

// The setup project page's saves: fields, a list change with its version, a refused version,
// the archived domain brought back, the photo, the registrars and the lookup.
TEST_F(SeededServiceTest, TheSetupProjectPagesSavesBreakNoRule) {
  const QString id = QStringLiteral("isp-1");
  SetupProjectPatch fields;
  fields.senderName = QStringLiteral("Ada L.");
  // An explicit null is sent for this field, which differs from leaving it unset as the other
  // fields of the patch are.
  fields.dailyLimit = Patchable<qint64>::null();
  fields.password = QStringLiteral("hunter22");
  auto saved = send(Requests::updateSetupProject(id, fields));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->senderName, QStringLiteral("Ada L."));
  // The answer tells that a password is held through a flag, and that is what the test reads after
  // sending one.
  EXPECT_TRUE(saved->hasPassword);
  SetupProjectPatch list;
  list.domains = QList<QString>{QStringLiteral("acme-mail.com")};
  // A change of the domain list goes with the version it was based on, here the one from the save
  // just before. The plain field save above went without one.
  auto listed = send(Requests::updateSetupProject(id, list, saved->version));
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->domains, QList<QString>{QStringLiteral("acme-mail.com")});
  // The patch replaces the whole list. "acme-send.com" is missing from the new one, so it moves to
  // the archived domains, from where it is restored further down.
  EXPECT_EQ(listed->archivedDomains.first().domain, QStringLiteral("acme-send.com"));
  // `saved->version` was current for the list save above, which moved the project on. Sending the
  // same version again therefore plays a second editor with an old copy.
  EXPECT_FALSE(send(Requests::updateSetupProject(id, list, saved->version)))
      << "an older version is refused";
  auto restored = send(Requests::restoreSetupDomain(id, QStringLiteral("acme-send.com")));
  ASSERT_TRUE(restored);
  EXPECT_TRUE(restored->domains.contains(QStringLiteral("acme-send.com")));
  // Twelve bytes: the 8 of the PNG signature and the 4 of "rest". The length is given outright,
  // and the bytes read back later have to equal these after their way through base64.
  const QByteArray png("\x89PNG\r\n\x1A\nrest", 12);
  auto photo = send(Requests::saveSetupPhoto(id, "image/png", QString::fromLatin1(png.toBase64())));
  ASSERT_TRUE(photo);
  EXPECT_TRUE(photo->hasPhoto);
  auto bytes = send(Requests::setupPhoto(id, photo->version));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->data, png);
  EXPECT_FALSE(send(Requests::removeSetupPhoto(id))->hasPhoto);
  EXPECT_TRUE(send(Requests::registrars())) << "the integrations tab's registrars answer here too";
  auto holders =
      send(Requests::registrarLookup({QStringLiteral("a.com"), QStringLiteral("b.net")}));
  ASSERT_TRUE(holders);
  EXPECT_EQ(holders->holders.value(QStringLiteral("a.com")), QStringLiteral("Namecheap"));
  // No known holder shows as nullopt. `value` gives the same for a name that is absent from the
  // map, so this holds whether the service leaves the domain out or sends it without a holder.
  EXPECT_EQ(holders->holders.value(QStringLiteral("b.net")), std::nullopt);
  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join(u'\n').toStdString();
}

// The inbox-setup page's changes: a new project, a rename, a deletion and its Undo.
TEST_F(SeededServiceTest, TheInboxSetupChangesBreakNoRule) {
  auto created = send(
      Requests::createSetupProject(NewSetupProjectBody{"Autumn domains", SetupMode::existing}));
  ASSERT_TRUE(created);
  EXPECT_EQ(created->mode, SetupMode::existing);
  // New projects stand first in the live list, and a deleted one stands first in the archived
  // list, so `first()` finds this project in both reads without a search.
  EXPECT_EQ(send(Requests::setupProjects(false))->items.first().id, created->id);
  SetupProjectPatch rename;
  rename.name = QStringLiteral("Winter domains");
  auto renamed = send(Requests::updateSetupProject(created->id, rename));
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->name, QStringLiteral("Winter domains"));
  // This delete archives: the project turns up in the read with true and can be restored, which is
  // what the page's Undo relies on.
  EXPECT_TRUE(send(Requests::deleteSetupProject(created->id)));
  EXPECT_EQ(send(Requests::setupProjects(true))->items.first().id, created->id);
  auto restored = send(Requests::restoreSetupProject(created->id));
  ASSERT_TRUE(restored);
  EXPECT_FALSE(restored->isArchived());
  EXPECT_FALSE(send(Requests::deleteSetupProject(QStringLiteral("isp-none"))));
  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join(u'\n').toStdString();
}

// A setup project page's run: start, pause, resume, terminate, retry, a domain's checks and
// the credentials file.
TEST_F(SeededServiceTest, TheSetupRunRequestsBreakNoRule) {
  // Two layers: the outer result tells whether the request worked, the inner optional whether
  // there is a run. The outer one has to be asserted before `*never` is read, and both are
  // asserted where a run is expected.
  auto never = send(Requests::latestSetupRun(QStringLiteral("isp-1")));
  ASSERT_TRUE(never) << "a project that never ran answers no run, not a failure";
  EXPECT_FALSE(*never);
  auto project = send(Requests::setupProject(QStringLiteral("isp-1")));
  ASSERT_TRUE(project);
  // The run is described by what the project read just before holds, so the request stays in step
  // with the seed if its domains change.
  NewSetupRunBody body;
  body.mode = project->mode;
  body.templateId = project->id;
  body.domains = project->domains;
  body.admin = project->admin;
  body.senderName = QStringLiteral("Ada Lovelace");
  auto started = send(Requests::startSetupRun(body));
  ASSERT_TRUE(started);
  EXPECT_EQ(started->rows.size(), 6);
  EXPECT_TRUE(started->isLive());
  auto latest = send(Requests::latestSetupRun(QStringLiteral("isp-1")));
  ASSERT_TRUE(latest && *latest);
  EXPECT_EQ((*latest)->id, started->id);
  EXPECT_EQ(send(Requests::pauseSetupRun(started->id))->control, RunControl::paused);
  EXPECT_EQ(send(Requests::resumeSetupRun(started->id))->control, RunControl::run);
  // Terminating comes last because it ends the run: `isLive()` turns false, whereas pause and
  // resume only switch the control of a run that goes on.
  auto stopped = send(Requests::terminateSetupRun(started->id));
  ASSERT_TRUE(stopped);
  EXPECT_EQ(stopped->control, RunControl::terminated);
  EXPECT_FALSE(stopped->isLive());

  auto failed = send(Requests::latestSetupRun(QStringLiteral("isp-4")));
  ASSERT_TRUE(failed && *failed);
  EXPECT_EQ((*failed)->failedCount(), 2);
  // A retry limited to a domain that is not among the failed ones leaves both failures in place,
  // so the count stays at 2. With nullopt the whole run is retried, and the count drops to 0.
  auto one = send(Requests::retrySetupRun((*failed)->id, QStringLiteral("other.com")));
  ASSERT_TRUE(one);
  EXPECT_EQ(one->failedCount(), 2) << "another domain";
  auto all = send(Requests::retrySetupRun((*failed)->id, std::nullopt));
  ASSERT_TRUE(all);
  EXPECT_EQ(all->failedCount(), 0);
  auto checks = send(Requests::setupChecks((*failed)->id, QStringLiteral("smile-mail.com")));
  ASSERT_TRUE(checks);
  EXPECT_EQ(checks->inboxes.size(), 3);
  auto file = send(Requests::setupCredentials(QStringLiteral("isp-3")));
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->data.startsWith("email,password"));
  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join(u'\n').toStdString();
}

// The list picker's requests: a new list with ticked leads, then more into it and a search's
// first leads into another list.
TEST_F(SeededServiceTest, TheListPickersRequestsBreakNoRule) {
  ListAddBody body;
  body.name = QStringLiteral("Picked owners");
  body.leadIds = QList<QString>{QStringLiteral("lead-1"), QStringLiteral("lead-2")};
  body.skipInLists = true;
  body.skipInCampaigns = false;
  auto created = send(Requests::createLeadList(body));
  ASSERT_TRUE(created);
  EXPECT_EQ(created->added, 2);
  EXPECT_EQ(created->list.leadCount, 2);
  // The name is cleared because the list now exists and is addressed by its id. One lead that was
  // not yet in it makes `added` 1 and brings the list from 2 to 3.
  body.name.reset();
  body.leadIds = QList<QString>{QStringLiteral("lead-3")};
  auto added = send(Requests::addToLeadList(created->list.id, body));
  ASSERT_TRUE(added);
  EXPECT_EQ(added->added, 1);
  EXPECT_EQ(added->leadCount, 3);
  ListAddBody search;
  // Leads can be named by a filter instead of by ids. The empty filter narrows nothing, and the
  // limit of 40 decides how many of the first leads are taken, hence the 40 added.
  search.filter = LeadFilterBody{};
  search.limit = 40;
  search.skipInLists = true;
  search.skipInCampaigns = true;
  auto searched = send(Requests::addToLeadList(QStringLiteral("list-2"), search));
  ASSERT_TRUE(searched);
  EXPECT_EQ(searched->added, 40);
  EXPECT_FALSE(send(Requests::addToLeadList(QStringLiteral("list-none"), search)));
  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join(u'\n').toStdString();
}

// A list's page: ticked leads taken out of the list and put back (its Undo), and its CSV, the
// newest leads up to a limit or the ticked ones.
TEST_F(SeededServiceTest, TheListPagesRequestsBreakNoRule) {
  const QList<QString> ticked{QStringLiteral("L1"), QStringLiteral("L2")};
  auto removed = send(Requests::removeFromLeadList(QStringLiteral("list-2"), ticked));
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->removed, 2);
  ListAddBody back;
  back.leadIds = ticked;
  // The Undo is an ordinary add with the ids that were taken out. It comes before the exports, so
  // the ticked leads are back in the list when the file is asked for.
  EXPECT_TRUE(send(Requests::addToLeadList(QStringLiteral("list-2"), back)));
  EXPECT_FALSE(send(Requests::removeFromLeadList(QStringLiteral("list-none"), ticked)));
  auto newest = send(Requests::exportList(QStringLiteral("list-2"), 3));
  ASSERT_TRUE(newest);
  // Each row ends in CRLF, the last one included, so counting the line ends counts the rows: a
  // header and 3 leads give 4. The export of the two ticked leads gives 3 in the same way.
  EXPECT_EQ(newest->data.count("\r\n"), 4) << "a header row and three leads";
  auto picked = send(Requests::exportTicked(QStringLiteral("list-2"), ticked));
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->data.count("\r\n"), 3);

  // A list renamed to hold "fail" has its file refused, both ways of asking.
  ListPatch failing;
  failing.name = QStringLiteral("Fails to export");
  ASSERT_TRUE(send(Requests::patchLeadList(QStringLiteral("list-2"), failing)));
  auto refused = send(Requests::exportList(QStringLiteral("list-2"), 3));
  ASSERT_FALSE(refused);
  // The failure is scripted through the list's name, so a test can bring it about with a plain
  // rename. The request itself is well formed, and the breaches stay empty in spite of the 500.
  EXPECT_EQ(refused.error().status(), 500);
  EXPECT_FALSE(send(Requests::exportTicked(QStringLiteral("list-2"), ticked)));
  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join(u'\n').toStdString();
}

// Every read and action the built screens send: each answer decodes into its record, and no
// request of the real client breaks a rule.
TEST_F(SeededServiceTest, TheClientsRequestsBreakNoRuleAndTheAnswersDecode) {
  auto list = send(Requests::campaigns(false));
  ASSERT_TRUE(list);
  // Fatal, because the first campaign's id is taken from this list and carries the rest of the
  // test.
  ASSERT_EQ(list->items.size(), 5);
  auto archived = send(Requests::campaigns(true));
  ASSERT_TRUE(archived);
  EXPECT_EQ(archived->items.size(), 2);
  const QString id = list->items.first().id;

  auto campaign = send(Requests::campaign(id));
  ASSERT_TRUE(campaign);
  EXPECT_EQ(campaign->stepList().size(), 2);
  EXPECT_TRUE(
      send(Requests::campaignLeads(id, std::nullopt, std::nullopt, false, std::nullopt, 100)));
  EXPECT_TRUE(send(Requests::campaignActivity(id, std::nullopt)));
  EXPECT_TRUE(send(Requests::campaignMessages(id)));
  EXPECT_TRUE(send(Requests::subsequences(id)));
  EXPECT_TRUE(send(Requests::tags()));
  EXPECT_TRUE(send(Requests::replyLabels()));
  EXPECT_TRUE(send(Requests::pollInbox()));
  EXPECT_TRUE(send(Requests::threads(ThreadFilter{}, std::nullopt)));
  EXPECT_TRUE(send(Requests::leadLists()));
  EXPECT_TRUE(send(Requests::features()));
  EXPECT_TRUE(send(Requests::credits()));
  EXPECT_TRUE(send(Requests::mailboxes(std::nullopt, false)));
  EXPECT_TRUE(send(Requests::analyticsSummary(QStringLiteral("2026-03-01"),
                                              QStringLiteral("2026-03-07"), {id}, {}, {})));
  const auto deliverability = send(Requests::deliverability());
  ASSERT_TRUE(deliverability);
  // Fatal as well, since `first()` on an empty list is not allowed and the detail read needs an
  // inbox's id.
  ASSERT_FALSE(deliverability->inboxes.isEmpty());
  EXPECT_TRUE(send(Requests::deliverabilityInbox(deliverability->inboxes.first().id)));

  CampaignPatch rename;
  rename.name = QStringLiteral("Renamed");
  auto renamed = send(Requests::patchCampaign(id, rename, campaign->version));
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->name, QStringLiteral("Renamed"));
  // A save raises the version by one. `value_or(0)` covers a campaign that came without a version,
  // which would then be expected at 1.
  EXPECT_EQ(renamed->version, campaign->version.value_or(0) + 1);
  // `campaign->version` is the one from before the rename, so this repeats an edit made on an old
  // copy. The code is checked besides the refusal, so another kind of error would not pass for the
  // conflict.
  const auto stale = send(Requests::patchCampaign(id, rename, campaign->version));
  ASSERT_FALSE(stale) << "a stale version is refused";
  EXPECT_EQ(stale.error().code(), QStringLiteral("version_conflict"));

  // The settings tab's two saves: the options and senders, then the schedule.
  CampaignPatch settings;
  CampaignOptions options;
  options.dailyLimit = 500;
  options.cc = QList<QString>{QStringLiteral("a@x.example")};
  settings.settings = options;
  settings.senderMailboxIds = QList<QString>{QStringLiteral("m-1")};
  // Each save has to send the version that the save before it returned: first the one from the
  // rename, then the one from this answer for the schedule. Using an older one would end in the
  // conflict shown above.
  auto saved = send(Requests::patchCampaign(id, settings, renamed->version));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->settings->dailyLimit, 500);
  EXPECT_EQ(saved->senderList().size(), 1);
  CampaignPatch timing;
  CampaignSchedule schedule;
  schedule.startDate = QStringLiteral("2026-04-01");
  schedule.schedules = {
      ScheduleWindow::fresh(QStringLiteral("Europe/London"), QStringLiteral("Main"))};
  timing.schedule = schedule;
  saved = send(Requests::patchCampaign(id, timing, saved->version));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->schedule, schedule);
  // The schedule patch did not set the options, and fields that are not set stay as they are. The
  // copy addressed in the settings save has to be there still.
  EXPECT_EQ(saved->settings->cc, options.cc) << "a schedule save leaves the options";

  EXPECT_TRUE(send(Requests::putSteps(id, {StepIn{}})));
  EXPECT_EQ(send(Requests::pauseCampaign(id))->status, CampaignStatus::paused);
  // The campaign has to be running when it is deleted further down, because the restore is checked
  // for turning a running campaign into a paused one.
  EXPECT_EQ(send(Requests::launchCampaign(id, true))->status, CampaignStatus::running);
  // The copy starts as a draft although its source is running. `id` still names the source, so the
  // delete and the restore that follow do not touch the copy.
  EXPECT_EQ(send(Requests::duplicateCampaign(id))->status, CampaignStatus::draft);
  EXPECT_TRUE(send(Requests::deleteCampaign(id, false)));
  EXPECT_EQ(send(Requests::restoreCampaign(id))->status, CampaignStatus::paused)
      << "a running campaign comes back paused";
  EXPECT_TRUE(send(Requests::createCampaign(CreateCampaignBody{QStringLiteral("New")})));

  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join(u'\n').toStdString();
}

// The accounts page's reads and row actions, and the archive's: each answer decodes, the one
// refused resume is the service's own answer, and no request breaks a rule.
TEST_F(SeededServiceTest, TheMailboxRequestsBreakNoRuleAndTheAnswersDecode) {
  auto live = send(Requests::mailboxes(std::nullopt, false));
  ASSERT_TRUE(live);
  EXPECT_EQ(live->items.size(), 7);
  auto archived = send(Requests::mailboxes(std::nullopt, true));
  ASSERT_TRUE(archived);
  EXPECT_EQ(archived->items.size(), 2);

  EXPECT_EQ(send(Requests::pauseMailbox(QStringLiteral("m-1")))->status, MailboxStatus::paused);
  EXPECT_EQ(send(Requests::resumeMailbox(QStringLiteral("m-1")))->status, MailboxStatus::active);
  // A resume can be turned down: "m-1" goes back to active, while "m-6" gets a 422, which the
  // client has to pass on as an error with its status.
  const auto refused = send(Requests::resumeMailbox(QStringLiteral("m-6")));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().status(), 422);
  EXPECT_TRUE(send(Requests::verifyMailbox(QStringLiteral("m-1"))));
  EXPECT_TRUE(send(Requests::mailbox(QStringLiteral("m-1"))));
  // Archived with false and then restored, which leaves the archive at its seeded 2. Deleting the
  // archived "m-9" for good then brings it to 1.
  EXPECT_TRUE(send(Requests::deleteMailbox(QStringLiteral("m-2"), false)));
  EXPECT_EQ(send(Requests::restoreMailbox(QStringLiteral("m-2")))->id, QStringLiteral("m-2"));
  EXPECT_TRUE(send(Requests::deleteMailbox(QStringLiteral("m-9"), true)));
  EXPECT_EQ(send(Requests::mailboxes(std::nullopt, true))->items.size(), 1);

  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join(u'\n').toStdString();
}

// The notifier's requests: the unread counts of every workspace, then in a workspace its
// notification settings, reply labels, waiting positive replies of one label and every mailbox.
TEST_F(SeededServiceTest, TheNotifiersRequestsBreakNoRuleAndTheAnswersDecode) {
  // The unread counts span the workspaces, so they are asked for through `AuthAPI` with the token
  // alone and not through `send`, which names a workspace.
  const AuthAPI auth(client);
  auto asking = auth.unreadCounts(token);
  const auto counts = QCoro::waitFor(asking);
  ASSERT_TRUE(counts);
  EXPECT_EQ(counts->workspaces.size(), 2);
  EXPECT_TRUE(send(Requests::notificationPrefs()));
  EXPECT_TRUE(send(Requests::replyLabels()));
  const auto interested = send(Requests::waitingReplies(QStringLiteral("interested"), 14, 100));
  ASSERT_TRUE(interested);
  ASSERT_EQ(interested->items.size(), 1);
  EXPECT_EQ(interested->items.at(0).id, QStringLiteral("th1"));
  // A label without waiting replies is answered with an empty page and not with an error.
  EXPECT_TRUE(send(Requests::waitingReplies(QStringLiteral("won"), 14, 100))->items.isEmpty());
  EXPECT_TRUE(send(Requests::mailboxes(std::nullopt, false)));

  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join(u'\n').toStdString();
}

// The ramp-up reads: a row for every live mailbox, one in each phase; a roadmap day by day with
// 30 days of warm-up; the active templates and the archived one. Each answer decodes, and no
// request breaks a rule.
TEST_F(SeededServiceTest, TheRampupReadsBreakNoRuleAndTheAnswersDecode) {
  auto rows = send(Requests::rampup());
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->items.size(), 7);
  auto detail = send(Requests::rampupDetail(QStringLiteral("m-1")));
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->days.size(), 28);
  auto stats = send(Requests::rampupStats(QStringLiteral("m-1"), 30));
  ASSERT_TRUE(stats);
  // The number of days answered follows the number asked for, here 30, whereas the roadmap's 28
  // days come from the plan itself.
  EXPECT_EQ(stats->days.size(), 30);
  EXPECT_EQ(send(Requests::rampupDetail(QStringLiteral("nope"))).error().status(), 404);
  auto active = send(Requests::rampupTemplates(false));
  ASSERT_TRUE(active);
  EXPECT_EQ(active->items.size(), 3);
  // The read of the active templates also brings the number of archived ones, so a page can show
  // it without a second request. It has to agree with the archived read below.
  EXPECT_EQ(active->archivedCount, 1);
  EXPECT_EQ(send(Requests::rampupTemplates(true))->items.size(), 1);

  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join(u'\n').toStdString();
}

// The ramp-up changes the page sends: a mailbox's warm-up off, its roadmap paused, resumed and
// extended, and a bulk pause in which the row without a roadmap fails.
TEST_F(SeededServiceTest, TheRampupChangesBreakNoRuleAndTheAnswersDecode) {
  // A patch with one field set: the warm-up is switched off and the remaining settings are left
  // alone.
  WarmupSettingsPatch off;
  off.enabled = false;
  auto warmed = send(Requests::saveWarmupSettings(QStringLiteral("m-1"), off));
  ASSERT_TRUE(warmed);
  EXPECT_FALSE(warmed->settings.enabled);
  auto paused = send(Requests::pauseRoadmap(QStringLiteral("m-1")));
  ASSERT_TRUE(paused);
  EXPECT_TRUE(paused->plan->isPaused());
  auto resumed = send(Requests::resumeRoadmap(QStringLiteral("m-1")));
  ASSERT_TRUE(resumed);
  EXPECT_EQ(resumed->plan->state, QStringLiteral("running"));
  auto extended = send(Requests::extendRoadmap(QStringLiteral("m-1"), 7));
  ASSERT_TRUE(extended);
  // The extension adds to the length the roadmap had after the resume, so the check is relative
  // and holds for another seeded length too.
  EXPECT_EQ(extended->plan->length, resumed->plan->length + 7);
  RampupBulkBody body;
  // "m-1" can be paused here because it was resumed above, while "m-4" has no roadmap to pause.
  // The bulk request as a whole still succeeds and reports the two outcomes apart: 1 done and 1
  // failed, with the mailbox named.
  body.mailboxIds = {QStringLiteral("m-1"), QStringLiteral("m-4")};
  body.action = QStringLiteral("pause");
  auto bulk = send(Requests::rampupBulk(body));
  ASSERT_TRUE(bulk);
  EXPECT_EQ(bulk->ok, 1);
  ASSERT_EQ(bulk->failed.size(), 1);
  EXPECT_EQ(bulk->failed.first().mailboxId, QStringLiteral("m-4"));

  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join(u'\n').toStdString();
}

// The template changes a new user makes: a template created, renamed with its version (a stale
// one refused), accounts restarted on it, archived, restored, archived again and deleted for good.
TEST_F(SeededServiceTest, TheTemplateChangesBreakNoRuleAndTheAnswersDecode) {
  NewTemplateBody made;
  made.name = QStringLiteral("Spring domains");
  made.provider = QStringLiteral("google");
  made.stages = Roadmap::defaultStages(QStringLiteral("google"));
  auto created = send(Requests::createTemplate(made));
  ASSERT_TRUE(created);
  // The length is not sent. It comes back with the created template, 28 for the default stages of
  // "google".
  EXPECT_EQ(created->length, 28);
  EXPECT_EQ(send(Requests::rampupTemplates(false))->items.size(), 4);
  TemplatePatch rename;
  rename.name = QStringLiteral("Spring");
  auto renamed = send(Requests::updateTemplate(created->id, rename, created->version));
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->name, QStringLiteral("Spring"));
  // The rename moved the template past `created->version`, so the same version a second time is
  // answered with 409.
  EXPECT_EQ(send(Requests::updateTemplate(created->id, rename, created->version)).error().status(),
            409);
  RampupBulkBody restart;
  // "m-4" is the mailbox whose bulk pause fails for want of a roadmap. A restart works for it all
  // the same, since it begins a new plan from the template, so both count as done; the detail read
  // below confirms the template's id.
  restart.mailboxIds = {QStringLiteral("m-4"), QStringLiteral("m-1")};
  restart.action = QStringLiteral("restart");
  restart.templateId = created->id;
  auto bulk = send(Requests::rampupBulk(restart));
  ASSERT_TRUE(bulk);
  EXPECT_EQ(bulk->ok, 2);
  EXPECT_EQ(send(Requests::rampupDetail(QStringLiteral("m-4")))->item.plan->templateId,
            created->id);
  // A template can be archived although two mailboxes run on it. The archive goes from 1 to 2
  // here, and after the restore, the second archiving and the delete for good it is back at 1.
  ASSERT_TRUE(send(Requests::deleteTemplate(created->id, false)));
  EXPECT_EQ(send(Requests::rampupTemplates(true))->items.size(), 2);
  ASSERT_TRUE(send(Requests::restoreTemplate(created->id)));
  ASSERT_TRUE(send(Requests::deleteTemplate(created->id, false)));
  ASSERT_TRUE(send(Requests::deleteTemplate(created->id, true)));
  EXPECT_EQ(send(Requests::rampupTemplates(true))->items.size(), 1);
  // After a delete for good there is nothing left to restore, so the id is answered with 404,
  // unlike after the first delete.
  EXPECT_EQ(send(Requests::restoreTemplate(created->id)).error().status(), 404);

  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join(u'\n').toStdString();
}

// The Google Workspace way as a new user meets it: the Authorize step missing three times, then
// the domain's inboxes; a connect with the intern failing once, then its retry.
TEST_F(SeededServiceTest, TheGoogleWorkspaceRequestsBreakNoRuleAndTheAnswersDecode) {
  auto status = send(Requests::googleWorkspaceStatus());
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->ready);
  // The reason arrives in `code` of an answer that succeeded, not as an error. This try does not
  // use up one of the three misses that the administrator's address is given below.
  EXPECT_EQ(send(Requests::googleWorkspaceDirectory(QStringLiteral("me@gmail.com")))->code,
            QStringLiteral("personal_gmail"));
  const QString admin = QStringLiteral("admin@northwind.example");
  // The service counts these tries: three report the missing step, and the fourth, after the loop,
  // brings the directory. An extra directory request for this address would shift the sequence.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(send(Requests::googleWorkspaceDirectory(admin))->code,
              QStringLiteral("admin_step_missing"));
  }
  auto directory = send(Requests::googleWorkspaceDirectory(admin));
  ASSERT_TRUE(directory);
  EXPECT_FALSE(directory->code);
  EXPECT_EQ(directory->addresses.size(), 8);
  EXPECT_EQ(directory->existing.size(), 2);
  auto first = send(Requests::googleWorkspaceConnect(
      {QStringLiteral("alan@northwind.example"), QStringLiteral("intern@northwind.example")}));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->connected, 1);
  // Results come in the order of the addresses sent, so index 1 is the intern. One address failing
  // does not fail the request: 1 is connected and the other can be tried again.
  EXPECT_EQ(first->results.at(1).status, QStringLiteral("invalid"));
  auto retry = send(Requests::googleWorkspaceConnect({QStringLiteral("intern@northwind.example")}));
  EXPECT_EQ(retry->connected, 1);
  // The connected inboxes join the workspace's mailboxes: 7 seeded, 1 from the first connect and 1
  // from the retry make 9.
  EXPECT_EQ(send(Requests::mailboxes(std::nullopt, false))->items.size(), 9);

  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join(u'\n').toStdString();
}

// The drafts review's reads and actions: a draft approved, skipped with a reason, undone and
// put back moves between the waiting queue and the reviewed tabs, the answers decode and no
// request breaks a rule.
TEST_F(SeededServiceTest, TheDraftsRequestsBreakNoRuleAndTheAnswersDecode) {
  // Reads the waiting queue afresh at each call, because the steps below are judged by whether the
  // draft has left the queue or come back to it.
  auto waitingIds = [this] {
    QStringList ids;
    const auto page = send(Requests::drafts(QStringLiteral("review")));
    for (const ReviewDraft &item : page->items) {
      ids << item.draft.id;
    }
    return ids;
  };
  EXPECT_EQ(waitingIds().size(), 5);
  auto waiting = send(Requests::drafts(QStringLiteral("review")));
  ASSERT_TRUE(waiting);
  // A copy, kept because the draft leaves the queue and returns while its id and thread are still
  // needed.
  const ReviewDraft first = waiting->items.first();
  auto detail = send(Requests::thread(first.draft.threadId));
  ASSERT_TRUE(detail);
  EXPECT_FALSE(detail->messages.isEmpty());
  EXPECT_EQ(send(Requests::draftVersions(first.draft.id))->versions.size(), 3);
  EXPECT_TRUE(send(Requests::setterTraining()));

  ApproveDraftBody edited;
  edited.body = QStringLiteral("Thursday works.");
  // Asks for an approval that can still be taken back, which the undo below does.
  edited.undo = true;
  ASSERT_TRUE(send(Requests::approveDraft(first.draft.id, edited)));
  EXPECT_EQ(send(Requests::draftTraining(first.draft.id))->kind, QStringLiteral("same"));
  EXPECT_FALSE(waitingIds().contains(first.draft.id));
  // The draft was approved with another text than its own, so it is found among the edited ones,
  // and no longer in the queue.
  EXPECT_EQ(send(Requests::drafts(QStringLiteral("edited")))->items.size(), 1);
  EXPECT_TRUE(send(Requests::undoApproveDraft(first.draft.id)));
  EXPECT_TRUE(waitingIds().contains(first.draft.id));

  ASSERT_TRUE(send(Requests::rejectDraft(first.draft.id, std::nullopt)));
  // The same draft is rejected a second time, now with a reason. The service accepts this for a
  // draft that is already rejected, and the training read next has a lesson, whose id the update
  // needs.
  ASSERT_TRUE(send(Requests::rejectDraft(first.draft.id, QStringLiteral("Too long"))));
  const auto taught = send(Requests::draftTraining(first.draft.id));
  ASSERT_TRUE(taught && taught->lesson);
  SetterLessonPatch off;
  off.status = QStringLiteral("off");
  EXPECT_TRUE(send(Requests::updateSetterLesson(taught->lesson->id, off)));
  EXPECT_EQ(send(Requests::drafts(QStringLiteral("skipped")))->items.size(), 2);
  // Puts the rejected draft back, so the queue holds its 5 again and the test ends where it began.
  EXPECT_TRUE(send(Requests::restoreDraft(first.draft.id)));
  EXPECT_EQ(waitingIds().size(), 5);

  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join(u'\n').toStdString();
}

// The conversation pane: a thread's waiting drafts approved and rejected, the archived tab.
TEST_F(SeededServiceTest, TheConversationsRequestsBreakNoRuleAndTheAnswersDecode) {
  auto detail = send(Requests::thread(QStringLiteral("th4")));
  ASSERT_TRUE(detail);
  ASSERT_EQ(detail->drafts.size(), 2);
  ApproveDraftBody edited;
  edited.body = QStringLiteral("Thursday works.");
  // Both drafts belong to one thread and are settled apart from each other: approving the first
  // leaves the second open to be rejected. The approval's answer wraps the draft, the rejection's
  // answer is the draft itself.
  const auto approved = send(Requests::approveDraft(detail->drafts[0].id, edited));
  ASSERT_TRUE(approved);
  EXPECT_EQ(approved->draft.status, QStringLiteral("approved"));
  const auto rejected = send(Requests::rejectDraft(detail->drafts[1].id, std::nullopt));
  ASSERT_TRUE(rejected);
  EXPECT_EQ(rejected->status, QStringLiteral("rejected"));
  EXPECT_FALSE(send(Requests::rejectDraft(QStringLiteral("th4-d9"), std::nullopt)));

  ThreadFilter archived;
  archived.tab = ThreadFilter::Tab::archived;
  const auto page = send(Requests::threads(archived, std::nullopt));
  ASSERT_TRUE(page);
  ASSERT_EQ(page->items.size(), 1);
  EXPECT_EQ(page->items[0].status, QStringLiteral("archived"));
  const auto open = send(Requests::threads(ThreadFilter{}, std::nullopt));
  ASSERT_TRUE(open);
  // The default filter has to leave archived threads out; the one found under the archived tab
  // must not show up here as well.
  EXPECT_TRUE(std::none_of(open->items.begin(), open->items.end(), [](const InboxThread &t) {
    return t.status == QLatin1String("archived");
  }));
  const auto html = send(Requests::thread(page->items[0].id));
  ASSERT_TRUE(html);
  // This message has no plain text, only HTML, so a reader that relied on `body` would show
  // nothing.
  EXPECT_TRUE(html->messages[1].body.isEmpty());
  EXPECT_TRUE(html->messages[1].html.has_value());

  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join(u'\n').toStdString();
}

// Each rule a request breaks is named once, with the request.
TEST_F(SeededServiceTest, NamesTheRuleEachRequestBreaks) {
  const QString pause = QStringLiteral("/api/v1/w/north/campaigns/c-1/pause");
  // Kept for the check after the table, which needs it not to have been used for an accepted
  // action. That is why the rename case makes a key of its own: a request that reuses this one
  // could make the pause below count as a repeat.
  const QString key = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
  // One request and the rule it breaks: `name` labels a failure, `signedIn` decides whether the
  // token goes along, and `breach` is a piece of the reported line. A new case has to keep every
  // other rule, since exactly one breach is accepted.
  struct Case {
    const char *name;
    QString path;
    HTTPMethod method;
    QList<std::pair<QByteArray, QByteArray>> headers;
    bool signedIn;
    QString breach;
  };
  const QList<Case> cases{
      {"an action without its key", pause, HTTPMethod::post, {}, true, "no Idempotency-Key"},
      {"a key in capitals",
       pause,
       HTTPMethod::post,
       {{"Idempotency-Key", key.toUpper().toUtf8()}},
       true,
       "is no lower-case UUID"},
      {"a key on a read",
       QStringLiteral("/api/v1/w/north/campaigns"),
       HTTPMethod::get,
       {{"Idempotency-Key", key.toUtf8()}},
       true,
       "an Idempotency-Key the catalogue gives none"},
      {"a rename without the version",
       QStringLiteral("/api/v1/w/north/campaigns/c-1"),
       HTTPMethod::patch,
       {{"Idempotency-Key", QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8()}},
       true,
       "no If-Match"},
      {"a workspace call without a credential",
       QStringLiteral("/api/v1/w/north/campaigns"),
       HTTPMethod::get,
       {},
       false,
       "no credential"},
      {"a credential before sign-in",
       QStringLiteral("/api/v1/auth/methods"),
       HTTPMethod::get,
       {},
       true,
       "a credential goes with a call made before sign-in"},
      {"another Accept",
       QStringLiteral("/api/v1/auth/methods"),
       HTTPMethod::get,
       {{"Accept", "*/*"}},
       false,
       "Accept is"},
      {"a workspace of someone else",
       QStringLiteral("/api/v1/w/east/campaigns"),
       HTTPMethod::get,
       {},
       true,
       "no workspace \"east\""},
      {"an endpoint the service lacks",
       QStringLiteral("/api/v1/w/north/campaign"),
       HTTPMethod::get,
       {},
       true,
       "no such endpoint"},
      {"the path prefix",
       QStringLiteral("/api/v2/w/north/campaigns"),
       HTTPMethod::get,
       {},
       true,
       "outside the service's API"},
  };
  for (const Case &c : cases) {
    // Names the case in failures raised inside `call` too, where the line number alone would not
    // tell which request it was.
    SCOPED_TRACE(c.name);
    // The service adds up its breaches for as long as it lives, so the length before the call
    // marks where the lines of this case begin.
    const qsizetype before = service.breaches().size();
    call(c.path, c.method, c.headers, c.signedIn ? std::optional(token) : std::nullopt);
    const QStringList broken = service.breaches().mid(before);
    ASSERT_EQ(broken.size(), 1) << broken.join(u'\n').toStdString();
    EXPECT_TRUE(broken.first().contains(c.breach)) << broken.first().toStdString();
  }

  // A key sent again with another request.
  const qsizetype before = service.breaches().size();
  // The first use of the key is in order and adds nothing. The second sends the same key for
  // campaign "c-2", another request, so the two calls together add exactly one breach.
  call(pause, HTTPMethod::post, {{"Idempotency-Key", key.toUtf8()}}, token);
  call(QStringLiteral("/api/v1/w/north/campaigns/c-2/pause"), HTTPMethod::post,
       {{"Idempotency-Key", key.toUtf8()}}, token);
  ASSERT_EQ(service.breaches().size(), before + 1);
  EXPECT_TRUE(service.breaches().constLast().contains(QStringLiteral("came before")));
}

// What the service answers to `requests` written at once on one connection, once `count`
// status lines have come back (or the wait ran out).
QByteArray exchange(const QUrl &url, const QByteArray &requests, int count) {
  // A bare socket, because the tests below set the Host header themselves and put two requests on
  // one connection before the first is answered.
  QTcpSocket socket;
  socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(url.port()));
  if (!socket.waitForConnected(10'000))
    return {};
  socket.write(requests);
  QByteArray answers;
  // Gathers what arrives piece by piece and stops once the expected number of status lines has
  // begun. The last answer's body may still be under way then, so callers should look at the
  // status lines and not at complete bodies.
  const bool all = test::waitUntil(
      [&] {
        answers += socket.readAll();
        return answers.count("HTTP/1.1 ") >= count;
      },
      20'000);
  // The mark in front keeps a partial result from passing for an answer: a check for a leading
  // "HTTP/1.1 " fails, and the text that did arrive is shown with the failure.
  return all ? answers : QByteArray("(too few answers) " + answers);
}

// Only the loopback names reach the service: a page that rebinds its own name to 127.0.0.1
// still sends its own Host, and gets nothing of the account.
TEST(SeededServiceHostTest, RefusesRequestsAddressedToAnotherHost) {
  SeededService service;
  const QByteArray port = QByteArray::number(service.url().port());
  const QByteArray path = "/api/v1/w/north/campaigns";
  struct Case {
    const char *host;
    bool refused;
  };
  for (const Case &c : {Case{"evil.example", true}, Case{"127.0.0.1", false},
                        Case{"LocalHost", false}, Case{"127.0.0.2", true}}) {
    SCOPED_TRACE(c.host);
    const QByteArray answer = exchange(
        service.url(), "GET " + path + " HTTP/1.1\r\nHost: " + c.host + ':' + port + "\r\n\r\n", 1);
    // Has to come before the comparison: no answer at all is not a 421 either, so the cases that
    // expect no refusal would pass on an empty result.
    ASSERT_TRUE(answer.startsWith("HTTP/1.1 ")) << answer.toStdString();
    // These requests carry no credential, so an accepted host does not mean a 200. What is
    // compared is just whether the answer is the 421 for a foreign host.
    EXPECT_EQ(answer.startsWith("HTTP/1.1 421"), c.refused) << answer.left(40).toStdString();
  }
}

// At a pace each answer waits its pause, and two requests on one connection are answered in
// their order, one pause after the other.
TEST(SeededServiceHostTest, AnswersAtItsPaceInOrder) {
  SeededService service;
  // Equal bounds make the random pause a fixed one, so the least total time can be worked out: two
  // answers, one after the other, take at least 2 × 150 = 300 ms.
  service.setPace(150, 150);
  const QByteArray port = QByteArray::number(service.url().port());
  QElapsedTimer clock;
  clock.start();
  // Both requests go out in one write. They are chosen to end in different statuses, 404 for the
  // unknown workspace and 421 for the foreign host, so the order of the answers can be read from
  // their positions.
  const QByteArray answers = exchange(
      service.url(),
      "GET /api/v1/w/nowhere/a HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n\r\n" +
          "GET /api/v1/w/north/campaigns HTTP/1.1\r\nHost: evil.example:" + port + "\r\n\r\n",
      2);
  // Only a lower bound, because connecting and a busy machine add time. Pauses that ran side by
  // side would end after about 150 ms and fail here.
  EXPECT_GE(clock.elapsed(), 300);
  const qsizetype first = answers.indexOf("HTTP/1.1 404");
  const qsizetype second = answers.indexOf("HTTP/1.1 421");
  ASSERT_GE(first, 0) << answers.toStdString();
  // A missing 421 gives -1, which is not greater than `first`, so this one check covers both a
  // lost second answer and a wrong order.
  EXPECT_GT(second, first) << answers.toStdString();
}

// The settings page's reads and changes: the client's requests keep every rule, and the
// workspace "south" refuses a change of its notification preferences.
TEST_F(SeededServiceTest, TheSettingsRequestsBreakNoRule) {
  auto detail = send(Requests::workspace());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->slug, "north");
  auto members = send(Requests::members());
  ASSERT_TRUE(members);
  EXPECT_EQ(members->items.size(), 3);
  ASSERT_TRUE(send(Requests::invites()));
  auto prefs = send(Requests::notificationPrefs());
  ASSERT_TRUE(prefs);
  // Only the first preference is set; the nullopt leaves the other out of the change, which the
  // comparison with `prefs` confirms.
  auto saved = send(Requests::updateNotificationPrefs(
      NotificationPrefsPatch(QStringLiteral("off"), std::nullopt)));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->positiveReplies, "off");
  EXPECT_EQ(saved->accountErrors, prefs->accountErrors);

  WorkspacePatch rename;
  rename.name = QStringLiteral("North Star");
  auto renamed = send(Requests::updateWorkspace(rename, detail->version));
  ASSERT_TRUE(renamed);
  EXPECT_EQ(renamed->name, "North Star");
  // `detail->version` is from before the rename, so the second update with it has to end in a
  // conflict.
  auto stale = send(Requests::updateWorkspace(rename, detail->version));
  ASSERT_FALSE(stale);
  EXPECT_TRUE(stale.error().isConflict());

  // Goes past `send`, which is bound to "north". The deletion of "south" has to stay after this,
  // as the refusal needs the workspace to be there.
  auto refused =
      QCoro::waitFor(client.send(Requests::updateNotificationPrefs(NotificationPrefsPatch(
                                     std::nullopt, QStringLiteral("instant"))),
                                 QStringLiteral("south"), token));
  EXPECT_FALSE(refused);
  EXPECT_TRUE(
      QCoro::waitFor(client.send(Requests::deleteWorkspace(), QStringLiteral("south"), token)));
  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join('\n').toStdString();
}

// The members tab's changes: a role, a removal, an invite and its revoke.
TEST_F(SeededServiceTest, TheMembersChangesBreakNoRule) {
  ASSERT_TRUE(send(Requests::updateMemberRole(QStringLiteral("u-3"), Role::viewer)));
  ASSERT_TRUE(send(Requests::removeMember(QStringLiteral("u-3"))));
  // Removing the same member twice is refused the second time and does not count as done, so the
  // list shows 2 of the 3 seeded members.
  EXPECT_FALSE(send(Requests::removeMember(QStringLiteral("u-3")))) << "gone";
  auto members = send(Requests::members());
  ASSERT_TRUE(members);
  EXPECT_EQ(members->items.size(), 2);
  auto created = send(Requests::invite(QStringLiteral("new@example.com"), Role::member));
  ASSERT_TRUE(created);
  auto invites = send(Requests::invites());
  ASSERT_TRUE(invites);
  EXPECT_EQ(invites->items.size(), 2);
  // A new invite is put at the end of the list, after the 1 seeded one. Revoking it by the id from
  // its creation brings the count back to 1.
  EXPECT_EQ(invites->items.constLast().email, "new@example.com");
  ASSERT_TRUE(send(Requests::revokeInvite(created->id)));
  invites = send(Requests::invites());
  ASSERT_TRUE(invites);
  EXPECT_EQ(invites->items.size(), 1);
  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join('\n').toStdString();
}

// The Tags tab's reads and changes: the rows with counts, an add, a name already taken, a
// rename of a name that travels encoded, and a delete.
TEST_F(SeededServiceTest, TheTagsChangesBreakNoRule) {
  auto rows = send(Requests::tagRows());
  ASSERT_TRUE(rows);
  ASSERT_FALSE(rows->items.isEmpty());
  auto labels = send(Requests::tags());
  ASSERT_TRUE(labels) << "the label-only read takes the rows";
  EXPECT_EQ(labels->items.size(), rows->items.size());
  ASSERT_TRUE(send(Requests::addTag(TagBody{QStringLiteral("cold leads"), QString()})));
  // A name that is already taken is a conflict, not a silent success, so the page can tell the
  // user.
  const auto taken = send(Requests::addTag(TagBody{QStringLiteral("cold leads"), QString()}));
  ASSERT_FALSE(taken);
  EXPECT_TRUE(taken.error().isConflict());
  ASSERT_TRUE(send(Requests::updateTag(
      QStringLiteral("cold leads"), TagBody{QStringLiteral("warm-ish"), QStringLiteral("Met")})));
  // The tag is addressed by its label, so after the rename the new name has to be used. The
  // nullopt leaves that name as it is while the description changes.
  ASSERT_TRUE(send(Requests::updateTag(QStringLiteral("warm-ish"),
                                       TagBody{std::nullopt, QStringLiteral("Met twice")})));
  rows = send(Requests::tagRows());
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->items.constLast().label, "warm-ish");
  EXPECT_EQ(rows->items.constLast().description, "Met twice");
  ASSERT_TRUE(send(Requests::deleteTag(QStringLiteral("warm-ish"))));
  EXPECT_FALSE(send(Requests::deleteTag(QStringLiteral("warm-ish")))) << "gone";
  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join('\n').toStdString();
}

// The Reply labels tab's reads and changes: both lists, an add, a name taken, an edit, a
// delete to Archived, its restore, and a delete for good.
TEST_F(SeededServiceTest, TheReplyLabelsChangesBreakNoRule) {
  auto live = send(Requests::managedLabels(false));
  ASSERT_TRUE(live);
  EXPECT_EQ(live->archivedCount, 1);
  auto inbox = send(Requests::replyLabels());
  ASSERT_TRUE(inbox) << "the inbox's reader takes the managed rows";
  EXPECT_EQ(inbox->items.size(), live->items.size());
  auto old = send(Requests::managedLabels(true));
  ASSERT_TRUE(old);
  ASSERT_EQ(old->items.size(), 1);
  EXPECT_TRUE(old->items.constFirst().archivedAt);

  ManagedLabelBody body;
  body.name = QStringLiteral("Warm lead");
  body.sentiment = QStringLiteral("positive");
  body.useWithAi = true;
  ASSERT_TRUE(send(Requests::addLabel(body)));
  const auto taken = send(Requests::addLabel(body));
  ASSERT_FALSE(taken);
  EXPECT_TRUE(taken.error().isConflict());
  // The body still holds the values of the add, so name and sentiment are cleared first. The edit
  // of "interested" would otherwise ask for the name "Warm lead", which is taken.
  body.name.reset();
  body.sentiment.reset();
  body.description = QStringLiteral("Keen on a call");
  ASSERT_TRUE(send(Requests::updateLabel(QStringLiteral("interested"), body)));
  // The label added as "Warm lead" is addressed as "warm_lead". Archiving it takes the archived
  // count from 1 to 2.
  ASSERT_TRUE(send(Requests::deleteLabel(QStringLiteral("warm_lead"), false)));
  live = send(Requests::managedLabels(false));
  ASSERT_TRUE(live);
  EXPECT_EQ(live->archivedCount, 2);
  // Restored before "old_lead" is deleted for good, which is why the archive is empty in the last
  // read.
  ASSERT_TRUE(send(Requests::restoreLabel(QStringLiteral("warm_lead"))));
  ASSERT_TRUE(send(Requests::deleteLabel(QStringLiteral("old_lead"), true)));
  old = send(Requests::managedLabels(true));
  ASSERT_TRUE(old);
  EXPECT_TRUE(old->items.isEmpty());
  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join('\n').toStdString();
}

// The Blocklist tab's reads and changes: a search, pages, an add, a take-off of one and of
// more, a restore, and a delete for good.
TEST_F(SeededServiceTest, TheBlocklistChangesBreakNoRule) {
  // A page size of 2 forces a second page. The cursor of the first answer starts the next read,
  // and both pages together have to make up the total, with no entry lost or doubled.
  auto live = send(Requests::suppressions(QString(), false, std::nullopt, 2));
  ASSERT_TRUE(live);
  EXPECT_EQ(live->items.size(), 2);
  ASSERT_TRUE(live->nextCursor);
  EXPECT_EQ(live->archivedCount, 1);
  auto more = send(Requests::suppressions(QString(), false, live->nextCursor, 100));
  ASSERT_TRUE(more);
  EXPECT_EQ(live->items.size() + more->items.size(), live->total);
  auto found = send(Requests::suppressions(QStringLiteral("rival"), false, std::nullopt, 100));
  ASSERT_TRUE(found);
  ASSERT_EQ(found->items.size(), 1);

  const auto added = send(Requests::addSuppressions(QStringLiteral("new@one.example, nodot\n")));
  ASSERT_TRUE(added);
  EXPECT_EQ(added->added, 1);
  EXPECT_EQ(added->skipped, 1);
  ASSERT_TRUE(send(Requests::deleteSuppression(QStringLiteral("bl-1"), false)));
  const auto removed =
      send(Requests::removeSuppressions({QStringLiteral("bl-2"), QStringLiteral("bl-3")}));
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->ids.size(), 2);
  const auto restored =
      send(Requests::restoreSuppressions({QStringLiteral("bl-1"), QStringLiteral("bl-4")}));
  // "bl-1" was taken off above and comes back, so it counts as restored. "bl-4" was still on the
  // list and counts as already there.
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->restored, 1);
  EXPECT_EQ(restored->already, 1);
  ASSERT_TRUE(send(Requests::deleteSuppression(QStringLiteral("bl-6"), true)));
  auto old = send(Requests::suppressions(QString(), true, std::nullopt, 100));
  ASSERT_TRUE(old);
  // The archive began with 1 entry, took in "bl-1" to "bl-3", lost "bl-1" to the restore and
  // "bl-6" to the delete for good: 1 + 3 - 1 - 1 = 2.
  EXPECT_EQ(old->items.size(), 2);
  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join('\n').toStdString();
}

// The Integrations tab's reads and changes: a registrar connected, refused and disconnected, a
// key made and revoked, a webhook added, edited, tested, archived, restored and deleted for good.
TEST_F(SeededServiceTest, TheIntegrationsRequestsBreakNoRule) {
  const auto catalog = send(Requests::registrarCatalog());
  ASSERT_TRUE(catalog);
  EXPECT_FALSE(catalog->providers.isEmpty());
  const auto connected = send(Requests::registrars());
  ASSERT_TRUE(connected);
  EXPECT_EQ(connected->size(), 1);
  const auto made =
      send(Requests::connectRegistrar(QStringLiteral("porkbun"), {{"key", " pk-1 "}}));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->provider, "porkbun");
  // Refused credentials come back as an error to the caller, while the request itself breaks no
  // rule.
  EXPECT_FALSE(send(Requests::connectRegistrar(QStringLiteral("porkbun"), {{"key", "bad"}})));
  ASSERT_TRUE(send(Requests::disconnectRegistrar(QStringLiteral("porkbun"))));

  const auto key = send(Requests::makeApiKey(ApiKeyBody{"Reporting", "viewer"}));
  ASSERT_TRUE(key);
  EXPECT_TRUE(key->token.startsWith(APIClient::apiKeyPrefix()));
  const auto keys = send(Requests::apiKeys());
  ASSERT_TRUE(keys);
  ASSERT_EQ(keys->items.size(), 3);
  // The answer that makes a key holds the whole token. The list shows its last four characters,
  // which are compared here to make sure that the first row, the newest, is this key.
  EXPECT_EQ(keys->items.first().last4, key->token.right(4));
  ASSERT_TRUE(send(Requests::revokeApiKey(keys->items.first().id)));

  ASSERT_TRUE(send(Requests::addWebhook(
      WebhookBody{"Ops", "https://ops.example/in", {WebhookEvent::emailBounced}, true})));
  const auto live = send(Requests::webhooks(false));
  ASSERT_TRUE(live);
  ASSERT_EQ(live->items.size(), 3);
  EXPECT_EQ(live->archivedCount, 1);
  // The new webhook stands first, ahead of the 2 seeded ones, and its id is taken from the list
  // for the steps that follow.
  const QString id = live->items.first().id;
  ASSERT_TRUE(send(Requests::updateWebhook(
      id, WebhookBody{"Ops", "https://ops.example/v2", {WebhookEvent::emailBounced}, false})));
  const auto delivery = send(Requests::testWebhook(id));
  ASSERT_TRUE(delivery);
  EXPECT_EQ(delivery->statusCode, 200);
  const auto secret = send(Requests::webhookSecret(id));
  ASSERT_TRUE(secret);
  EXPECT_FALSE(secret->secret.isEmpty());
  ASSERT_TRUE(send(Requests::deleteWebhook(id, false)));
  ASSERT_TRUE(send(Requests::restoreWebhook(id)));
  ASSERT_TRUE(send(Requests::deleteWebhook(id, false)));
  // The delete for good is made from the archive, so the webhook is archived again after its
  // restore. The seeded archived one is what remains at the end.
  ASSERT_TRUE(send(Requests::deleteWebhook(id, true)));
  const auto old = send(Requests::webhooks(true));
  ASSERT_TRUE(old);
  EXPECT_EQ(old->items.size(), 1);
  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join('\n').toStdString();
}

// The Features, Client invites and Credits tabs' requests: a switch off and on, an invitation
// tested, sent and cancelled, and south's checkout, plan change, cancel, resume and portal.
TEST_F(SeededServiceTest, TheFeaturesClientsAndCreditsRequestsBreakNoRule) {
  const auto off = send(Requests::setFeature(QStringLiteral("inbox"), false));
  ASSERT_TRUE(off);
  // The answer to a switch is the whole list of features, so the changed one is looked up by its
  // key, and the iterator is checked against the end before it is read.
  const auto inbox = std::find_if(off->items.cbegin(), off->items.cend(),
                                  [](const auto &item) { return item.key == "inbox"; });
  ASSERT_NE(inbox, off->items.cend());
  EXPECT_FALSE(inbox->enabled);
  EXPECT_TRUE(inbox->updatedAt);
  EXPECT_TRUE(send(Requests::setFeature(QStringLiteral("inbox"), true)));

  const ClientInviteBody body{QStringLiteral("kim@client.example"), QStringLiteral("Kim")};
  const auto test = send(Requests::testClientInvite(body));
  ASSERT_TRUE(test);
  // A test invitation goes to the signed-in user and not to the address in the body, so a client
  // hears nothing of it.
  EXPECT_EQ(test->sentTo, QString::fromLatin1(SeededService::email));
  EXPECT_TRUE(send(Requests::sendClientInvite(body)));
  const auto invites = send(Requests::clientInvites());
  ASSERT_TRUE(invites);
  ASSERT_FALSE(invites->items.isEmpty());
  EXPECT_EQ(invites->items.first().email, body.email);
  EXPECT_TRUE(send(Requests::cancelClientInvite(invites->items.first().id)));
  // `invites` still holds the list from before the cancel, which makes the check independent of
  // how many invitations are seeded.
  EXPECT_EQ(send(Requests::clientInvites())->items.size(), invites->items.size() - 1);

  // A generic lambda, since the requests have different answer types. It plays the part of `send`
  // for "south", which starts without a subscription.
  const auto south = [this](auto request) {
    return QCoro::waitFor(client.send(std::move(request), QStringLiteral("south"), token));
  };
  const auto trial = south(Requests::credits());
  ASSERT_TRUE(trial);
  EXPECT_EQ(trial->plan, "credits");
  EXPECT_FALSE(trial->subscription);
  const auto checkout = south(Requests::creditsCheckout(QStringLiteral("monthly_1k")));
  ASSERT_TRUE(checkout);
  EXPECT_TRUE(checkout->url.startsWith("https://"));
  const auto upgrade = south(Requests::creditsPlan(QStringLiteral("monthly_5k")));
  ASSERT_TRUE(upgrade);
  EXPECT_EQ(upgrade->added, 5000);
  EXPECT_TRUE(south(Requests::creditsCancel()));
  // Reads through `subscription`, which was empty at first. It is there now because of the steps
  // above, so the cancel and the resume have to stay behind them. The cancel marks the
  // subscription to end with its period instead of removing it.
  EXPECT_TRUE(south(Requests::credits())->subscription->cancelAtPeriodEnd);
  EXPECT_TRUE(south(Requests::creditsResume()));
  EXPECT_TRUE(south(Requests::creditsPortal()));
  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join('\n').toStdString();
}

// The Migration tab's receiving side and history: the code, a new one, the list of moves and a
// running move read until it ends.
TEST_F(SeededServiceTest, TheMigrationRunsRequestsBreakNoRule) {
  const auto receive = send(Requests::migrationReceive());
  ASSERT_TRUE(receive);
  EXPECT_TRUE(receive->publicId.startsWith("ws_test_"));
  ASSERT_TRUE(receive->code);
  EXPECT_EQ(receive->code->size(), 8);
  const auto fresh = send(Requests::newMigrationCode());
  ASSERT_TRUE(fresh);
  // Asking for a new code has to replace the old one, so the two answers must differ.
  EXPECT_NE(fresh->code, receive->code);
  const auto runs = send(Requests::migrationRuns());
  ASSERT_TRUE(runs);
  ASSERT_EQ(runs->items.size(), 3);
  EXPECT_EQ(runs->items.first().status, "running");
  std::optional<MigrationRunDetail> run;
  // The move gets further while it is being read, so the loop reads until the status is no longer
  // "running". The limit of 10 keeps a move that never ends from hanging the test; the check after
  // the loop then fails. `!run` lets the first round in, before there is a status.
  for (int read = 0; read < 10 && (!run || run->status == QLatin1String("running")); ++read) {
    auto answer = send(Requests::migrationRun(runs->items.first().id));
    ASSERT_TRUE(answer);
    run = *answer;
  }
  EXPECT_EQ(run->status, "done");
  // A move that is done has to have moved its whole total, so a status that runs ahead of the
  // count is caught here.
  EXPECT_EQ(run->moved, run->total);
  EXPECT_FALSE(send(Requests::migrationRun(QStringLiteral("mig-none"))));
  EXPECT_TRUE(service.breaches().isEmpty()) << service.breaches().join('\n').toStdString();
}

} // namespace seededservicetest
} // namespace vto::e2e
