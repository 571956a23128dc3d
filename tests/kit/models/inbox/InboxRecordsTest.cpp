/*
 * Decodes inbox answers into records and checks the values, the round trip back to JSON and the
 * key path reported for a bad answer. Most cases start from a complete fixture and change one key
 * with `with`, so a failure can be traced to that key. The rules pinned here are that required
 * keys are strict, that optional keys read the same when absent or null, and that a draft's gate
 * and strategy are the lenient exception. Small tests at record level cover display names, message
 * direction and review status.
 */
#include "InboxFixtures.h"
#include "api/JSONCoding.h"
#include "models/inbox/Draft.h"
#include "models/inbox/InboxThread.h"
#include "models/inbox/ReviewDraft.h"
#include "models/inbox/ThreadDetail.h"
#include "models/inbox/ThreadPage.h"
#include "support/RecordChecks.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace vto {
namespace inboxrecordstest {

using test::failureOf;
using test::with;

using namespace test::inbox;

// Expects text that parses, as the result is dereferenced unchecked. JSON that is not an object
// gives an empty QJsonObject instead of a failure.
QJsonObject objectOf(const QByteArray &json) {
  return JSONCoding::parse(json)->toObject();
}

// Pairs a filled answer with a minimal one for most records: the first shows that no field is lost
// on the way back out, the second that an absent field is not written as null or as a default.
TEST(InboxRecords, FullAndRequiredAnswersRoundTrip) {
  EXPECT_TRUE(test::roundTrips<InboxThread>(fullThread));
  EXPECT_TRUE(test::roundTrips<InboxThread>(requiredThread));
  // A lead needs nothing but its id; name, company and title may be absent.
  EXPECT_TRUE(test::roundTrips<InboxThread::LeadRef>(R"({"id":"l2"})"));
  EXPECT_TRUE(test::roundTrips<ThreadPage>(fullPage()));
  EXPECT_TRUE(test::roundTrips<ThreadPage>(R"({"items":[]})"));
  EXPECT_TRUE(test::roundTrips<ThreadPage::Counts>(R"({"total":0,"unread":0,"drafts":0})"));
  EXPECT_TRUE(test::roundTrips<InboxMessage>(fullMessage));
  EXPECT_TRUE(test::roundTrips<InboxMessage>(requiredMessage));
  EXPECT_TRUE(test::roundTrips<Draft>(fullDraft));
  EXPECT_TRUE(test::roundTrips<Draft>(requiredDraft));
  EXPECT_TRUE(test::roundTrips<ThreadDetail>(fullDetail()));
  EXPECT_TRUE(test::roundTrips<ThreadDetail>(R"({"thread":)" + requiredThread +
                                             R"(,"messages":[],"drafts":[]})"));
  EXPECT_TRUE(test::roundTrips<ReplyAccepted>(R"({"draft":)" + fullDraft + R"(,"jobId":"j1"})"));
  EXPECT_TRUE(
      test::roundTrips<ReplyAccepted>(R"({"draft":)" + requiredDraft + R"(,"jobId":"j2"})"));
  EXPECT_TRUE(test::roundTrips<DraftVersions>(
      R"({"versions":[{"style":"casual","label":"Casual","body":"Hey Bo"},)"
      R"({"style":"professional","label":"Professional","body":"Dear Bo"}]})"));
  EXPECT_TRUE(test::roundTrips<DraftVersions>(R"({"versions":[]})"));
  EXPECT_TRUE(test::roundTrips<DraftTraining>(
      R"({"done":true,"kind":"new","lesson":{"id":"les1","text":"Keep it short","times":2},)"
      R"("refreshed":4})"));
  EXPECT_TRUE(test::roundTrips<DraftTraining>(R"({"done":false})"));
}

// A round trip alone would not notice two fields swapped in both directions, so this test compares
// decoded members with the values in the fixtures.
TEST(InboxRecords, DecodeEveryFieldOfTheFixtures) {
  const auto page = JSONCoding::decode<ThreadPage>(fullPage());
  ASSERT_TRUE(page.has_value());
  ASSERT_EQ(page->items.size(), 2);
  // A reference into `page`, which has to stay alive and unchanged until the comparison with the
  // detail's thread further down.
  const InboxThread &thread = page->items.at(0);
  EXPECT_EQ(thread.number, 42);
  EXPECT_EQ(thread.label, ThreadLabel::interested);
  EXPECT_EQ(thread.lead->company, QStringLiteral("Client AB"));
  EXPECT_EQ(thread.campaignStep, 2);
  EXPECT_TRUE(thread.unread);
  // The second item is the thread with required keys only, so its label must be absent rather than
  // some default label.
  EXPECT_FALSE(page->items.at(1).label.has_value());
  EXPECT_EQ(page->nextCursor, QStringLiteral("cur-2"));
  const ThreadPage::Counts &counts = *page->counts;
  EXPECT_EQ(counts.total, 120);
  EXPECT_EQ(counts.byLabel, (QMap<QString, qint64>{{"interested", 3}, {"c_vip", 1}}));
  // Stops the test before `at(1)` would read past the end of a shorter list.
  ASSERT_EQ(counts.byMailbox->size(), 2);
  EXPECT_EQ(counts.byMailbox->at(1).address, QStringLiteral("cy@acme.test"));
  EXPECT_EQ(counts.byMailbox->at(1).n, 40);

  const auto detail = JSONCoding::decode<ThreadDetail>(fullDetail());
  ASSERT_TRUE(detail.has_value());
  // Page and detail embed the same thread text, so the record must decode alike at either place.
  EXPECT_EQ(detail->thread, thread);
  ASSERT_EQ(detail->messages.size(), 2);
  EXPECT_EQ(detail->messages.at(0).cc, QList<QString>{QStringLiteral("eve@client.test")});
  // The fixture has `"bcc": []`. Comparing the optional with an empty list fails if the field is
  // absent, so this checks presence as well as emptiness.
  EXPECT_EQ(detail->messages.at(0).bcc, QList<QString>{});
  EXPECT_EQ(detail->messages.at(0).html, QStringLiteral("<p>Sounds good</p>"));
  EXPECT_FALSE(detail->messages.at(1).cc.has_value());
  ASSERT_EQ(detail->drafts.size(), 2);
  const Draft &draft = detail->drafts.at(0);
  // Both levels are optional and are dereferenced below, so each must be present before the test
  // goes on.
  ASSERT_TRUE(draft.gate && draft.gate->failures);
  ASSERT_EQ(draft.gate->failures->size(), 2);
  EXPECT_EQ(draft.gate->failures->at(0).detail, QStringLiteral("Mentions a price"));
  EXPECT_EQ(draft.gate->failures->at(1).code, QStringLiteral("tone"));
  EXPECT_FALSE(draft.gate->failures->at(1).detail.has_value());
  EXPECT_EQ(draft.strategy->classification->reason, QStringLiteral("Asked for a call"));
  EXPECT_EQ(draft.edited, false);
  EXPECT_EQ(draft.lessonsUsed, 3);
  // Absent gate and strategy stay absent; a present but malformed one decodes to an empty record
  // instead.
  EXPECT_FALSE(detail->drafts.at(1).gate.has_value());
  EXPECT_FALSE(detail->drafts.at(1).strategy.has_value());

  // A finished training without `refreshed`: the lesson is read in full while the absent count
  // stays unset and does not become 0.
  const auto training = JSONCoding::decode<DraftTraining>(
      R"({"done":true,"kind":"same","lesson":{"id":"les1","text":"Keep it short","times":5}})");
  ASSERT_TRUE(training.has_value());
  EXPECT_EQ(training->lesson->times, 5);
  EXPECT_FALSE(training->refreshed.has_value());
}

// Checks where decoding fails, not only that it fails. Paths join nested keys with dots and give
// list positions in brackets from zero, as in `counts.byMailbox[0].n`.
TEST(InboxRecords, BadAnswersFailAtTheirKey) {
  struct Case {
    const char *label;
    // Filled while the table is built, so each decode has already run when the loop starts. An
    // empty optional means that the answer decoded after all.
    std::optional<DecodeError> failure;
    const char *failsAt;
  };
  const auto threadOf = [](const QByteArray &json) { return failureOf<InboxThread>(json); };
  const auto pageOf = [](const QByteArray &json) { return failureOf<ThreadPage>(json); };
  const auto messageOf = [](const QByteArray &json) { return failureOf<InboxMessage>(json); };
  const auto draftOf = [](const QByteArray &json) { return failureOf<Draft>(json); };
  const auto detailOf = [](const QByteArray &json) { return failureOf<ThreadDetail>(json); };
  const auto acceptedOf = [](const QByteArray &json) { return failureOf<ReplyAccepted>(json); };
  const auto trainingOf = [](const QByteArray &json) { return failureOf<DraftTraining>(json); };
  const QJsonObject counts = objectOf(fullPage()).value("counts").toObject();
  // Changes a copy of the good counts, so one key is wrong at a time and the next row starts from
  // intact counts again. A null value is inserted as null, not removed, so the `total` case tests
  // a null in a required key.
  const auto pageWithCounts = [&](const char *key, const QJsonValue &value) {
    QJsonObject changed = counts;
    changed.insert(QLatin1String(key), value);
    return with(fullPage(), "counts", changed);
  };
  const QByteArray detail = fullDetail();
  const QJsonArray messages = objectOf(detail).value("messages").toArray();
  const QJsonArray drafts = objectOf(detail).value("drafts").toArray();
  // Takes the list by value, so the caller's list keeps its good elements for later rows. `at`
  // must be an existing position, as QJsonArray::replace requires; the rows use 1, the second and
  // last element.
  const auto replaced = [](QJsonArray list, qsizetype at, const QByteArray &element) {
    list.replace(at, objectOf(element));
    return list;
  };
  // A value of `{}` takes the key out, while `QJsonValue()` leaves it there as null; a required
  // key must reject both. In list cases the good element comes first and the bad one second, so
  // `items[1].kind` also proves that the position is counted and not fixed at 0. The bad thread in
  // the detail is really a message: it has an `id` but lacks several thread keys, and the path
  // names `mailboxId`, the one expected to be reported first. The value 3.5 stands for numbers
  // that must not be rounded into an integer field.
  const Case cases[] = {
      // Threads and pages
      {"thread without kind", threadOf(with(fullThread, "kind", {})), "kind"},
      {"thread with null kind", threadOf(with(fullThread, "kind", QJsonValue())), "kind"},
      {"thread with a number for its subject", threadOf(with(fullThread, "subject", 7)), "subject"},
      {"label as a number", threadOf(with(fullThread, "label", 3)), "label"},
      {"3.5 for the thread's number", threadOf(with(fullThread, "number", 3.5)), "number"},
      {"3.5 messages", threadOf(with(fullThread, "messageCount", 3.5)), "messageCount"},
      {"unread as a word", threadOf(with(fullThread, "unread", "yes")), "unread"},
      {"lead without an id", threadOf(with(fullThread, "lead", QJsonObject{{"fullName", "A"}})),
       "lead.id"},
      {"lead as a text", threadOf(with(fullThread, "lead", "l1")), "lead"},
      {"one thread without kind fails the page",
       pageOf(R"({"items":[)" + requiredThread + "," + with(fullThread, "kind", {}) + "]}"),
       "items[1].kind"},
      {"page without items", pageOf(R"({"nextCursor":"c"})"), "items"},
      {"page with null items", pageOf(R"({"items":null})"), "items"},
      {"counts without total", pageOf(pageWithCounts("total", QJsonValue())), "counts.total"},
      {"a label count as text", pageOf(pageWithCounts("byLabel", QJsonObject{{"won", "3"}})),
       "counts.byLabel.won"},
      {"3.5 for a mailbox's n",
       pageOf(pageWithCounts("byMailbox",
                             QJsonArray{QJsonObject{{"id", "m1"}, {"address", "a"}, {"n", 3.5}}})),
       "counts.byMailbox[0].n"},
      {"mailbox count without address",
       pageOf(pageWithCounts("byMailbox", QJsonArray{QJsonObject{{"id", "m1"}, {"n", 1}}})),
       "counts.byMailbox[0].address"},
      // Messages, drafts and the detail
      {"message without at", messageOf(with(fullMessage, "at", {})), "at"},
      {"message with null body", messageOf(with(fullMessage, "body", QJsonValue())), "body"},
      {"a copy address that is a number", messageOf(with(fullMessage, "cc", QJsonArray{1})),
       "cc[0]"},
      {"draft without status", draftOf(with(fullDraft, "status", {})), "status"},
      {"step as text", draftOf(with(fullDraft, "step", "2")), "step"},
      {"3.5 lessons used", draftOf(with(fullDraft, "lessonsUsed", 3.5)), "lessonsUsed"},
      {"edited as text", draftOf(with(fullDraft, "edited", "true")), "edited"},
      {"one message without at fails the detail",
       detailOf(with(detail, "messages", replaced(messages, 1, with(requiredMessage, "at", {})))),
       "messages[1].at"},
      {"one draft without status fails the detail",
       detailOf(with(detail, "drafts", replaced(drafts, 1, with(requiredDraft, "status", {})))),
       "drafts[1].status"},
      {"detail without drafts", detailOf(with(detail, "drafts", {})), "drafts"},
      {"detail with null messages", detailOf(with(detail, "messages", QJsonValue())), "messages"},
      {"detail with a bad thread", detailOf(with(detail, "thread", objectOf(requiredMessage))),
       "thread.mailboxId"},
      // Answers around one draft
      {"accepted without a job", acceptedOf(R"({"draft":)" + fullDraft + "}"), "jobId"},
      {"a job id that is a number", acceptedOf(R"({"draft":)" + fullDraft + R"(,"jobId":5})"),
       "jobId"},
      {"accepted with a null draft", acceptedOf(R"({"draft":null,"jobId":"j"})"), "draft"},
      {"accepted with a draft id for its draft", acceptedOf(R"({"draft":"d1","jobId":"j"})"),
       "draft"},
      {"accepted with a draft without body",
       acceptedOf(R"({"draft":)" + with(requiredDraft, "body", {}) + R"(,"jobId":"j"})"),
       "draft.body"},
      {"training without done", trainingOf(R"({"kind":"new"})"), "done"},
      {"3.5 for a lesson's times",
       trainingOf(R"({"done":true,"lesson":{"id":"l","text":"t","times":3.5}})"), "lesson.times"},
      {"a lesson with a null text",
       trainingOf(R"({"done":true,"lesson":{"id":"l","text":null,"times":1}})"), "lesson.text"},
      {"done as a number", trainingOf(R"({"done":1})"), "done"},
      {"version without label",
       failureOf<DraftVersions>(R"({"versions":[{"style":"casual","body":"b"}]})"),
       "versions[0].label"},
      {"versions missing", failureOf<DraftVersions>(R"({})"), "versions"},
      {"a version with a null body",
       failureOf<DraftVersions>(R"({"versions":[{"style":"s","label":"l","body":null}]})"),
       "versions[0].body"},
  };
  for (const Case &c : cases) {
    // The path is read through the optional next, so an answer that decoded without error has to
    // end the test here.
    ASSERT_TRUE(c.failure.has_value()) << c.label;
    EXPECT_EQ(c.failure->path, QLatin1String(c.failsAt)) << c.label;
  }
}

// Optional keys have two spellings for nothing, a key that is left out and a key that is null, and
// both must leave the field unset.
TEST(InboxThread, ReadsLabelsAndCursorsAsAbsent) {
  // The first element removes the `label` key, the second sets it to null.
  for (const std::optional<QJsonValue> &label :
       {std::optional<QJsonValue>(), std::optional<QJsonValue>(QJsonValue())}) {
    const auto thread = JSONCoding::decode<InboxThread>(with(fullThread, "label", label));
    ASSERT_TRUE(thread.has_value());
    EXPECT_FALSE(thread->label.has_value());
  }
  // The text uses an underscore while the constant is `meetingCompleted`. Writing the record again
  // must give back the text form.
  const auto completed =
      JSONCoding::decode<InboxThread>(with(fullThread, "label", "meeting_completed"));
  ASSERT_TRUE(completed.has_value());
  EXPECT_EQ(completed->label, ThreadLabel::meetingCompleted);
  EXPECT_EQ(completed->toJson().value("label"), QStringLiteral("meeting_completed"));

  // The last page may send a null cursor. It has to read as absent, because paging goes on for as
  // long as a cursor is present.
  const auto last = JSONCoding::decode<ThreadPage>(R"({"items":[],"nextCursor":null})");
  ASSERT_TRUE(last.has_value());
  EXPECT_FALSE(last->nextCursor.has_value());
  EXPECT_FALSE(last->counts.has_value());
  // The two breakdowns are independent: `byLabel` may come without `byMailbox`, and the one that
  // is not sent stays unset instead of becoming an empty list.
  const auto oneLabel = JSONCoding::decode<ThreadPage>(
      R"({"items":[],"counts":{"total":3,"unread":0,"drafts":0,"byLabel":{"interested":3}}})");
  ASSERT_TRUE(oneLabel.has_value());
  EXPECT_EQ(oneLabel->counts->byLabel, (QMap<QString, qint64>{{"interested", 3}}));
  EXPECT_FALSE(oneLabel->counts->byMailbox.has_value());
}

// QJsonObject returns its keys sorted, so the expected list is alphabetical. A new required field
// has to be added here at its sorted place, and an optional field that is written while unset
// would show up as a surplus key.
TEST(InboxThread, WritesOnlyItsThirteenRequiredKeysWhenNothingElseIsSet) {
  const auto thread = JSONCoding::decode<InboxThread>(requiredThread);
  ASSERT_TRUE(thread.has_value());
  const QStringList keys = thread->toJson().keys();
  EXPECT_EQ(keys, (QStringList{"contactAddress", "createdAt", "followupsSent", "humanTookOver",
                               "id", "kind", "mailboxAddress", "mailboxId", "messageCount",
                               "pendingDrafts", "status", "subject", "unread"}));
}

// Ties the placeholder to an answer written out in full: empty texts, zero counts, false flags,
// kind `reply` and status `open`. A default changed on one side only breaks both the equality and
// the hash check. The null lead counts as no lead.
TEST(InboxThread, PlaceholderEqualsItsDecodedTwin) {
  const auto twin = JSONCoding::decode<InboxThread>(R"({
    "id": "t-42", "mailboxId": "", "mailboxAddress": "", "contactAddress": "", "subject": "",
    "createdAt": "", "lead": null, "kind": "reply", "status": "open", "unread": false,
    "humanTookOver": false, "messageCount": 0, "pendingDrafts": 0, "followupsSent": 0
  })");
  ASSERT_TRUE(twin.has_value());
  const InboxThread placeholder = InboxThread::placeholder(QStringLiteral("t-42"));
  EXPECT_EQ(placeholder, *twin);
  EXPECT_EQ(qHash(placeholder, 7), qHash(*twin, 7));
  // Even the last fallback, the contact address, is empty in a placeholder, so the display name is
  // empty too.
  EXPECT_EQ(placeholder.displayName(), QString());
  // The id is kept as given. Percent-encoding belongs to building the request target and must not
  // leak into the record.
  EXPECT_EQ(InboxThread::placeholder(QStringLiteral("a/b c")).id, QStringLiteral("a/b c"));
}

// The order is contact name, then the lead's name, then the contact address. Empty text is passed
// over like an absent name, but nothing is trimmed, so two spaces win over the lead's `Ann Lee`.
TEST(InboxThread, DisplayNameTakesTheFirstNameThatIsNotEmpty) {
  struct Case {
    const char *label;
    std::optional<QString> contactName;
    std::optional<InboxThread::LeadRef> lead;
    const char *shown;
  };
  // The lead's id is always filled, so a case can have a lead that exists and still offers no
  // name.
  const auto leadNamed = [](std::optional<QString> name) {
    return InboxThread::LeadRef{QStringLiteral("l1"), std::move(name), {}, {}};
  };
  const Case cases[] = {
      {"contact name", QStringLiteral("Bo Berg"), leadNamed(QStringLiteral("Ann Lee")), "Bo Berg"},
      {"empty contact name, lead's name", QString(), leadNamed(QStringLiteral("Ann Lee")),
       "Ann Lee"},
      {"no contact name, lead's name", {}, leadNamed(QStringLiteral("Ann Lee")), "Ann Lee"},
      {"spaces count as a name", QStringLiteral("  "), leadNamed(QStringLiteral("Ann Lee")), "  "},
      {"no name, no lead", {}, {}, "bo@client.test"},
      {"a lead without a name", {}, leadNamed({}), "bo@client.test"},
      {"a lead with an empty name", QString(), leadNamed(QString()), "bo@client.test"},
  };
  // Starts from a placeholder, whose names are unset, and fills in just the three sources that the
  // display name draws on.
  for (const Case &c : cases) {
    InboxThread thread = InboxThread::placeholder(QStringLiteral("t1"));
    thread.contactAddress = QStringLiteral("bo@client.test");
    thread.contactName = c.contactName;
    thread.lead = c.lead;
    EXPECT_EQ(thread.displayName(), QString::fromUtf8(c.shown)) << c.label;
  }
}

// Changes single fields to show that equality reaches nested values, letter case and the
// difference between an absent and a default value.
TEST(InboxRecords, CompareEveryField) {
  const InboxThread thread = *JSONCoding::decode<InboxThread>(fullThread);
  InboxThread other = thread;
  EXPECT_EQ(other, thread);
  EXPECT_EQ(qHash(other), qHash(thread));
  // The title sits inside the optional lead, so this fails if only the presence or the id of the
  // lead were compared.
  other.lead->title.reset();
  EXPECT_NE(other, thread);
  // Restores the copy first, so that the next inequality can come from the label alone.
  other = thread;
  // The fixture says `interested`; a label that differs only in its capital letter is another
  // label.
  other.label = ThreadLabel(QStringLiteral("Interested"));
  EXPECT_NE(other, thread);

  Draft draft = *JSONCoding::decode<Draft>(requiredDraft);
  Draft edited = draft;
  // The required draft has no `edited` key. Setting it to false has to make a difference, or an
  // unknown state would pass for a known one.
  edited.edited = false;
  EXPECT_NE(edited, draft) << "an absent flag is not false";
  InboxMessage message = *JSONCoding::decode<InboxMessage>(requiredMessage);
  InboxMessage copied = message;
  copied.cc = QList<QString>{};
  EXPECT_NE(copied, message) << "an absent list is not an empty one";
}

// The match is exact: other letter case, spaces around the word and empty text do not count as
// outbound.
TEST(InboxMessage, IsOutboundOnlyForExactlyOut) {
  const std::pair<const char *, bool> cases[] = {
      {"out", true},   {"Out", false}, {"OUT", false}, {"out ", false},
      {" out", false}, {"", false},    {"in", false},
  };
  for (const auto &[direction, outbound] : cases) {
    // The direction is the only field set, so the answer cannot depend on the sender, the state or
    // another field.
    InboxMessage message;
    message.direction = QString::fromUtf8(direction);
    EXPECT_EQ(message.isOutbound(), outbound) << '"' << direction << '"';
  }
}

// Two statuses ask for review, `pending` and `held`, again compared exactly. A trailing space or a
// capital letter turns the answer to false.
TEST(Draft, NeedsReviewOnlyWhenPendingOrHeld) {
  const std::pair<const char *, bool> cases[] = {
      {"pending", true}, {"held", true}, {"Pending", false},  {"Held", false},
      {"sent", false},   {"", false},    {"pending ", false},
  };
  for (const auto &[status, review] : cases) {
    Draft draft;
    draft.status = QString::fromUtf8(status);
    EXPECT_EQ(draft.needsReview(), review) << '"' << status << '"';
  }
}

// A gate or strategy of the wrong shape must not cost the user the whole draft. Absent and null
// leave the field unset, while a value of the wrong type gives a present but empty record, which
// encodes as `{}`. The rest of the draft remains strict.
TEST(Draft, MalformedGateOrStrategyNeverFailsIt) {
  struct Case {
    const char *label;
    const char *key;
    // An empty optional takes the key out of the full draft; `QJsonValue()` puts null in its
    // place.
    std::optional<QJsonValue> value;
    // The decoded field, encoded; nothing when the field is absent.
    std::optional<QByteArray> decoded;
  };
  const QJsonObject goodFailure{{"code", "pricing"}};
  // The code has to be text, so a number makes this failure undecodable.
  const QJsonObject badFailure{{"code", 5}};
  // The bad part is dropped at the level of the nearest optional field. With one good and one bad
  // failure the whole list goes and the gate is `{}`; the good failure is not kept alone. A
  // well-formed empty list stays as `{"failures":[]}`, so an empty list and a dropped one can be
  // told apart. In the same way a null reason keeps its classification as `{}`, but a numeric
  // reason removes the classification and leaves `{}` for the strategy.
  const Case cases[] = {
      {"no gate", "gate", {}, {}},
      {"null gate", "gate", QJsonValue(), {}},
      {"a gate that is a text", "gate", QJsonValue("blocked"), "{}"},
      {"a gate that is a list", "gate", QJsonArray{goodFailure}, "{}"},
      {"failures that are a number", "gate", QJsonObject{{"failures", 5}}, "{}"},
      {"null failures", "gate", QJsonObject{{"failures", QJsonValue()}}, "{}"},
      {"one bad failure drops the list", "gate",
       QJsonObject{{"failures", QJsonArray{goodFailure, badFailure}}}, "{}"},
      {"a failure with a code and no detail", "gate",
       QJsonObject{{"failures", QJsonArray{goodFailure}}}, R"({"failures":[{"code":"pricing"}]})"},
      {"an empty failure list", "gate", QJsonObject{{"failures", QJsonArray{}}},
       R"({"failures":[]})"},
      {"no strategy", "strategy", {}, {}},
      {"null strategy", "strategy", QJsonValue(), {}},
      {"a strategy that is a number", "strategy", QJsonValue(4), "{}"},
      {"an empty strategy", "strategy", QJsonObject{}, "{}"},
      {"a classification that is a number", "strategy", QJsonObject{{"classification", 4}}, "{}"},
      {"a reason that is a number", "strategy",
       QJsonObject{{"classification", QJsonObject{{"reason", 4}}}}, "{}"},
      {"an empty classification", "strategy", QJsonObject{{"classification", QJsonObject{}}},
       R"({"classification":{}})"},
      {"a null reason", "strategy",
       QJsonObject{{"classification", QJsonObject{{"reason", QJsonValue()}}}},
       R"({"classification":{}})"},
  };
  for (const Case &c : cases) {
    const auto draft = JSONCoding::decode<Draft>(with(fullDraft, c.key, c.value));
    ASSERT_TRUE(draft.has_value()) << c.label << ": " << qPrintable(draft.error().path);
    std::optional<QByteArray> decoded;
    // The full draft carries both a good gate and a good strategy, so only the field named by the
    // row may be encoded. Taking the other would compare an untouched value. If the field is
    // unset, `decoded` stays empty and matches the rows that expect nothing.
    if (QLatin1String(c.key) == QLatin1String("gate") && draft->gate)
      decoded = *JSONCoding::encode(*draft->gate);
    if (QLatin1String(c.key) == QLatin1String("strategy") && draft->strategy)
      decoded = *JSONCoding::encode(*draft->strategy);
    EXPECT_EQ(decoded, c.decoded) << c.label;
    // Every other field stays strict beside a malformed gate or strategy.
    const auto broken =
        JSONCoding::decode<Draft>(with(with(fullDraft, c.key, c.value), "status", 1));
    // Here the draft has a number for its status next to the row's gate or strategy. The error
    // must name `status`, which shows that leniency for one field neither hides the real failure
    // nor takes the blame for it.
    ASSERT_FALSE(broken.has_value()) << c.label;
    EXPECT_EQ(broken.error().path, QStringLiteral("status")) << c.label;
  }
}

// Covers the other side of leniency: an empty list is information and survives in both directions,
// null reads as absent, and unknown keys are passed over.
TEST(Draft, KeepsAnEmptyCopyListAndIgnoresKeysItDoesNotList) {
  const auto empty = JSONCoding::decode<InboxMessage>(with(requiredMessage, "cc", QJsonArray{}));
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->cc, QList<QString>{});
  EXPECT_EQ(empty->toJson().value("cc"), QJsonArray{});
  // Left out or null, the list is unset, and writing the message again must not bring the key
  // back.
  for (const std::optional<QJsonValue> &cc :
       {std::optional<QJsonValue>(), std::optional<QJsonValue>(QJsonValue())}) {
    const auto none = JSONCoding::decode<InboxMessage>(with(requiredMessage, "cc", cc));
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->cc.has_value());
    EXPECT_FALSE(none->toJson().contains("cc"));
  }

  // `edited` is false in the fixture, and null must not fall back to false. The same holds for
  // `lessonsUsed`, which must not become 0.
  const auto nullEdited = JSONCoding::decode<Draft>(with(fullDraft, "edited", QJsonValue()));
  ASSERT_TRUE(nullEdited.has_value());
  EXPECT_FALSE(nullEdited->edited.has_value());
  const auto nullLessons = JSONCoding::decode<Draft>(with(fullDraft, "lessonsUsed", QJsonValue()));
  ASSERT_TRUE(nullLessons.has_value());
  EXPECT_FALSE(nullLessons->lessonsUsed.has_value());

  // Adds two keys that a draft does not list, `thread` and `confidence`. The step is set to 2, the
  // value it already has, so the result must equal the plain full draft.
  const QByteArray extra =
      with(with(reviewDraft(fullDraft, fullThread), "confidence", 0.9), "step", 2);
  const auto draft = JSONCoding::decode<Draft>(extra);
  ASSERT_TRUE(draft.has_value());
  EXPECT_EQ(*draft, *JSONCoding::decode<Draft>(fullDraft));
  // An unknown key is dropped on reading and not carried along into the output.
  EXPECT_FALSE(draft->toJson().contains("thread"));
}

// Draft keys and `thread` share one JSON object but decode into two members. The draft half must
// therefore tolerate the extra key, and the thread half must equal the same thread decoded on its
// own.
TEST(ReviewDraft, DecodesOneFlatObjectOfDraftAndThread) {
  const QByteArray page = R"({"items":[)" + reviewDraft(fullDraft, fullThread) + "," +
                          reviewDraft(requiredDraft, requiredThread) + R"(],"nextCursor":"n2"})";
  const auto decoded = JSONCoding::decode<ReviewDraftPage>(page);
  ASSERT_TRUE(decoded.has_value()) << qPrintable(decoded.error().path);
  ASSERT_EQ(decoded->items.size(), 2);
  const ReviewDraft &first = decoded->items.at(0);
  EXPECT_EQ(first.id(), QStringLiteral("d1"));
  EXPECT_EQ(first.draft, *JSONCoding::decode<Draft>(fullDraft));
  EXPECT_EQ(first.thread, *JSONCoding::decode<InboxThread>(fullThread));
  EXPECT_EQ(decoded->items.at(1).id(), QStringLiteral("d2"));
  EXPECT_EQ(decoded->nextCursor, QStringLiteral("n2"));
  // Decodes the same bytes a second time, so equal hashes have to come from equal content and not
  // from the same object.
  EXPECT_EQ(qHash(*decoded), qHash(*JSONCoding::decode<ReviewDraftPage>(page)));

  // A page without `nextCursor` is the last one.
  const auto lastPage = JSONCoding::decode<ReviewDraftPage>(R"({"items":[]})");
  ASSERT_TRUE(lastPage.has_value());
  EXPECT_FALSE(lastPage->nextCursor.has_value());

  struct Case {
    const char *label;
    QByteArray item;
    const char *failsAt;
  };
  // Draft keys lie flat in the item, so a draft without id fails at `items[1].id`, with no `draft`
  // in the path. Faults in the thread carry its key, as in `items[1].thread.kind`. In the last
  // case the gate 3 is tolerated and the text `"2"` for the step is what fails.
  const Case cases[] = {
      {"without thread", fullDraft, "items[1].thread"},
      {"with a null thread", with(reviewDraft(fullDraft, fullThread), "thread", QJsonValue()),
       "items[1].thread"},
      {"with a thread without kind", reviewDraft(fullDraft, with(fullThread, "kind", {})),
       "items[1].thread.kind"},
      {"with a draft without id", reviewDraft(with(fullDraft, "id", {}), fullThread),
       "items[1].id"},
      {"with a bad step beside a bad gate",
       with(with(reviewDraft(fullDraft, fullThread), "gate", 3), "step", "2"), "items[1].step"},
  };
  // A good item goes first, so each case sits at position 1 and one bad item is shown to fail the
  // entire page.
  for (const Case &c : cases) {
    const auto failed = JSONCoding::decode<ReviewDraftPage>(
        R"({"items":[)" + reviewDraft(requiredDraft, requiredThread) + "," + c.item + "]}");
    ASSERT_FALSE(failed.has_value()) << c.label;
    EXPECT_EQ(failed.error().path, QLatin1String(c.failsAt)) << c.label;
  }
}

// Optional parts stay unset on reading and are left out on writing; the null lesson is not written
// back as null.
TEST(DraftTraining, LeavesOutWhatItLacks) {
  const auto onlyDone = JSONCoding::decode<DraftTraining>(R"({"done":true,"lesson":null})");
  ASSERT_TRUE(onlyDone.has_value());
  // One present field is enough to make the whole expression true and fail the check.
  EXPECT_FALSE(onlyDone->kind || onlyDone->lesson || onlyDone->refreshed);
  EXPECT_EQ(*JSONCoding::encode(*onlyDone), R"({"done":true})");
  EXPECT_EQ(*JSONCoding::encode(DraftGate{}), "{}");
  EXPECT_EQ(*JSONCoding::encode(DraftStrategy{}), "{}");
  // The kind is kept as plain text, so a word the other tests do not use, such as `merged`,
  // decodes unchanged instead of failing.
  const auto odd = JSONCoding::decode<DraftTraining>(R"({"done":true,"kind":"merged"})");
  ASSERT_TRUE(odd.has_value());
  EXPECT_EQ(odd->kind, QStringLiteral("merged"));
}

} // namespace inboxrecordstest
} // namespace vto
