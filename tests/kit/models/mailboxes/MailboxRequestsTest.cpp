/*
 * Checks what the mailbox and Google Workspace requests send and how allMailboxes joins pages into
 * one. Static assertions pin the answer type of each builder, and a table of rows feeds one
 * parameterised test that sends every request to a scripted server and compares what arrived. The
 * remaining tests give allMailboxes a send operation bound to the fixture's client and script the
 * pages by cursor. They count the requests that arrived as well as checking the result, so a walk
 * that goes on too long fails even when its result looks right.
 */
#include "api/APIClient.h"
#include "models/jobs/Job.h"
#include "models/mailboxes/Mailbox.h"
#include "models/mailboxes/MailboxConnectionIn.h"
#include "models/mailboxes/MailboxPage.h"
#include "models/mailboxes/RequestsMailboxes.h"
#include "support/RequestChecks.h"
#include "support/TestServer.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

namespace vto {
namespace mailboxrequeststest {

// Compares the types exactly, with no conversions. The calls below stand inside decltype and are
// never run, so their empty ids and zeros only serve to pick the function.
template <typename Request, typename Answer>
constexpr bool answers = std::is_same_v<typename Request::AnswerType, Answer>;
static_assert(answers<decltype(Requests::mailboxes({}, false)), MailboxPage>);
static_assert(answers<decltype(Requests::mailbox({})), Mailbox>);
static_assert(answers<decltype(Requests::mailboxHistory({}, 0)), MailboxHistory>);
static_assert(answers<decltype(Requests::updateMailbox({}, {})), Mailbox>);
static_assert(answers<decltype(Requests::updateMailboxReadyMode({}, {})), Mailbox>);
static_assert(answers<decltype(Requests::pauseMailbox({})), Mailbox>);
static_assert(answers<decltype(Requests::resumeMailbox({})), Mailbox>);
// Verifying, like changing the connection below, is answered with an accepted job and not with the
// mailbox itself.
static_assert(answers<decltype(Requests::verifyMailbox({})), JobAccepted>);
static_assert(answers<decltype(Requests::checkTrackingDomain({})), TrackingDomainCheck>);
static_assert(answers<decltype(Requests::createMailbox({})), Mailbox>);
static_assert(answers<decltype(Requests::updateMailboxConnection({}, {})), JobAccepted>);
static_assert(answers<decltype(Requests::deleteMailbox({}, false)), Empty>);
static_assert(answers<decltype(Requests::restoreMailbox({})), Mailbox>);
static_assert(answers<decltype(Requests::oauthProviders()), OAuthProviders>);
static_assert(answers<decltype(Requests::googleWorkspaceStatus()), GoogleWorkspaceStatus>);
static_assert(answers<decltype(Requests::googleWorkspaceDirectory({})), GoogleDirectory>);
static_assert(answers<decltype(Requests::googleWorkspaceConnect({})), GoogleConnectOutcome>);

// One request and what the server should see of it. The optional-looking columns have fixed
// meanings: a missing body means that no bytes are sent, and an empty ifMatch means no If-Match
// value.
struct Row {
  const char *name;
  // A function and not a finished request, so the test can build the same request again when it
  // checks the idempotency key.
  std::function<RequestParts()> build;
  const char *method;
  // The target as the service receives it: path and query, encoded.
  QByteArray target;
  std::optional<QByteArray> body;
  bool key;
  // Holds the value with its quotation marks, as an entity tag is written in HTTP. It comes last
  // and has a default, so rows without a version can leave it out.
  QByteArray ifMatch = {};
};

MailboxPatch renamed() {
  MailboxPatch patch;
  patch.displayName = QStringLiteral("Ann");
  return patch;
}

std::vector<Row> rows() {
  using namespace Requests;
  // Each of / ? # and % would change the meaning of a URL if left bare. As one path segment the id
  // must arrive as m%2F1%3Fx%23%25, with the percent sign itself encoded too.
  const QString odd = QStringLiteral("m/1?x#%");
  // In this table the GET and DELETE rows carry neither body nor key, while POST, PATCH and PUT
  // carry both, with "{}" where there is nothing to say. Query values are encoded in full: the
  // cursor "c 1/2&x" becomes c%201%2F2%26x, with the space as %20 and the ampersand escaped so
  // that it does not start a new parameter.
  return {
      {"FirstPage",
       [] { return mailboxes(std::nullopt, false); },
       "GET",
       "/mailboxes?limit=200",
       {},
       false},
      {"EmptyCursorIsLeftOut",
       [] { return mailboxes(QString(), false); },
       "GET",
       "/mailboxes?limit=200",
       {},
       false},
      {"ArchivedPage",
       [] { return mailboxes(QStringLiteral("c 1/2&x"), true); },
       "GET",
       "/mailboxes?limit=200&cursor=c%201%2F2%26x&archived=1",
       {},
       false},
      {"Mailbox", [odd] { return mailbox(odd); }, "GET", "/mailboxes/m%2F1%3Fx%23%25", {}, false},
      {"History",
       [] { return mailboxHistory(QStringLiteral("m1"), 30); },
       "GET",
       "/mailboxes/m1/history?days=30",
       {},
       false},
      {"UpdateWithoutVersion", [] { return updateMailbox(QStringLiteral("m1"), renamed()); },
       "PATCH", "/mailboxes/m1", R"({"displayName":"Ann"})", true},
      {"UpdateWithVersion",
       [] { return updateMailbox(QStringLiteral("m1"), renamed(), qint64(4)); }, "PATCH",
       "/mailboxes/m1", R"({"displayName":"Ann"})", true, "\"4\""},
      {"ClearTrackingDomain",
       [] {
         MailboxPatch patch;
         patch.trackingDomain = QStringLiteral("t.acme.test");
         patch.clearTrackingDomain = true;
         // Version 0 is a real version and must be sent as "0"; treating zero as "none" would drop
         // the If-Match header.
         return updateMailbox(QStringLiteral("m1"), patch, qint64(0));
       },
       "PATCH", "/mailboxes/m1", R"({"trackingDomain":null})", true, "\"0\""},
      {"ReadyModeWithoutVersion",
       [] { return updateMailboxReadyMode(QStringLiteral("m1"), QStringLiteral("manual")); },
       "PATCH", "/mailboxes/m1", R"({"readyMode":"manual"})", true},
      {"ReadyModeWithVersion",
       [] {
         return updateMailboxReadyMode(QStringLiteral("m1"), QStringLiteral("auto"), qint64(7));
       },
       "PATCH", "/mailboxes/m1", R"({"readyMode":"auto"})", true, "\"7\""},
      {"Pause", [odd] { return pauseMailbox(odd); }, "POST", "/mailboxes/m%2F1%3Fx%23%25/pause",
       "{}", true},
      {"Resume", [] { return resumeMailbox(QStringLiteral("m1")); }, "POST", "/mailboxes/m1/resume",
       "{}", true},
      {"Verify", [] { return verifyMailbox(QStringLiteral("m1")); }, "POST", "/mailboxes/m1/verify",
       "{}", true},
      {"CheckTrackingDomain", [] { return checkTrackingDomain(QStringLiteral("m1")); }, "POST",
       "/mailboxes/m1/tracking-domain/check", "{}", true},
      {"Restore", [] { return restoreMailbox(QStringLiteral("m1")); }, "POST",
       "/mailboxes/m1/restore", "{}", true},
      {"Create",
       [] {
         NewMailboxBody body;
         body.address = QStringLiteral("ann@acme.test");
         body.displayName = QStringLiteral("Ann");
         body.connection = MailboxConnectionIn::msGraphApp("t", "c", "s");
         return createMailbox(body);
       },
       "POST", "/mailboxes",
       R"({"address":"ann@acme.test","connection":{"clientId":"c","clientSecret":"s",)"
       R"("kind":"ms_graph_app","tenantId":"t"},"displayName":"Ann"})",
       true},
      {"Reconnect",
       [] {
         // The space in the id has to become %20 in the path.
         return updateMailboxConnection(QStringLiteral("m 1"), MailboxConnectionIn::googleDwd());
       },
       "PUT", "/mailboxes/m%201/connection", R"({"connection":{"kind":"google_dwd"}})", true},
      {"Delete",
       [] { return deleteMailbox(QStringLiteral("m1"), false); },
       "DELETE",
       "/mailboxes/m1",
       {},
       false},
      {"DeleteForGood",
       [] { return deleteMailbox(QStringLiteral("m1"), true); },
       "DELETE",
       "/mailboxes/m1?permanent=1",
       {},
       false},
      {"OAuthProviders",
       [] { return oauthProviders(); },
       "GET",
       "/mailboxes/oauth/providers",
       {},
       false},
      {"GoogleStatus",
       [] { return googleWorkspaceStatus(); },
       "GET",
       "/google-workspace",
       {},
       false},
      {"GoogleDirectory", [] { return googleWorkspaceDirectory(QStringLiteral("it@acme.test")); },
       "POST", "/google-workspace/directory", R"({"address":"it@acme.test"})", true},
      {"GoogleConnect",
       [] {
         // Given with b first, to show that the addresses are sent in the caller's order.
         return googleWorkspaceConnect(
             {QStringLiteral("b@acme.test"), QStringLiteral("a@acme.test")});
       },
       "POST", "/google-workspace/connect", R"({"addresses":["b@acme.test","a@acme.test"]})", true},
  };
}

class MailboxRow : public test::EndToEnd, public ::testing::WithParamInterface<Row> {};

// Each row reaches the service as its table says: method, target, body, key and If-Match.
TEST_P(MailboxRow, ArrivesAsItsRowSays) {
  const Row &row = GetParam();
  const RequestParts request = row.build();
  // A request marked unsendable would never reach the server, so the checks on what arrived would
  // make no sense.
  ASSERT_FALSE(request.unsendable);
  EXPECT_EQ(request.idempotencyKey.has_value(), row.key);
  if (row.key) {
    // Gets the builder along with the request, as a key can only be shown to be fresh by comparing
    // it with that of another build.
    EXPECT_TRUE(test::hasFreshKey(request, row.build));
  }

  // Scripted for the exact target, query included, under the workspace "north".
  server.on(row.method, "/api/v1/w/north" + row.target).reply(204);
  const auto sent = sendParts(request);
  ASSERT_TRUE(sent) << qPrintable(sent.error().userMessage());
  const auto &received = server.lastRequest();
  EXPECT_EQ(received.method, row.method);
  EXPECT_EQ(received.target, "/api/v1/w/north" + row.target);
  // A row without a body expects empty bytes, so a stray "{}" on a GET or DELETE fails here.
  EXPECT_EQ(received.body, row.body.value_or(QByteArray()));
  // Checked in both directions: rows without a key must not send the header.
  EXPECT_EQ(received.hasHeader("Idempotency-Key"), row.key);
  EXPECT_EQ(received.header("If-Match"), row.ifMatch);
}

// Googletest allows only letters, digits and underscores in these names and needs them to be
// unique, which limits what a row may be called.
INSTANTIATE_TEST_SUITE_P(Catalogue, MailboxRow, ::testing::ValuesIn(rows()),
                         [](const auto &info) { return std::string(info.param.name); });

class MailboxRequests : public test::EndToEnd {
protected:
  // The send operation a workspace session hands to allMailboxes; `cancel` reaches the client
  // when it is given.
  Requests::MailboxPageSend sendPage(CancelToken cancel = {}) {
    // Captures the fixture by pointer and the token by value, so the operation must not outlive
    // the test. With the default token the client hears nothing of a cancelled walk, which the
    // cancel test makes use of.
    return [this, cancel](APIRequest<MailboxPage> request) {
      return client.send(std::move(request), QStringLiteral("north"), QStringLiteral("plain-token"),
                         cancel);
    };
  }
};

TEST_F(MailboxRequests, DotSegmentsNeverLeaveTheClient) {
  // As path segments, ".." and "." would be resolved away and an empty id would leave no segment,
  // so the request would address something other than one mailbox. That matters most for the
  // permanent delete.
  for (const QString &id : {QStringLiteral(".."), QStringLiteral("."), QString()}) {
    EXPECT_FALSE(send(Requests::mailbox(id)));
    EXPECT_FALSE(send(Requests::pauseMailbox(id)));
    EXPECT_FALSE(send(Requests::deleteMailbox(id, true)));
    EXPECT_FALSE(send(Requests::updateMailboxConnection(id, MailboxConnectionIn::googleDwd())));
  }
  // Failing is not enough; nothing may have been sent.
  EXPECT_TRUE(server.requests().isEmpty());
}

QJsonObject mailboxJson(int n) {
  return {{"id", QStringLiteral("m%1").arg(n)},
          {"address", QStringLiteral("s%1@acme.test").arg(n)},
          {"displayName", ""},
          {"provider", "google"},
          {"role", "sender"},
          {"status", "active"},
          {"dailyCap", 40},
          {"warmup", QJsonObject{{"sentToday", 0},
                                 {"receivedToday", 0},
                                 {"replies7d", 0},
                                 {"placed7d", 0},
                                 {"spam7d", 0}}},
          {"createdAt", "2026-01-01T00:00:00Z"}};
}

// A page of `count` mailboxes numbered from `first`, with the rest of the page's keys.
QJsonObject pageJson(int first, int count, QJsonObject rest = {}) {
  QJsonArray items;
  for (int n = first; n < first + count; ++n)
    items.append(mailboxJson(n));
  // Replaces any "items" already in `rest`, so the numbered mailboxes win.
  rest.insert("items", items);
  return rest;
}

test::ScriptedReply statusReply(int status) {
  test::ScriptedReply reply;
  reply.status = status;
  return reply;
}

test::ScriptedReply jsonReply(const QJsonObject &body) {
  test::ScriptedReply reply;
  reply.headers = {{"Content-Type", "application/json"}};
  reply.body = *JSONCoding::encode(body);
  return reply;
}

// Answers each cursor with its page; an unknown cursor gets 404.
void servePages(test::TestServer &server, QMap<QString, test::ScriptedReply> pages) {
  // The handler runs after this function has returned, so it holds its own copy of the pages.
  server.on("GET", "/api/v1/w/north/mailboxes").respond([pages](const test::RecordedRequest &r) {
    const QUrlQuery query(QString::fromUtf8(r.query()));
    // The first request has no cursor parameter, and queryItemValue returns an empty string for a
    // missing one. That is why the first page is listed under "".
    return pages.value(query.queryItemValue(QStringLiteral("cursor")), statusReply(404));
  });
}

TEST_F(MailboxRequests, AllMailboxesJoinsEveryPageInOrder) {
  // 200, 200 and 10 mailboxes make 410. Later pages contradict the first on purpose: counts 410
  // against 1, archivedCount 3 against 9, one tag against an empty list. The joined page must keep
  // the first page's values.
  servePages(
      server,
      {{"", jsonReply(pageJson(0, 200,
                               {{"nextCursor", "c2"},
                                {"counts", QJsonObject{{"active", 410}}},
                                {"archivedCount", 3},
                                {"tags", QJsonArray{QJsonObject{{"tag", "q3"}, {"n", 5}}}}}))},
       {"c2",
        jsonReply(pageJson(
            200, 200,
            {{"nextCursor", "c3"}, {"counts", QJsonObject{{"active", 1}}}, {"archivedCount", 9}}))},
       {"c3", jsonReply(pageJson(400, 10, {{"tags", QJsonArray{}}}))}});
  // Runs the event loop until the walk has finished, so the server can answer meanwhile.
  const auto all = QCoro::waitFor(Requests::allMailboxes(true, sendPage()));
  ASSERT_TRUE(all) << qPrintable(all.error().userMessage());
  ASSERT_EQ(all->items.size(), 410);
  for (int n = 0; n < 410; ++n)
    ASSERT_EQ(all->items.at(n).id, QStringLiteral("m%1").arg(n));
  // The joined page is complete, so it must not pass on the first page's "c2".
  EXPECT_FALSE(all->nextCursor.has_value());
  EXPECT_EQ(all->counts, (QMap<QString, qint64>{{"active", 410}}));
  EXPECT_EQ(all->archivedCount, 3);
  ASSERT_TRUE(all->tags.has_value());
  EXPECT_EQ(all->tags->size(), 1);

  ASSERT_EQ(server.requests().size(), 3);
  // The archived flag has to be repeated with each cursor, not just sent with the first page.
  EXPECT_EQ(server.requests().at(0).target, "/api/v1/w/north/mailboxes?limit=200&archived=1");
  EXPECT_EQ(server.requests().at(1).target,
            "/api/v1/w/north/mailboxes?limit=200&cursor=c2&archived=1");
  EXPECT_EQ(server.requests().at(2).target,
            "/api/v1/w/north/mailboxes?limit=200&cursor=c3&archived=1");
}

// The last page's cursor: absent (Undefined), null or empty.
class AllMailboxesLastPage : public MailboxRequests,
                             public ::testing::WithParamInterface<QJsonValue> {};

TEST_P(AllMailboxesLastPage, EndsTheWalk) {
  QJsonObject page = pageJson(0, 2);
  // Undefined stands for a missing key, so nothing is inserted for it. The other two values put
  // the key in as null or "".
  if (!GetParam().isUndefined())
    page.insert("nextCursor", GetParam());
  servePages(server, {{"", jsonReply(page)}});
  const auto all = QCoro::waitFor(Requests::allMailboxes(false, sendPage()));
  ASSERT_TRUE(all);
  EXPECT_EQ(all->items.size(), 2);
  // A second request would mean that an empty cursor was taken for a real one, which would fetch
  // the first page again.
  EXPECT_EQ(server.requests().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(AbsentNullOrEmpty, AllMailboxesLastPage,
                         ::testing::Values(QJsonValue(QJsonValue::Undefined), QJsonValue(),
                                           QJsonValue(QStringLiteral(""))));

TEST_F(MailboxRequests, AllMailboxesFailsWithTheFailingPageAndKeepsNothing) {
  // The page for "c3" is scripted although nothing leads to it, so a walk that went on past the
  // 503 would find an answer and be caught by the count.
  servePages(server, {{"", jsonReply(pageJson(0, 200, {{"nextCursor", "c2"}}))},
                      {"c2", statusReply(503)},
                      {"c3", jsonReply(pageJson(400, 10))}});
  const auto all = QCoro::waitFor(Requests::allMailboxes(false, sendPage()));
  ASSERT_FALSE(all);
  // The caller gets the error of the second page itself, and the 200 mailboxes already read are
  // not handed over as a partial result.
  EXPECT_EQ(all.error(), APIError::server(503));
  EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(MailboxRequests, AllMailboxesFailsOnOneBadMailbox) {
  QJsonObject second = pageJson(200, 3, {{"nextCursor", "c3"}});
  QJsonArray items = second.value("items").toArray();
  // Qt's JSON containers return copies here, so the changed mailbox must be put back into the
  // array, and the array back into the page.
  QJsonObject bad = items.at(1).toObject();
  bad.insert("dailyCap", 40.5);
  items.replace(1, bad);
  second.insert("items", items);
  servePages(server, {{"", jsonReply(pageJson(0, 200, {{"nextCursor", "c2"}}))},
                      {"c2", jsonReply(second)},
                      {"c3", jsonReply(pageJson(400, 10))}});
  const auto all = QCoro::waitFor(Requests::allMailboxes(false, sendPage()));
  ASSERT_FALSE(all);
  EXPECT_EQ(all.error().kind(), APIError::Kind::invalidResponse);
  // The second page names "c3", but a page that does not decode ends the walk before its cursor is
  // followed.
  EXPECT_EQ(server.requests().size(), 2);
}

// A set of pages whose cursors lead back to an earlier one, and the number of requests after which
// the walk must give up.
struct LoopingPages {
  const char *name;
  QMap<QString, test::ScriptedReply> pages;
  qsizetype requests;
};

class AllMailboxesLoop : public MailboxRequests,
                         public ::testing::WithParamInterface<LoopingPages> {};

TEST_P(AllMailboxesLoop, FailsOnACursorItSentBefore) {
  servePages(server, GetParam().pages);
  const auto all = QCoro::waitFor(Requests::allMailboxes(false, sendPage()));
  ASSERT_FALSE(all);
  EXPECT_EQ(all.error().kind(), APIError::Kind::invalidResponse);
  EXPECT_EQ(server.requests().size(), GetParam().requests);
}

// In the first case "" leads to c1 and c1 names itself, so the walk fails after 2 requests. In the
// second it goes "", c1, c2 and is then sent back to c1, failing after 3. Comparing a cursor with
// just the one before it would miss the second case and loop for ever.
INSTANTIATE_TEST_SUITE_P(
    RepeatedCursors, AllMailboxesLoop,
    ::testing::Values(LoopingPages{"TheSameCursorAgain",
                                   {{"", jsonReply(pageJson(0, 1, {{"nextCursor", "c1"}}))},
                                    {"c1", jsonReply(pageJson(1, 1, {{"nextCursor", "c1"}}))}},
                                   2},
                      LoopingPages{"ACycleOfTwo",
                                   {{"", jsonReply(pageJson(0, 1, {{"nextCursor", "c1"}}))},
                                    {"c1", jsonReply(pageJson(1, 1, {{"nextCursor", "c2"}}))},
                                    {"c2", jsonReply(pageJson(2, 1, {{"nextCursor", "c1"}}))}},
                                   3}),
    [](const auto &info) { return std::string(info.param.name); });

// Cancelling while the second page is on its way ends the walk: the page in flight is
// aborted (when the send listens to the cancel) or its answer is dropped (when it does not),
// and no third page is asked for.
class AllMailboxesCancel : public MailboxRequests, public ::testing::WithParamInterface<bool> {};

TEST_P(AllMailboxesCancel, EndsWithoutAnotherPage) {
  const bool sendListens = GetParam();
  server.on("GET", "/api/v1/w/north/mailboxes?limit=200")
      .json(200, pageJson(0, 200, {{"nextCursor", "c2"}}));
  // Held back until releaseAll, which keeps the second page in flight while the test cancels.
  server.on("GET", "/api/v1/w/north/mailboxes?limit=200&cursor=c2")
      .json(200, pageJson(200, 200, {{"nextCursor", "c3"}}))
      .hold();
  server.on("GET", "/api/v1/w/north/mailboxes?limit=200&cursor=c3").json(200, pageJson(400, 1));

  // Stays empty until the walk ends, so the test can wait for it and tell a walk still running
  // from one that failed.
  std::optional<std::expected<MailboxPage, APIError>> result;
  TaskHandle walk = TaskHandle::start([&](CancelToken cancel) -> QCoro::Task<> {
    // The walk gets the token in both cases; only the send may be left without it. The walk must
    // then notice by itself that it was cancelled once the late answer arrives.
    auto walking =
        Requests::allMailboxes(false, sendPage(sendListens ? cancel : CancelToken()), cancel);
    result = co_await walking;
  });
  ASSERT_TRUE(server.waitForRequests(2));
  // Waits until the second answer is really being held, so the cancel cannot come too early.
  ASSERT_TRUE(test::waitUntil([&] { return server.heldCount() == 1; }));
  // Must come before the release: the other way round, the second page could arrive first and the
  // walk could ask for a third.
  walk.cancel();
  server.releaseAll();
  ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
  ASSERT_FALSE(*result);
  // A cancelled walk reports the cancellation and not the page it had already read.
  EXPECT_TRUE(result->error().isCancelled());
  EXPECT_EQ(server.requests().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(SendListensOrNot, AllMailboxesCancel, ::testing::Bool());

} // namespace mailboxrequeststest
} // namespace vto
