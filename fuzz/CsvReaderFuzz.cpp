// A lead CSV file: decoding, the delimiter, the row parser, the column guess and the import
// body written straight from the file, which must equal the record's own encoding.

#include "FuzzInput.h"

#include "leads/import/CsvImportForm.h"
#include "leads/import/CsvParser.h"
#include "leads/import/CsvText.h"
#include "models/leads/LeadImport.h"
#include "models/leads/RequestsLeads.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace vto;
  static const bool quiet = (fuzz::silenceQtMessages(), true);
  (void)quiet;
  fuzz::FuzzInput input(data, size);
  // 0 reads every row; otherwise the limit.
  const qsizetype limit = input.byte() % 8;
  const QByteArray bytes = input.rest();

  // The preview reads the bytes as they are; the import reads them decoded.
  const CsvEncoding encoding = CsvText::detect(bytes);
  const QByteArray utf8 = CsvText::toUtf8(bytes, encoding);
  for (const QByteArray &text : {bytes, utf8}) {
    const QList<QStringList> rows =
        CsvImportForm::parse(text, limit ? limit : CsvImportForm::noLimit);
    const QStringList headers = rows.isEmpty() ? QStringList() : rows.front();
    if (CsvImportForm::guessMapping(headers).size() != headers.size())
      std::abort();
    CsvImportForm form;
    form.apply(QUrl::fromLocalFile(QStringLiteral("/f.csv")), bytes.size(), headers, rows.mid(1));
    if (form.samples().size() != headers.size() || form.mapping().size() != headers.size())
      std::abort();
    form.setMapping(limit, QStringLiteral("email"));
    (void)form.matchedCount();
  }

  const QString text = CsvImportForm::decode(bytes);
  if (CsvText::fromUtf8(utf8) != text)
    std::abort();
  CsvText::BodyWriter writer(bytes.size());
  writer.append(utf8);
  if (writer.sawNul() != text.contains(QChar(0)))
    std::abort();
  const CsvImportBody fields{QStringLiteral("f.csv"),
                             QString(),
                             {QStringLiteral("email")},
                             std::nullopt,
                             QStringLiteral("L")};
  CsvImportBody body = fields;
  body.csv = text;
  if (Requests::importCsv(writer.finish(), fields).body != Requests::importCsv(body).body)
    std::abort();
  return 0;
}
