/*
 * Times the reading of two large JSON answers, a mailbox page and a ramp-up list, in two ways:
 * Qt's parser alone, and `JSONCoding::decode` into the model types. Both ways read the same bytes,
 * so the gap between a pair of results shows what decoding costs beyond plain parsing. The answers
 * are built on first use and kept for the life of the process, and each benchmark fetches its
 * answer before the timed loop begins.
 */
#include "api/JSONCoding.h"
#include "models/mailboxes/MailboxPage.h"
#include "models/rampup/RampupItem.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

// A full page of the accounts list: 200 mailboxes with every part present.
QByteArray mailboxPage() {
  // Items differ in id, number, address and display name; the rest repeats. That gives each
  // mailbox the same set of keys, so the work per item hardly varies across the page.
  QJsonArray items;
  for (int i = 0; i < 200; ++i)
    items.append(QJsonObject{
        {"id", QStringLiteral("mbx_%1").arg(i)},
        {"number", i},
        {"address", QStringLiteral("sender%1@acme.test").arg(i)},
        {"displayName", QStringLiteral("Sender %1").arg(i)},
        {"provider", "google"},
        {"role", "sender"},
        {"status", "active"},
        {"dailyCap", 40},
        {"connection", QJsonObject{{"kind", "google_oauth"},
                                   {"status", "ok"},
                                   {"lastVerifiedAt", "2026-01-05T10:00:00Z"}}},
        {"warmup", QJsonObject{{"rampDay", 12},
                               {"sentToday", 14},
                               {"plannedToday", 16},
                               {"receivedToday", 11},
                               {"replies7d", 30},
                               {"placed7d", 60},
                               {"inboxPct7d", 91.5},
                               {"spam7d", 2}}},
        {"ramp", QJsonObject{{"startPerDay", 5}, {"stepPerDay", 2}, {"level", 20}, {"next", 22}}},
        {"sendReady",
         QJsonObject{{"ready", true}, {"mode", "auto"}, {"warmDays", 20}, {"minWarmDays", 14}}},
        {"sendLimit", 30},
        {"sendingGapMinutes", 9},
        {"signature", "Best,\nSender"},
        {"tags", QJsonArray{"q3", "eu"}},
        {"trackingDomain", "t.acme.test"},
        {"campaign", QJsonObject{{"sentToday", 12}}},
        {"health", "healthy"},
        {"rampup", QJsonObject{{"state", "ramping"},
                               {"dayIndex", 9},
                               {"stageKey", "slow_ramp"},
                               {"stageName", "Slow ramp"},
                               {"stageDay", 3},
                               {"stageDays", 7},
                               {"warmupToday", 16},
                               {"campaignCapToday", 4}}},
        {"version", 3},
        {"createdAt", "2025-12-01T00:00:00Z"}});
  const QJsonObject page{{"items", items},
                         {"nextCursor", "c2"},
                         {"counts", QJsonObject{{"active", 180}, {"paused", 20}}},
                         {"archivedCount", 4},
                         {"tags", QJsonArray{QJsonObject{{"tag", "q3"}, {"n", 200}}}}};
  // Compact form leaves out indentation and line breaks, so the parser's time goes into content
  // instead of white space. The ramp-up list is written the same way.
  return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

// One stage of a roadmap. The ranges start at fixed values, 2 for warm-up and 0 for campaigns, so
// callers give just where each ends: the first stage below runs warm-up from 2 to 14 and keeps
// campaigns at 0.
QJsonObject stage(const char *key, const char *name, int days, int warmupTo, int campaignTo) {
  return {{"key", key},
          {"name", name},
          {"days", days},
          {"warmup", QJsonObject{{"from", 2}, {"to", warmupTo}}},
          {"campaign", QJsonObject{{"from", 0}, {"to", campaignTo}}}};
}

// The ramp-up list of a large workspace: 500 mailboxes, each on a three-stage roadmap.
QByteArray rampupList() {
  // The stage lengths 7 + 7 + 14 add up to the plan's `length` of 28, and the other dates agree
  // with it. From 1 January to 10 January is a `dayIndex` of 9; taking off the first stage's 7
  // days leaves 2, which is day 3 of the second stage counted from one. Change these together to
  // keep the plan consistent.
  const QJsonArray stages{stage("warmup", "Warm-up only", 7, 14, 0),
                          stage("slow_ramp", "Slow ramp", 7, 20, 8),
                          stage("full", "Full schedule", 14, 20, 40)};
  QJsonArray items;
  // The stage array is built once and reused, yet each plan's JSON spells it out in full, so the
  // decoder meets 1,500 stages in all. In the health part, inbox 280, spam 12 and missing 8 make
  // up the 300 checked.
  for (int i = 0; i < 500; ++i)
    items.append(QJsonObject{
        {"mailboxId", QStringLiteral("mbx_%1").arg(i)},
        {"mailboxNumber", i},
        {"address", QStringLiteral("sender%1@acme.test").arg(i)},
        {"displayName", QStringLiteral("Sender %1").arg(i)},
        {"provider", "google"},
        {"role", "sender"},
        {"status", "active"},
        {"today", "2026-01-10"},
        {"plan",
         QJsonObject{
             {"id", QStringLiteral("plan_%1").arg(i)},
             {"state", "running"},
             {"templateId", "tpl_1"},
             {"templateName", "Google Workspace \u00B7 28 days"},
             {"stages", stages},
             {"startedOn", "2026-01-01"},
             {"shiftDays", 0},
             {"length", 28},
             {"dayIndex", 9},
             {"stage",
              QJsonObject{{"key", "slow_ramp"}, {"name", "Slow ramp"}, {"day", 3}, {"days", 7}}},
             {"warmupToday", 16},
             {"campaignCapToday", 4},
             {"endsOn", "2026-01-28"},
             {"version", 2}}},
        {"sent", QJsonObject{{"warmup", 10}, {"warmupPlanned", 16}, {"campaign", 3}}},
        {"inboxPct7d", 92.5},
        {"settings", QJsonObject{{"enabled", true},
                                 {"dailyLimit", 40},
                                 {"increasePerDay", 2},
                                 {"replyRate", 30},
                                 {"filterTag", "wx"},
                                 {"openRate", 80},
                                 {"importantRate", 10},
                                 {"spamSaveRate", 100},
                                 {"readEmulation", true},
                                 {"warmTrackingDomain", false},
                                 {"weekdaysOnly", false}}},
        {"health", QJsonObject{{"score", 93},
                               {"low", false},
                               {"checked", 300},
                               {"inbox", 280},
                               {"spam", 12},
                               {"saved", 10},
                               {"missing", 8}}}});
  return QJsonDocument(QJsonObject{{"items", items}}).toJson(QJsonDocument::Compact);
}

// The static is filled on the first call and returned by reference after that. The library may
// call a benchmark several times while it settles on an iteration count, and this spares building
// the page again each time.
const QByteArray &page() {
  static const QByteArray bytes = mailboxPage();
  return bytes;
}

// Held apart from the page, so a run filtered to the mailbox benchmarks doesn't build the list.
const QByteArray &list() {
  static const QByteArray bytes = rampupList();
  return bytes;
}

// The baseline: text to a `QJsonDocument` and no further. The document lives inside the loop body,
// so freeing it is part of the time, as it is for the decoded value in `decode`.
void parseOnly(benchmark::State &state, const QByteArray &answer) {
  for (auto _ : state) {
    QJsonDocument document = QJsonDocument::fromJson(answer);
    // Keeps the compiler from dropping a result that nothing else reads.
    benchmark::DoNotOptimize(document);
  }
  // Gives a rate in bytes per second, which lets two answers of different size be compared. The
  // total is the finished iterations times the size, so 10 passes over 1,000 bytes count as
  // 10,000.
  state.SetBytesProcessed(state.iterations() * answer.size());
}

// `T` appears in no parameter, so each caller has to name the model it wants.
template <typename T> void decode(benchmark::State &state, const QByteArray &answer) {
  for (auto _ : state) {
    auto decoded = JSONCoding::decode<T>(answer);
    // A failed decode marks the run as an error, so a model that no longer matches the sample JSON
    // shows up as such and not as a surprisingly fast time.
    if (!decoded)
      state.SkipWithError("the answer did not decode");
    benchmark::DoNotOptimize(decoded);
  }
  state.SetBytesProcessed(state.iterations() * answer.size());
}

void BM_MailboxPageParseOnly(benchmark::State &state) {
  // `page()` is evaluated as an argument, before `parseOnly` enters its loop, so the first call's
  // building time isn't measured.
  parseOnly(state, page());
}
BENCHMARK(BM_MailboxPageParseOnly)->Unit(benchmark::kMicrosecond);

void BM_MailboxPageDecode(benchmark::State &state) {
  decode<MailboxPage>(state, page());
}
BENCHMARK(BM_MailboxPageDecode)->Unit(benchmark::kMicrosecond);

void BM_RampupListParseOnly(benchmark::State &state) {
  parseOnly(state, list());
}
BENCHMARK(BM_RampupListParseOnly)->Unit(benchmark::kMicrosecond);

void BM_RampupListDecode(benchmark::State &state) {
  decode<RampupList>(state, list());
}
BENCHMARK(BM_RampupListDecode)->Unit(benchmark::kMicrosecond);

} // namespace

// The library's own `main` is enough: the JSON classes used here need no Qt application object.
BENCHMARK_MAIN();
