#include "api/JSONCoding.h"
#include "api/JSONReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

using namespace vto;

// A record of about fifteen fields, shaped like a list row of the service.
struct Row {
  QString id;
  QString name;
  QString status;
  QString createdAt;
  std::optional<QString> updatedAt;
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

  static std::expected<Row, DecodeError> fromJson(const QJsonValue &value) {
    JSONReader r(value);
    Row row;
    row.id = r.required<QString>("id");
    row.name = r.required<QString>("name");
    row.status = r.required<QString>("status");
    row.createdAt = r.required<QString>("createdAt");
    row.updatedAt = r.optional<QString>("updatedAt");
    row.ownerId = r.optional<QString>("ownerId");
    row.version = r.required<qint64>("version");
    row.sent = r.required<int>("sent");
    row.opened = r.required<int>("opened");
    row.replied = r.required<int>("replied");
    row.rate = r.required<double>("rate");
    row.archived = r.required<bool>("archived");
    row.tags = r.required<QList<QString>>("tags");
    row.note = r.optional<QString>("note");
    row.priority = r.optional<int>("priority");
    if (auto err = r.error())
      return std::unexpected(*err);
    return row;
  }
};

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
  return QJsonDocument(QJsonObject{{"items", array}, {"nextCursor", "abc"}})
      .toJson(QJsonDocument::Compact);
}

struct Page {
  QList<Row> items;
  static std::expected<Page, DecodeError> fromJson(const QJsonValue &value) {
    JSONReader r(value);
    Page page;
    page.items = r.required<QList<Row>>("items");
    if (auto err = r.error())
      return std::unexpected(*err);
    return page;
  }
};

const QByteArray &answer() {
  static const QByteArray bytes = largeAnswer(10000);
  return bytes;
}

void BM_ParseOnly(benchmark::State &state) {
  for (auto _ : state) {
    QJsonDocument document = QJsonDocument::fromJson(answer());
    benchmark::DoNotOptimize(document);
  }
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
