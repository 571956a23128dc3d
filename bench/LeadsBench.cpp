/*
 * Times the JSON work behind leads in both directions: decoding a search page of 200 rows, and
 * encoding a CSV import of the largest size. Each has a baseline in Qt's own JSON classes, which
 * shows how much the typed conversion adds. The page is written out by hand in two key orders, to
 * compare decoding when the keys come as declared with decoding when they come sorted. The page
 * texts and the CSV are built on first use and then shared by the benchmarks.
 */
#include "api/JSONCoding.h"
#include "models/leads/Lead.h"
#include "models/leads/LeadImport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using namespace vto;

// One row with every field a row can carry, keys in the order the record declares them.
QList<std::pair<QString, QJsonValue>> leadRow(int i) {
  // A list of pairs keeps the order written here, which a QJsonObject would not. Locked and phone
  // test the same i % 3, so a locked row has an empty phone. The two Instagram fields are present
  // but null.
  return {
      {"id", QStringLiteral("ld_%1").arg(i)},
      {"email", QStringLiteral("person%1@company%1.test").arg(i)},
      {"locked", i % 3 == 0},
      {"esp", "google"},
      {"verification", i % 4 == 0 ? "catch_all" : "ok"},
      {"firstName", "Ann"},
      {"lastName", QStringLiteral("Lee %1").arg(i)},
      {"fullName", QStringLiteral("Ann Lee %1").arg(i)},
      {"title", "Chief Technology Officer"},
      {"company", QStringLiteral("Company %1 Ltd").arg(i)},
      {"website", QStringLiteral("https://www.company%1.test/about").arg(i)},
      {"industry", "Computer Software"},
      {"niche", "Customer relationship management"},
      {"employees", 10 + i},
      {"country", "Norway"},
      {"state", "Oslo"},
      {"city", "Oslo"},
      {"linkedinUrl", QStringLiteral("https://linkedin.test/in/ann-lee-%1").arg(i)},
      {"instagramUrl", QJsonValue()},
      {"instagramUsername", QJsonValue()},
      {"followers", 1200 + i},
      {"phone", i % 3 == 0 ? "" : "+47 555 01 234"},
      {"source", "linkedin"},
      {"createdAt", "2026-01-02T03:04:05.123Z"},
      {"annualRevenue", "$2,500,000"},
      {"icpTier", "A"},
      {"keywords", "saas, b2b, crm, sales automation"},
      {"technologies", "Google Apps, Stripe, React, Hubspot"},
      {"dateVerified", "2026-01-03T00:00:00Z"},
  };
}

// Wraps the value in an array, as a JSON document takes only an array or an object at its top,
// then cuts the brackets off. The text "ok" becomes ["ok"], 6 bytes, of which the middle 4 are
// kept, quotes included. Escaping is thus left to Qt.
QByteArray compact(const QJsonValue &value) {
  const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return array.mid(1, array.size() - 2);
}

// A full page of the lead search, 200 rows. With `sorted`, every object's keys come sorted
// (as QJsonDocument writes them); else in the order the records declare them.
QByteArray leadPage(bool sorted) {
  QByteArray items;
  for (int i = 0; i < 200; ++i) {
    QList<std::pair<QString, QJsonValue>> fields = leadRow(i);
    if (sorted)
      std::sort(fields.begin(), fields.end(),
                [](const auto &a, const auto &b) { return a.first < b.first; });
    QByteArray row;
    // An empty row means that this is the first field, which opens the brace; the later ones start
    // with a comma. Row 0 in declared order begins {"id":"ld_0","email": and gets its closing
    // brace when it is added to the items.
    for (const auto &[key, value] : fields)
      row += (row.isEmpty() ? "{\"" : ",\"") + key.toUtf8() + "\":" + compact(value);
    items += (items.isEmpty() ? "" : ",") + row + "}";
  }
  const QByteArray count = R"({"value":1234567,"exact":false})";
  const QByteArray cursor = R"("eyJvZmZzZXQiOjIwMH0")";
  // The members around the rows follow the same choice of order. Both forms hold the same pieces
  // and have the same length, so the throughput of the two decode benchmarks can be compared
  // directly.
  if (sorted)
    return R"({"count":)" + count + R"(,"items":[)" + items + R"(],"nextCursor":)" + cursor + "}";
  return R"({"items":[)" + items + R"(],"nextCursor":)" + cursor + R"(,"count":)" + count + "}";
}

const QByteArray &page() {
  static const QByteArray bytes = leadPage(false);
  return bytes;
}

const QByteArray &sortedPage() {
  static const QByteArray bytes = leadPage(true);
  return bytes;
}

// The baseline for the decode benchmarks: Qt parses the same bytes into a document, and no lead
// records are made from it.
void BM_LeadPageParseOnly(benchmark::State &state) {
  for (auto _ : state) {
    QJsonDocument document = QJsonDocument::fromJson(page());
    benchmark::DoNotOptimize(document);
  }
  state.SetBytesProcessed(state.iterations() * page().size());
}
BENCHMARK(BM_LeadPageParseOnly)->Unit(benchmark::kMicrosecond);

void BM_LeadPageDecode(benchmark::State &state) {
  for (auto _ : state) {
    auto decoded = JSONCoding::decode<LeadSearchPage>(page());
    // The row count is checked as well, so that a decode which fails or drops rows is reported as
    // an error and not as a fast time.
    if (!decoded || decoded->items.size() != 200)
      state.SkipWithError("page did not decode");
    benchmark::DoNotOptimize(decoded);
  }
  state.SetBytesProcessed(state.iterations() * page().size());
}
BENCHMARK(BM_LeadPageDecode)->Unit(benchmark::kMicrosecond);

// The same page with every object's keys sorted: each key is then found by searching on from
// the one before, wrapping round.
void BM_LeadPageDecodeSortedKeys(benchmark::State &state) {
  for (auto _ : state) {
    auto decoded = JSONCoding::decode<LeadSearchPage>(sortedPage());
    if (!decoded || decoded->items.size() != 200)
      state.SkipWithError("page did not decode");
    benchmark::DoNotOptimize(decoded);
  }
  state.SetBytesProcessed(state.iterations() * sortedPage().size());
}
BENCHMARK(BM_LeadPageDecodeSortedKeys)->Unit(benchmark::kMicrosecond);

// The largest file the import form takes: 50 MiB of CSV text, with a byte-order mark.
const QString &largeCsv() {
  static const QString text = [] {
    constexpr qsizetype size = 50 * 1024 * 1024;
    QString csv(QChar(0xFEFF));
    csv.reserve(size);
    csv += QStringLiteral("email,first name,last name,company,title\r\n");
    qsizetype row = 0;
    // Both %1 marks take the same row number. The title is quoted because it holds a comma, and
    // its inner quotes are doubled, so it reads CTO, "founder". These quotes and the line ends
    // also give the JSON encoder characters to escape in each row.
    while (csv.size() < size)
      csv += QStringLiteral(
                 "person%1@company.test,Ann,Lee,Company %1 Ltd,\"CTO, \"\"founder\"\"\"\r\n")
                 .arg(row++);
    // The last row added may run past the limit, so the text is cut to exactly 52 428 800
    // characters, which can leave that row incomplete.
    csv.truncate(size);
    return csv;
  }();
  return text;
}

CsvImportBody importBody() {
  // The five field names stand in the order of the CSV's header line, so "first name" goes with
  // firstName and "last name" with lastName.
  return CsvImportBody{QStringLiteral("leads.csv"),
                       largeCsv(),
                       {QStringLiteral("email"), QStringLiteral("firstName"),
                        QStringLiteral("lastName"), QStringLiteral("company"),
                        QStringLiteral("title")},
                       std::nullopt,
                       QStringLiteral("Imported")};
}

// Building the body and encoding it to the bytes that go on the wire.
void BM_CsvImportBodyEncode(benchmark::State &state) {
  // Builds the text before the loop, so that making it is not timed with the first encode.
  largeCsv();
  qint64 encodedSize = 0;
  for (auto _ : state) {
    const auto encoded = JSONCoding::encode(importBody());
    if (!encoded)
      state.SkipWithError("body did not encode");
    encodedSize = encoded->size();
    benchmark::DoNotOptimize(encoded);
  }
  // This counter is the size of the encoded output. The throughput below instead counts the input
  // text as held in memory, at two bytes a character: 100 MiB for each iteration.
  state.counters["MiB"] = double(encodedSize) / (1024 * 1024);
  state.SetBytesProcessed(state.iterations() * largeCsv().size() * qint64(sizeof(QChar)));
}
BENCHMARK(BM_CsvImportBodyEncode)->Unit(benchmark::kMillisecond);

// The same text encoded as a bare JSON document, for comparison.
void BM_CsvBareEncode(benchmark::State &state) {
  largeCsv();
  for (auto _ : state) {
    // The object is made inside the loop, as the import body is in the benchmark above, so both
    // times cover building and encoding.
    QJsonObject object{{"csv", largeCsv()}};
    QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(state.iterations() * largeCsv().size() * qint64(sizeof(QChar)));
}
BENCHMARK(BM_CsvBareEncode)->Unit(benchmark::kMillisecond);

} // namespace

// Defines main, so it has to stand outside the unnamed namespace. No Qt application object is
// created, as these benchmarks use no event loop or widgets.
BENCHMARK_MAIN();
