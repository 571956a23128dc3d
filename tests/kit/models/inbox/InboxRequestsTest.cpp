/*
 * Checks the inbox requests from the call that builds them to what a test server receives, and the
 * answers on the way back. Compile-time checks fix the answer type of each builder, and a table of
 * rows fixes method, encoded target, body and idempotency key. The remaining tests send typed
 * requests against prepared replies to cover refused ids, paging by cursor and answers that are
 * not valid. A prepared reply has to be registered before the request that needs it is sent.
 */
#include "InboxFixtures.h"
#include "models/inbox/Draft.h"
#include "models/inbox/RequestsInbox.h"
#include "models/inbox/ReviewDraft.h"
#include "models/inbox/ThreadDetail.h"
#include "models/inbox/ThreadFilter.h"
#include "models/inbox/ThreadPage.h"
#include "models/inbox/ThreadPatch.h"
#include "models/jobs/Job.h"
#include "models/workspace/ReplyLabel.h"
#include "support/RequestChecks.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

namespace vto {
namespace inboxrequeststest {

using namespace test::inbox;

// Compares the answer type a request declares with the expected one at compile time. A builder
// that switches to another record then stops the build instead of failing while decoding.
template <typename Request, typename Answer>
constexpr bool answers = std::is_same_v<typename Request::AnswerType, Answer>;
// Inside decltype the calls are not run. Their arguments only have to fit the parameter types, so
// `{}` and 0 say nothing about valid ids or limits.
static_assert(answers<decltype(Requests::threads({}, {})), ThreadPage>);
static_assert(answers<decltype(Requests::unreadThreads(0)), ThreadPage>);
static_assert(answers<decltype(Requests::waitingReplies({}, 0, 0)), ThreadPage>);
static_assert(answers<decltype(Requests::thread({})), ThreadDetail>);
static_assert(answers<decltype(Requests::updateThread({}, {})), InboxThread>);
static_assert(answers<decltype(Requests::reply({}, {})), ReplyAccepted>);
static_assert(answers<decltype(Requests::draftReply({})), JobAccepted>);
static_assert(answers<decltype(Requests::pollInbox()), JobAccepted>);
static_assert(answers<decltype(Requests::drafts({})), ReviewDraftPage>);
static_assert(answers<decltype(Requests::approveDraft({}, {})), ReplyAccepted>);
static_assert(answers<decltype(Requests::rejectDraft({}, {})), Draft>);
static_assert(answers<decltype(Requests::undoApproveDraft({})), Draft>);
static_assert(answers<decltype(Requests::restoreDraft({})), Draft>);
static_assert(answers<decltype(Requests::draftVersions({})), DraftVersions>);
static_assert(answers<decltype(Requests::draftTraining({})), DraftTraining>);
static_assert(answers<decltype(Requests::replyLabels()), ReplyLabelList>);

struct Row {
  const char *name;
  // A builder rather than a finished request, because the check for a fresh key takes the builder
  // along with one request made from it.
  std::function<RequestParts()> build;
  const char *method;
  // The target as the service receives it: path and query, encoded.
  QByteArray target;
  // Unset means that no body is expected, which differs from `{}`: the POST rows without content
  // still send an empty object.
  std::optional<QByteArray> body;
  // Whether the request carries an idempotency key. In this table PATCH and POST rows do and GET
  // rows do not.
  bool key;
};

// GoogleTest finds this function through the type of its argument and prints the name, not a dump
// of the struct's bytes, when a row fails.
void PrintTo(const Row &row, std::ostream *out) {
  *out << row.name;
}

ThreadFilter searching(QString query, ThreadFilter::Tab tab = ThreadFilter::Tab::all) {
  ThreadFilter filter;
  filter.query = std::move(query);
  filter.tab = tab;
  return filter;
}

// Expected targets are written out by hand, with parameters in the exact order they are sent. A
// null or empty cursor adds no `cursor` parameter, whereas an empty label or status given to
// waitingReplies or drafts is still sent as `label=` or `status=`. In the phone search the outer
// spaces go and the plus sign is escaped: ` +1 555 ` becomes `%2B1%20555`. A line break at the end
// is kept as `%0A`.
std::vector<Row> rows() {
  using namespace Requests;
  // An id that would change the endpoint if it were not one segment.
  const QString odd = QStringLiteral("t/1?x#y%z w");
  // Worked out by hand from `odd`: `/` becomes %2F, `?` %3F, `#` %23, `%` %25 and the space %20.
  // The percent sign must be escaped once and not twice.
  const QByteArray oddSegment = "t%2F1%3Fx%23y%25z%20w";
  return {
      {"ThreadsDefault",
       [] { return threads({}, std::nullopt); },
       "GET",
       "/inbox/threads?limit=50",
       {},
       false},
      {"ThreadsEmptyCursor",
       [] { return threads({}, QString()); },
       "GET",
       "/inbox/threads?limit=50",
       {},
       false},
      {"ThreadsPhoneSearchWithCursor",
       [] { return threads(searching(QStringLiteral(" +1 555 ")), QStringLiteral("c/2=")); },
       "GET",
       "/inbox/threads?limit=50&q=%2B1%20555&cursor=c%2F2%3D",
       {},
       false},
      {"ThreadsAmpersandSearch",
       [] { return threads(searching(QStringLiteral("a&b")), {}); },
       "GET",
       "/inbox/threads?limit=50&q=a%26b",
       {},
       false},
      {"ThreadsSearchEndingInALineBreak",
       [] { return threads(searching(QStringLiteral("hi\n"), ThreadFilter::Tab::unread), {}); },
       "GET",
       "/inbox/threads?limit=50&q=hi%0A&unread=1",
       {},
       false},
      {"ThreadsArchivedDraftsOfAMailbox",
       [] {
         // The label `drafts` is a special case: it goes out as `drafts=1` and not as
         // `label=drafts`. Tab, mailbox and cursor combine with it in one query.
         ThreadFilter filter;
         filter.tab = ThreadFilter::Tab::archived;
         filter.label = QStringLiteral("drafts");
         filter.mailbox = QStringLiteral("m1");
         return threads(filter, QStringLiteral("c2"));
       },
       "GET",
       "/inbox/threads?limit=50&drafts=1&mailbox=m1&status=archived&cursor=c2",
       {},
       false},
      {"UnreadThreads",
       [] { return unreadThreads(5); },
       "GET",
       "/inbox/threads?unread=1&limit=5",
       {},
       false},
      {"WaitingReplies",
       [] { return waitingReplies(QStringLiteral("interested"), 14, 100); },
       "GET",
       "/inbox/threads?unread=1&box=primary&label=interested&since=14&limit=100",
       {},
       false},
      {"WaitingRepliesEmptyLabel",
       [] { return waitingReplies(QString(), 3, 20); },
       "GET",
       "/inbox/threads?unread=1&box=primary&label=&since=3&limit=20",
       {},
       false},
      {"Thread", [odd] { return thread(odd); }, "GET", "/inbox/threads/" + oddSegment, {}, false},
      {"UpdateThreadClearingTheLabel",
       [odd] {
         // Assigning nullptr asks for the label to be removed and sends null. An untouched patch,
         // as in the next row, sends `{}`.
         ThreadPatch patch;
         patch.label = nullptr;
         return updateThread(odd, patch);
       },
       "PATCH", "/inbox/threads/" + oddSegment, R"({"label":null})", true},
      {"UpdateThreadWithNothing", [] { return updateThread(QStringLiteral("t1"), {}); }, "PATCH",
       "/inbox/threads/t1", "{}", true},
      {"Reply",
       [odd] {
         // The empty `cc` list is sent as `[]`, while the unset `bcc` is left out.
         return reply(odd, ReplyBody{QStringLiteral("Tuesday?"), QList<QString>{}, {}});
       },
       "POST", "/inbox/threads/" + oddSegment + "/reply", R"({"body":"Tuesday?","cc":[]})", true},
      {"DraftReply", [odd] { return draftReply(odd); }, "POST",
       "/inbox/threads/" + oddSegment + "/draft", "{}", true},
      {"PollInbox", [] { return pollInbox(); }, "POST", "/inbox/poll", "{}", true},
      {"DraftsForReview",
       [] { return drafts(QStringLiteral("review")); },
       "GET",
       "/inbox/drafts?status=review&limit=100",
       {},
       false},
      {"DraftsEmptyStatus",
       [] { return drafts(QString()); },
       "GET",
       "/inbox/drafts?status=&limit=100",
       {},
       false},
      {"ApproveDraft",
       [odd] {
         // Sets just the undo flag, so the body shows that the other approval fields are not sent
         // as null or empty text.
         ApproveDraftBody approval;
         approval.undo = true;
         return approveDraft(odd, approval);
       },
       "POST", "/inbox/drafts/" + oddSegment + "/approve", R"({"undo":true})", true},
      {"ApproveDraftEmpty", [] { return approveDraft(QStringLiteral("d1"), {}); }, "POST",
       "/inbox/drafts/d1/approve", "{}", true},
      {"RejectDraftWithoutReason", [odd] { return rejectDraft(odd, std::nullopt); }, "POST",
       "/inbox/drafts/" + oddSegment + "/reject", "{}", true},
      {"RejectDraftWithEmptyReason", [] { return rejectDraft(QStringLiteral("d1"), QString()); },
       "POST", "/inbox/drafts/d1/reject", R"({"reason":""})", true},
      {"UndoApproveDraft", [odd] { return undoApproveDraft(odd); }, "POST",
       "/inbox/drafts/" + oddSegment + "/undo-approve", "{}", true},
      {"RestoreDraft", [odd] { return restoreDraft(odd); }, "POST",
       "/inbox/drafts/" + oddSegment + "/restore", "{}", true},
      {"DraftVersions", [odd] { return draftVersions(odd); }, "POST",
       "/inbox/drafts/" + oddSegment + "/versions", "{}", true},
      {"DraftTraining",
       [odd] { return draftTraining(odd); },
       "GET",
       "/inbox/drafts/" + oddSegment + "/training",
       {},
       false},
      {"ReplyLabels", [] { return replyLabels(); }, "GET", "/reply-labels", {}, false},
  };
}

class InboxRow : public test::EndToEnd, public ::testing::WithParamInterface<Row> {};

// Each row reaches the service as its table says: method, target, body and key, and never an
// If-Match.
TEST_P(InboxRow, ArrivesAsItsRowSays) {
  const Row &row = GetParam();
  const RequestParts request = row.build();
  // The odd ids have to be encoded, not refused; an unsendable request would never get to the
  // server.
  ASSERT_FALSE(request.unsendable);
  EXPECT_EQ(request.idempotencyKey.has_value(), row.key);
  // The key must also differ from one build to the next, or two separate actions could pass for a
  // repeat of one.
  if (row.key) {
    EXPECT_TRUE(test::hasFreshKey(request, row.build));
  }
  EXPECT_FALSE(request.ifMatch.has_value());

  // The row holds the target relative to the workspace, so the prefix is added here and again in
  // the comparison below. An empty 204 is enough, because only the success of sendParts is looked
  // at and no record is decoded.
  server.on(row.method, "/api/v1/w/north" + row.target).reply(204);
  const auto sent = sendParts(request);
  ASSERT_TRUE(sent) << qPrintable(sent.error().userMessage());
  const auto &received = server.lastRequest();
  EXPECT_EQ(received.method, row.method);
  // Compares the target as received, still percent-encoded, so an id that was decoded or escaped
  // twice on the way would show up.
  EXPECT_EQ(received.target, "/api/v1/w/north" + row.target);
  EXPECT_EQ(received.body, row.body.value_or(QByteArray()));
  EXPECT_EQ(received.hasHeader("Idempotency-Key"), row.key);
  if (row.key) {
    // The header must hold the very key that this request was built with, not one generated while
    // sending.
    EXPECT_EQ(received.header("Idempotency-Key"), request.idempotencyKey->toLatin1());
  }
  EXPECT_FALSE(received.hasHeader("If-Match"));
  // Requests without a body make no promise about their content type, so it is checked only where
  // the row has one.
  if (row.body) {
    EXPECT_EQ(received.header("Content-Type"), "application/json");
  }
}

// The names become part of the test names, so they must be unique and consist of letters, digits
// or underscores, as GoogleTest demands of parameter names.
INSTANTIATE_TEST_SUITE_P(Catalogue, InboxRow, ::testing::ValuesIn(rows()),
                         [](const auto &info) { return std::string(info.param.name); });

class InboxEndToEnd : public test::EndToEnd {};

// URL rules resolve `.` and `..` as steps within the path, and an empty id would leave an empty
// segment, so each of them could turn a request for one item into one for another endpoint. Each
// builder that takes an id is tried with all three.
TEST_F(InboxEndToEnd, DotSegmentsNeverLeaveTheClient) {
  for (const QString &id : {QStringLiteral(".."), QStringLiteral("."), QString()}) {
    EXPECT_FALSE(send(Requests::thread(id)));
    EXPECT_FALSE(send(Requests::updateThread(id, {})));
    EXPECT_FALSE(send(Requests::reply(id, {})));
    EXPECT_FALSE(send(Requests::draftReply(id)));
    EXPECT_FALSE(send(Requests::approveDraft(id, {})));
    EXPECT_FALSE(send(Requests::rejectDraft(id, std::nullopt)));
    EXPECT_FALSE(send(Requests::undoApproveDraft(id)));
    EXPECT_FALSE(send(Requests::restoreDraft(id)));
    EXPECT_FALSE(send(Requests::draftVersions(id)));
    EXPECT_FALSE(send(Requests::draftTraining(id)));
  }
  // A failed send could also come from the server's answer; the empty request list proves that
  // nothing was sent.
  EXPECT_TRUE(server.requests().isEmpty());
}

// Follows the cursor as a caller would. The first page gives `t1` and the cursor `c 2`, the second
// gives `t2` and a null cursor, which ends the loop after two requests.
TEST_F(InboxEndToEnd, PagesThroughThreadsByCursor) {
  const QByteArray first = R"({"items":[)" + fullThread +
                           R"(],"nextCursor":"c 2",)"
                           R"("counts":{"total":2,"unread":1,"drafts":1}})";
  const QByteArray second = R"({"items":[)" + requiredThread + R"(],"nextCursor":null})";
  server.on("GET", "/api/v1/w/north/inbox/threads?limit=50&unread=1").reply(200, first);
  // The cursor `c 2` has to come back escaped as `c%202`, and the unread filter has to be repeated
  // along with it.
  server.on("GET", "/api/v1/w/north/inbox/threads?limit=50&unread=1&cursor=c%202")
      .reply(200, second);

  ThreadFilter unread;
  unread.tab = ThreadFilter::Tab::unread;
  std::optional<QString> cursor;
  QList<QString> ids;
  int pages = 0;
  do {
    const auto page = send(Requests::threads(unread, cursor));
    ASSERT_TRUE(page) << qPrintable(page.error().userMessage());
    for (const InboxThread &thread : page->items)
      ids.append(thread.id);
    // Only the first page carries counts here; the second has none, so checking it as well would
    // fail.
    if (pages == 0) {
      ASSERT_TRUE(page->counts.has_value());
      EXPECT_EQ(page->counts->drafts, 1);
    }
    cursor = page->nextCursor;
    // The cap of 5 ends the test if the cursor never runs out, and the count of 2 below then
    // reports the error.
    ++pages;
  } while (cursor && pages < 5);
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(ids, (QList<QString>{QStringLiteral("t1"), QStringLiteral("t2")}));
  ASSERT_EQ(server.requests().size(), 2);
}

// One bad item makes the whole page invalid; the good item beside it is not returned alone.
TEST_F(InboxEndToEnd, ReviewDraftPageWithOneItemLackingItsThreadIsInvalid) {
  const QByteArray good = R"({"items":[)" + reviewDraft(fullDraft, fullThread) + "]}";
  // The good reply serves a single request, so the second request gets the broken page registered
  // later. The target is given without the query that the request adds.
  server.on("GET", "/api/v1/w/north/inbox/drafts").reply(200, good).once();
  const auto page = send(Requests::drafts(QStringLiteral("review")));
  ASSERT_TRUE(page) << qPrintable(page.error().userMessage());
  ASSERT_EQ(page->items.size(), 1);
  EXPECT_EQ(page->items.at(0).id(), QStringLiteral("d1"));
  EXPECT_EQ(page->items.at(0).thread.id, QStringLiteral("t1"));

  // The second item is a bare draft without the `thread` key, though it is a valid draft in
  // itself.
  const QByteArray broken =
      R"({"items":[)" + reviewDraft(fullDraft, fullThread) + "," + requiredDraft + "]}";
  server.on("GET", "/api/v1/w/north/inbox/drafts").reply(200, broken);
  const auto failed = send(Requests::drafts(QStringLiteral("review")));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind(), APIError::Kind::invalidResponse);
}

// Same rule for a detail: it is not shown with one message left out, since a gap in a conversation
// would go unnoticed.
TEST_F(InboxEndToEnd, ThreadDetailFailsWholeOnOneBadMessage) {
  server.on("GET", "/api/v1/w/north/inbox/threads/t1").reply(200, fullDetail()).once();
  const auto detail = send(Requests::thread(QStringLiteral("t1")));
  ASSERT_TRUE(detail) << qPrintable(detail.error().userMessage());
  EXPECT_EQ(detail->messages.size(), 2);
  EXPECT_TRUE(detail->messages.at(1).isOutbound());

  QByteArray broken = fullDetail();
  // Cuts the required `at` out of the second message by matching the fixture's text exactly.
  broken.replace(R"("body": "", "at": "2026-03-03T09:00:00Z")", R"("body": "")");
  // QByteArray::replace changes nothing when the text is not found. This check catches that if the
  // fixture is ever reformatted, before the good detail is sent as the broken one.
  ASSERT_NE(broken, fullDetail());
  server.on("GET", "/api/v1/w/north/inbox/threads/t1").reply(200, broken);
  const auto failed = send(Requests::thread(QStringLiteral("t1")));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().kind(), APIError::Kind::invalidResponse);
}

// The answer must hold both the draft and the job id; either one alone is not accepted.
TEST_F(InboxEndToEnd, ApprovalAnswersTheDraftAndItsJob) {
  server.on("POST", "/api/v1/w/north/inbox/drafts/d1/approve")
      .reply(200, R"({"draft":)" + fullDraft + R"(,"jobId":"job-7"})");
  const auto accepted = send(Requests::approveDraft(QStringLiteral("d1"), {}));
  ASSERT_TRUE(accepted) << qPrintable(accepted.error().userMessage());
  EXPECT_EQ(accepted->jobId, QStringLiteral("job-7"));
  // Follows from the fixture's `pending` status: the draft in the answer is read as sent, and the
  // client does not mark it as approved by itself.
  EXPECT_TRUE(accepted->draft.needsReview());

  // The first reply was not limited with `once()`, so this later one for the same target has to
  // take its place.
  server.on("POST", "/api/v1/w/north/inbox/drafts/d1/approve")
      .reply(200, R"({"draft":)" + fullDraft + "}");
  const auto withoutJob = send(Requests::approveDraft(QStringLiteral("d1"), {}));
  ASSERT_FALSE(withoutJob);
  EXPECT_EQ(withoutJob.error().kind(), APIError::Kind::invalidResponse);
}

} // namespace inboxrequeststest
} // namespace vto
