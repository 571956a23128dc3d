/*
 * Measures reading one JSON answer of 10 000 rows in two ways: Qt's bare parse into a document,
 * and JSONCoding's decode into typed Page and Row records. Both benchmarks read the same shared
 * bytes, so the parse serves as the yardstick for the decode.
 */
#include "api/JSONCoding.h"
#include "api/RecordFields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace vto {

// A record of about fifteen fields, shaped like a list row of the service.
struct Row {
  QString id;
  QString name;
  QString status;
  QString createdAt;
  std::optional<QString> updatedAt;
  // Null in every row that largeAnswer builds, while the other optional fields there hold values.
  std::optional<QString> ownerId;
  qint64 version = 0;
  int sent = 0;
  int opened = 0;
  int replied = 0;
  double rate = 0;
  bool archived = false;
  QList<QString> tags;
  std::optional<QString> note;
  std::optional<int> priority;

  VTO_RECORD(Row);
};

struct Page {
  QList<Row> items;
  VTO_RECORD(Page);
};

// Declared in the records' own namespace, where argument-dependent lookup finds them for Row and
// Page.
size_t qHash(const Row &row, size_t seed = 0);
size_t qHash(const Page &page, size_t seed = 0);

// The strings match the keys written by largeAnswer, so a key renamed here has to be renamed there
// too.
VTO_RECORD_FIELDS(Row, field("id", &Row::id), field("name", &Row::name),
                  field("status", &Row::status), field("createdAt", &Row::createdAt),
                  field("updatedAt", &Row::updatedAt), field("ownerId", &Row::ownerId),
                  field("version", &Row::version), field("sent", &Row::sent),
                  field("opened", &Row::opened), field("replied", &Row::replied),
                  field("rate", &Row::rate), field("archived", &Row::archived),
                  field("tags", &Row::tags), field("note", &Row::note),
                  field("priority", &Row::priority));
VTO_RECORD_FIELDS(Page, field("items", &Page::items));

} // namespace vto

namespace {

using namespace vto;

// Values derive from the row's index, so each run gets the same bytes: row 7 has sent 21, opened
// 14, rate 0.875, archived false and priority 1.
QByteArray largeAnswer(int rows) {
  QJsonArray array;
  for (int i = 0; i < rows; ++i) {
    array.append(QJsonObject{
        {"id", QStringLiteral("cmp_%1").arg(i)},
        {"name", QStringLiteral("Campaign number %1").arg(i)},
        {"status", "active"},
        {"createdAt", "2025-03-05T15:07:00.250Z"},
        {"updatedAt", "2025-03-06T09:00:00Z"},
        {"ownerId", QJsonValue::Null},
        {"version", i},
        {"sent", i * 3},
        {"opened", i * 2},
        {"replied", i},
        {"rate", 0.125 * (i % 8)},
        {"archived", i % 5 == 0},
        {"tags", QJsonArray{"q1", "outbound"}},
        {"note", "first touch"},
        {"priority", i % 3},
    });
  }
  // Page lists no nextCursor, so the decode also meets a key outside its record.
  return QJsonDocument(QJsonObject{{"items", array}, {"nextCursor", "abc"}})
      .toJson(QJsonDocument::Compact);
}

// Built on the first call and kept for the life of the process, so the returned reference stays
// valid.
const QByteArray &answer() {
  static const QByteArray bytes = largeAnswer(10000);
  return bytes;
}

void BM_ParseOnly(benchmark::State &state) {
  for (auto _ : state) {
    QJsonDocument document = QJsonDocument::fromJson(answer());
    benchmark::DoNotOptimize(document);
  }
  // Counts the whole answer once per iteration, which gives both benchmarks a comparable
  // bytes-per-second figure.
  state.SetBytesProcessed(state.iterations() * answer().size());
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

void BM_StrictDecode(benchmark::State &state) {
  for (auto _ : state) {
    auto page = JSONCoding::decode<Page>(answer());
    if (!page)
      state.SkipWithError("answer did not decode");
    benchmark::DoNotOptimize(page);
  }
  state.SetBytesProcessed(state.iterations() * answer().size());
}
BENCHMARK(BM_StrictDecode)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
