/*
 * Holds the state of one import and emits changed when it moves. load() refuses a wrong extension
 * at once; otherwise it waits for the preview read on the thread pool and hands the rows to
 * apply(), which stores them together. The setters emit only when assign() returns true. Parsing
 * and decoding are passed on to CsvParser and CsvText.
 */
#include "leads/import/CsvImportForm.h"

#include "leads/Assign.h"
#include "leads/FutureResult.h"
#include "leads/import/CsvFile.h"
#include "leads/import/CsvParser.h"
#include "leads/import/CsvText.h"
#include "overlays/images/Graphemes.h"

#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace vto {

namespace {

// Tab and the space separators, the characters a blank cell is made of.
bool isBlankChar(QChar c) {
  return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QString CsvImportForm::trimmedOfBlanks(const QString &text) {
  // The second loop stops at `first`, so a text of blanks alone gives an empty slice. Blanks
  // between words stay.
  qsizetype first = 0;
  qsizetype last = text.size();
  while (first < last && isBlankChar(text[first]))
    ++first;
  while (last > first && isBlankChar(text[last - 1]))
    --last;
  return text.sliced(first, last - first);
}

const QStringList CsvImportForm::extensions{QStringLiteral("csv"), QStringLiteral("tsv"),
                                            QStringLiteral("txt")};
const QString CsvImportForm::newList = QStringLiteral("__new__");
const QString CsvImportForm::extra = QStringLiteral("extra");
const QString CsvImportForm::skip = QStringLiteral("skip");

CsvImportForm::CsvImportForm(QObject *parent) : QObject(parent), m_listId(newList) {}

void CsvImportForm::setListId(const QString &listId) {
  if (assign(m_listId, listId))
    emit changed();
}

void CsvImportForm::setListName(const QString &listName) {
  if (assign(m_listName, listName))
    emit changed();
}

void CsvImportForm::setNameError(const std::optional<QString> &nameError) {
  if (assign(m_nameError, nameError))
    emit changed();
}

void CsvImportForm::setError(const std::optional<QString> &error) {
  if (assign(m_error, error))
    emit changed();
}

void CsvImportForm::setOver(bool over) {
  if (assign(m_over, over))
    emit changed();
}

void CsvImportForm::setBusy(bool busy) {
  if (assign(m_busy, busy))
    emit changed();
}

void CsvImportForm::load(const QUrl &url) {
  setError(std::nullopt);
  const QString path = url.toLocalFile();
  // The last suffix counts, in any case: Leads.CSV passes, leads.csv.gz does not.
  if (!extensions.contains(QFileInfo(path).suffix().toLower())) {
    // Otherwise an earlier load, still reading, could apply its file after this refusal.
    m_load.cancel();
    setError(QStringLiteral("Choose a .csv file"));
    return;
  }
  m_load = TaskHandle::start([this, url, path](CancelToken cancel) -> QCoro::Task<> {
    // Taken before the wait, since the form may be destroyed during it; no member is touched until
    // the check below has passed.
    QPointer self(this);
    QFuture<CsvFile::Preview> reading = QtConcurrent::run(&CsvFile::readPreview, path);
    const CsvFile::Preview preview = co_await FutureResult<CsvFile::Preview>(std::move(reading));
    if (!self || cancel.isCancelled())
      co_return;
    if (preview.error) {
      setError(preview.error);
      co_return;
    }
    // The first row is the header, so a preview without an error must hold at least one row.
    apply(url, preview.bytes, preview.rows.front(), preview.rows.sliced(1));
  });
}

void CsvImportForm::apply(const QUrl &url, qint64 bytes, const QStringList &headers,
                          const QList<QStringList> &rows) {
  m_url = url;
  m_bytes = bytes;
  m_headers = headers;
  m_samples.clear();
  m_samples.reserve(headers.size());
  // Rows may be shorter than the header: with sample rows {"a"} and {"b", " x "}, column 1 passes
  // over the first row and takes "x" from the second.
  for (qsizetype column = 0; column < headers.size(); ++column) {
    QString sample;
    for (const QStringList &row : rows) {
      if (column >= row.size())
        continue;
      sample = trimmedOfBlanks(row[column]);
      if (!sample.isEmpty())
        break;
    }
    m_samples.append(sample);
  }
  m_mapping = guessMapping(headers);
  // A name already there, typed or left by an earlier file, is kept. The member is set directly,
  // so that listeners hear one change with the whole preview in place.
  if (m_listName.isEmpty()) {
    const QString name = trimmedOfBlanks(QFileInfo(url.path()).completeBaseName());
    // Whole user-perceived characters, so neither an emoji nor a surrogate pair is cut.
    m_listName = Graphemes::first(name, defaultNameLength).join(QString());
  }
  emit changed();
}

char CsvImportForm::delimiter(QByteArrayView text) {
  return CsvParser::delimiter(text);
}

QList<QStringList> CsvImportForm::parse(QByteArrayView text, qsizetype limit) {
  QList<QStringList> rows;
  CsvParser parser(text, CsvParser::delimiter(text));
  // The limit is tested first, so no row is parsed beyond it.
  while (rows.size() < limit && parser.next())
    rows.append(parser.row());
  return rows;
}

QString CsvImportForm::decode(QByteArrayView bytes) {
  return CsvText::decode(bytes);
}

QString CsvImportForm::fileSizeText(qint64 bytes) {
  constexpr qint64 mebibyte = 1024 * 1024;
  // 1025 bytes give (1025 + 1023) / 1024 = 2 KB, and exactly 1 MiB reads 1024 KB; above it,
  // 1,572,864 bytes read 1.5 MB.
  if (bytes <= mebibyte)
    return QString::number((bytes + 1023) / 1024) + QStringLiteral(" KB");
  return QString::asprintf("%.1f MB", double(bytes) / double(mebibyte));
}

} // namespace vto
