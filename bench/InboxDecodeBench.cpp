/*
 * Measures how fast inbox JSON is read: a thread detail with 200 messages and a list page of 50
 * threads. Each payload goes once through Qt's JSON parser alone, as a baseline, and once through
 * JSONCoding::decode into its model type, on the same bytes. The page is also decoded with its
 * keys in another order, to show what key order costs. The payloads come from shared builders and
 * are kept in function statics, and each run reports its bytes so that results compare as
 * throughput.
 */
#include "api/JSONCoding.h"
#include "models/inbox/ThreadDetail.h"
#include "models/inbox/ThreadPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

// One thread as a JSON object, varied by its index so that the rows are not all alike. Thread 3
// gets mailbox mbx_3, which thread 43 shares, the label c_vip_deal since 3 divides by 3, and
// unread false since 3 is odd.
QJsonObject thread(int i) {
  return QJsonObject{{"id", QStringLiteral("thr_%1").arg(i)},
                     {"number", i},
                     {"mailboxId", QStringLiteral("mbx_%1").arg(i % 40)},
                     {"mailboxAddress", QStringLiteral("sender%1@acme.test").arg(i % 40)},
                     {"contactAddress", QStringLiteral("contact%1@client.test").arg(i)},
                     {"contactName", QStringLiteral("Contact Person %1").arg(i)},
                     {"lead", QJsonObject{{"id", QStringLiteral("lead_%1").arg(i)},
                                          {"fullName", QStringLiteral("Contact Person %1").arg(i)},
                                          {"company", "Client AB"},
                                          {"title", "Head of Sales"}}},
                     {"campaignId", "cmp_1"},
                     {"campaignStep", 2},
                     {"subject", "Re: A quick question about your outbound"},
                     {"snippet", "Thanks for reaching out, could we talk on Tuesday at ten?"},
                     {"label", i % 3 ? "interested" : "c_vip_deal"},
                     {"labelSource", "ai"},
                     {"prospectState", "warm"},
                     {"kind", "reply"},
                     {"status", "open"},
                     {"unread", i % 2 == 0},
                     {"setterMode", "review"},
                     {"effectiveMode", "review"},
                     {"messageCount", 4},
                     {"pendingDrafts", 1},
                     {"lastMessageAt", "2026-03-04T10:00:00.000Z"},
                     {"lastInboundAt", "2026-03-04T10:00:00.000Z"},
                     {"lastOutboundAt", "2026-03-03T09:00:00.000Z"},
                     {"followupsSent", 1},
                     {"humanTookOver", false},
                     {"createdAt", "2026-03-01T08:00:00.000Z"}};
}

// A reply as mail clients send it: a quoted history in both a text and an HTML body, a few KiB
// each.
QJsonObject message(int i) {
  QString text;
  QString html = QStringLiteral("<html><body><div dir=\"ltr\">");
  for (int line = 0; line < 30; ++line) {
    // The newline must be escaped in JSON, so a text body gives the decoder 30 escapes to undo,
    // one in each line.
    text += QStringLiteral("> On Tuesday, line %1 of the quoted history, Ann wrote about "
                           "pricing & timing.\n")
                .arg(line);
    // Two quotes and a newline make three escapes a paragraph. With the two quotes of the opening
    // div that is 92 in each HTML body, so unescaping long strings is part of what the detail runs
    // measure.
    html += QStringLiteral("<p style=\"margin:0;color:#222\">On Tuesday, line %1 of the quoted "
                           "history, Ann wrote about pricing &amp; timing.</p>\n")
                .arg(line);
  }
  html += QStringLiteral("</div></body></html>");
  return QJsonObject{{"id", QStringLiteral("msg_%1").arg(i)},
                     {"direction", i % 2 ? "out" : "in"},
                     {"state", "delivered"},
                     {"fromAddress", "contact@client.test"},
                     {"fromName", "Contact Person"},
                     {"toAddress", "sender@acme.test"},
                     {"subject", "Re: A quick question about your outbound"},
                     {"body", text},
                     {"html", html},
                     {"cc", QJsonArray{"cc@client.test"}},
                     {"at", "2026-03-04T10:00:00.000Z"}};
}

// The whole answer for one open thread: the thread, its messages, alternately in and out, and a
// single draft. The decode run checks for exactly 200 messages, so the count here and the one
// there must change together.
QByteArray detailOf200Messages() {
  QJsonArray messages;
  for (int i = 0; i < 200; ++i)
    messages.append(message(i));
  // The draft is small but deeply nested: gate holds an object, that an array, and that another
  // object.
  const QJsonArray drafts{QJsonObject{
      {"id", "d1"},
      {"threadId", "thr_1"},
      {"kind", "reply"},
      {"body", "Tuesday at ten works."},
      {"status", "pending"},
      {"gate", QJsonObject{{"failures", QJsonArray{QJsonObject{{"code", "pricing"}}}}}},
      {"strategy", QJsonObject{{"classification", QJsonObject{{"reason", "Asked for a call"}}}}}}};
  return QJsonDocument(
             QJsonObject{{"thread", thread(1)}, {"messages", messages}, {"drafts", drafts}})
      .toJson(QJsonDocument::Compact);
}

// One list page with its threads, cursor and counts. The decode runs expect 50 items, so this
// loop's bound is tied to their checks.
QByteArray pageOf50Threads() {
  QJsonArray items;
  for (int i = 0; i < 50; ++i)
    items.append(thread(i));
  // These totals are fixed and are not added up from the items: the page holds 25 unread threads
  // while the count says 120, as for a page cut from a longer list.
  const QJsonObject counts{
      {"total", 5000},
      {"unread", 120},
      {"drafts", 12},
      {"byLabel", QJsonObject{{"interested", 40}, {"c_vip_deal", 5}}},
      {"byMailbox",
       QJsonArray{QJsonObject{{"id", "mbx_1"}, {"address", "a@acme.test"}, {"n", 9}}}}};
  return QJsonDocument(QJsonObject{{"items", items}, {"nextCursor", "cur_2"}, {"counts", counts}})
      .toJson(QJsonDocument::Compact);
}

// The same page with each thread's keys in the order the records declare them, as a service
// that writes its fields in one fixed order would send them (QJsonDocument sorts keys).
QByteArray pageOf50ThreadsInDeclarationOrder() {
  // Only the keys named here reach the reordered page. A field added to thread() must be added
  // here too, or the two page runs no longer decode the same data.
  static const char *const order[] = {"id",
                                      "number",
                                      "mailboxId",
                                      "mailboxAddress",
                                      "contactAddress",
                                      "contactName",
                                      "lead",
                                      "campaignId",
                                      "campaignStep",
                                      "subject",
                                      "snippet",
                                      "label",
                                      "labelSource",
                                      "prospectState",
                                      "kind",
                                      "status",
                                      "deletedAt",
                                      "unread",
                                      "setterMode",
                                      "effectiveMode",
                                      "messageCount",
                                      "pendingDrafts",
                                      "lastMessageAt",
                                      "lastInboundAt",
                                      "lastOutboundAt",
                                      "followupsSent",
                                      "humanTookOver",
                                      "createdAt"};
  // Starting from the sorted page's own bytes keeps the values equal in both payloads, so key
  // order is the difference between them.
  const QJsonObject sorted = QJsonDocument::fromJson(pageOf50Threads()).object();
  QByteArray items;
  for (const QJsonValue &item : sorted.value("items").toArray()) {
    const QJsonObject object = item.toObject();
    QByteArray text;
    for (const char *key : order) {
      // The list names deletedAt, which thread() does not write. Such a key is left out of the
      // text altogether.
      if (!object.contains(QLatin1String(key)))
        continue;
      // QJsonDocument takes an array or an object at its top, not a bare value, so the value is
      // wrapped in an array and the brackets are cut off again: 4 becomes [4], then 4. This needs
      // the compact form, which adds no white space inside the brackets. A nested object such as
      // lead keeps its sorted keys.
      const QByteArray value = QJsonDocument(QJsonArray{object.value(QLatin1String(key))})
                                   .toJson(QJsonDocument::Compact)
                                   .chopped(1)
                                   .mid(1);
      // The first key opens the object and later ones follow a comma. Keys are written as they
      // are, so they must need no JSON escaping.
      text += (text.isEmpty() ? "{\"" : ",\"") + QByteArray(key) + "\":" + value;
    }
    // The opening brace comes with the first key found, so each item needs at least one listed
    // key; id is there in all of them.
    items += (items.isEmpty() ? "" : ",") + text + "}";
  }
  const QByteArray counts =
      QJsonDocument(sorted.value("counts").toObject()).toJson(QJsonDocument::Compact);
  // The cursor is written out by hand and has to match the one in pageOf50Threads().
  return "{\"items\":[" + items + "],\"nextCursor\":\"cur_2\",\"counts\":" + counts + "}";
}

// Built on the first call and then handed out by reference, so the parse and decode runs read the
// same bytes.
const QByteArray &detail() {
  static const QByteArray bytes = detailOf200Messages();
  return bytes;
}

const QByteArray &page() {
  static const QByteArray bytes = pageOf50Threads();
  return bytes;
}

// The baseline for BM_DetailDecode: Qt's parser builds its generic document and no model type is
// filled.
void BM_DetailParseOnly(benchmark::State &state) {
  for (auto _ : state) {
    QJsonDocument document = QJsonDocument::fromJson(detail());
    // Without this the compiler could drop a result that nothing else reads.
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(state.iterations() * detail().size());
}
BENCHMARK(BM_DetailParseOnly)->Unit(benchmark::kMicrosecond);

void BM_DetailDecode(benchmark::State &state) {
  for (auto _ : state) {
    auto decoded = JSONCoding::decode<ThreadDetail>(detail());
    // A failed decode, or one with messages lost, marks the run as an error, so that it is not
    // taken for a fast one.
    if (!decoded || decoded->messages.size() != 200)
      state.SkipWithError("detail did not decode");
    benchmark::DoNotOptimize(decoded);
  }
  state.SetBytesProcessed(state.iterations() * detail().size());
}
BENCHMARK(BM_DetailDecode)->Unit(benchmark::kMicrosecond);

// The baseline for both page decodes, read from the page with sorted keys.
void BM_PageParseOnly(benchmark::State &state) {
  for (auto _ : state) {
    QJsonDocument document = QJsonDocument::fromJson(page());
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(state.iterations() * page().size());
}
BENCHMARK(BM_PageParseOnly)->Unit(benchmark::kMicrosecond);

void BM_PageDecode(benchmark::State &state) {
  for (auto _ : state) {
    auto decoded = JSONCoding::decode<ThreadPage>(page());
    if (!decoded || decoded->items.size() != 50)
      state.SkipWithError("page did not decode");
    benchmark::DoNotOptimize(decoded);
  }
  state.SetBytesProcessed(state.iterations() * page().size());
}
BENCHMARK(BM_PageDecode)->Unit(benchmark::kMicrosecond);

void BM_PageDecodeInDeclarationOrder(benchmark::State &state) {
  // The library may call this function several times while it settles on an iteration count. The
  // static builds the text once, ahead of the timed loop.
  static const QByteArray ordered = pageOf50ThreadsInDeclarationOrder();
  for (auto _ : state) {
    auto decoded = JSONCoding::decode<ThreadPage>(ordered);
    if (!decoded || decoded->items.size() != 50)
      state.SkipWithError("page did not decode");
    benchmark::DoNotOptimize(decoded);
  }
  state.SetBytesProcessed(state.iterations() * ordered.size());
}
BENCHMARK(BM_PageDecodeInDeclarationOrder)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
