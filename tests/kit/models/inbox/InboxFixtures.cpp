/*
 * Supplies the JSON answers that the inbox tests decode, as constants for single records and as
 * functions that join them into pages and details. The joined answers embed the constants
 * verbatim, so an edit to one record also changes each page or detail built from it. Tests compare
 * against these values and cut pieces out of the text, so both values and spacing matter.
 */
#include "InboxFixtures.h"

#include "api/JSONCoding.h"

#include <QJsonObject>

namespace vto::test::inbox {

const QByteArray fullThread = R"({
  "id": "t1", "number": 42, "mailboxId": "m1", "mailboxAddress": "ann@acme.test",
  "contactAddress": "bo@client.test", "contactName": "Bo Berg",
  "lead": {"id": "l1", "fullName": "Bo Berg", "company": "Client AB", "title": "CTO"},
  "campaignId": "c1", "campaignStep": 2, "subject": "Re: Quick question",
  "snippet": "Sounds good, call me", "label": "interested", "labelSource": "ai",
  "prospectState": "warm", "kind": "reply", "status": "open",
  "deletedAt": "2026-03-05T00:00:00Z", "unread": true, "setterMode": "auto",
  "effectiveMode": "review", "messageCount": 3, "pendingDrafts": 1,
  "lastMessageAt": "2026-03-04T10:00:00Z", "lastInboundAt": "2026-03-04T10:00:00Z",
  "lastOutboundAt": "2026-03-03T09:00:00Z", "followupsSent": 1, "humanTookOver": false,
  "createdAt": "2026-03-01T08:00:00Z"
})";

// Differs from the full thread in each value the tests tell apart: its id, its mailbox, an
// archived status and a true `humanTookOver`.
const QByteArray requiredThread = R"({
  "id": "t2", "mailboxId": "m2", "mailboxAddress": "cy@acme.test",
  "contactAddress": "di@client.test", "subject": "Hello", "kind": "bounce",
  "status": "archived", "unread": false, "messageCount": 0, "pendingDrafts": 0,
  "followupsSent": 0, "humanTookOver": true, "createdAt": "2026-03-02T08:00:00Z"
})";

const QByteArray fullMessage = R"({
  "id": "msg1", "direction": "in", "state": "received", "fromAddress": "bo@client.test",
  "fromName": "Bo Berg", "toAddress": "ann@acme.test", "subject": "Re: Quick question",
  "body": "Sounds good", "html": "<p>Sounds good</p>", "kind": "auto_reply",
  "draftId": "d0", "cc": ["eve@client.test"], "bcc": [], "scheduledAt": "2026-03-04T11:00:00Z",
  "at": "2026-03-04T10:00:00Z"
})";

// The body is empty but present, which satisfies a required key. A request test searches this text
// for its `body` and `at` pair, spacing included, to cut `at` out.
const QByteArray requiredMessage = R"({
  "id": "msg2", "direction": "out", "state": "sent", "body": "", "at": "2026-03-03T09:00:00Z"
})";

// The second gate failure has a code and no detail, so one list covers both shapes.
const QByteArray fullDraft = R"({
  "id": "d1", "threadId": "t1", "kind": "followup", "step": 2, "toAddress": "bo@client.test",
  "subject": "Re: Quick question", "body": "Tuesday works.", "source": "ai",
  "status": "pending", "holdReason": "rejected", "dueAt": "2026-03-05T09:00:00Z",
  "approvedAt": "2026-03-04T12:00:00Z", "edited": false, "error": "SMTP 550",
  "createdAt": "2026-03-04T10:05:00Z", "updatedAt": "2026-03-04T10:06:00Z",
  "gate": {"failures": [{"code": "pricing", "detail": "Mentions a price"}, {"code": "tone"}]},
  "strategy": {"classification": {"reason": "Asked for a call"}},
  "aiBody": "Tuesday works for me.", "reviewOutcome": "replaced",
  "reviewedAt": "2026-03-04T12:00:00Z", "reviewStyle": "casual",
  "reviewText": "Tuesday it is.", "learnedKind": "new", "learnedText": "Keep it short",
  "lessonsUsed": 3
})";

const QByteArray requiredDraft = R"({
  "id": "d2", "threadId": "t1", "kind": "reply", "body": "Thanks!", "status": "sent"
})";

// The mailbox counts add up to the total, 80 + 40 = 120. Reads the constants when called, so a
// static initialiser in another source file may run before they are set.
QByteArray fullPage() {
  return R"({"items": [)" + fullThread + "," + requiredThread + R"(],
    "nextCursor": "cur-2",
    "counts": {"total": 120, "unread": 7, "drafts": 2,
               "byLabel": {"interested": 3, "c_vip": 1},
               "byMailbox": [{"id": "m1", "address": "ann@acme.test", "n": 80},
                             {"id": "m2", "address": "cy@acme.test", "n": 40}]}})";
}

QByteArray fullDetail() {
  return R"({"thread": )" + fullThread + R"(, "messages": [)" + fullMessage + "," +
         requiredMessage + R"(], "drafts": [)" + fullDraft + "," + requiredDraft + "]}";
}

// Both texts must parse, since the results are dereferenced unchecked. They need not be valid
// records: a thread without `kind` passes through, which lets tests build broken items. An
// existing `thread` key would be overwritten.
QByteArray reviewDraft(const QByteArray &draft, const QByteArray &thread) {
  QJsonObject object = JSONCoding::parse(draft)->toObject();
  object.insert(QLatin1String("thread"), *JSONCoding::parse(thread));
  return *JSONCoding::encode(object);
}

} // namespace vto::test::inbox
