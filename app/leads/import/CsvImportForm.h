#pragma once

#include "api/TaskHandle.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <limits>
#include <optional>

namespace vto {

// One lead field an imported column can feed.
struct CsvField {
  QString key;
  QString label;
};

// The form of one CSV import: the chosen file and its preview (header row, one sample per
// column), the column mapping, the target list and the form's flags. It lives on the UI
// thread; the file is read on the thread pool.
class CsvImportForm : public QObject {
  Q_OBJECT

public:
  // The file name extensions accepted, compared lower-cased.
  static const QStringList extensions;
  // The new-list marker of `listId`.
  static const QString newList;
  // A default list name keeps at most this many user-perceived characters.
  static constexpr int defaultNameLength = 120;
  // The special targets of a column: kept with the lead, and not imported.
  static const QString extra;
  static const QString skip;
  static constexpr qsizetype noLimit = std::numeric_limits<qsizetype>::max();

  explicit CsvImportForm(QObject *parent = nullptr);

  const std::optional<QUrl> &url() const { return m_url; }
  // The file's size as the file system reported it; 0 when it could not say.
  qint64 bytes() const { return m_bytes; }
  // The header row as parsed, not trimmed.
  const QStringList &headers() const { return m_headers; }
  // Per column: the first non-blank cell of the sample rows, trimmed; "" when none.
  const QStringList &samples() const { return m_samples; }
  // Per column: a field key, "extra" or "skip".
  const QStringList &mapping() const { return m_mapping; }
  const QString &listId() const { return m_listId; }
  const QString &listName() const { return m_listName; }
  const std::optional<QString> &nameError() const { return m_nameError; }
  const std::optional<QString> &error() const { return m_error; }
  bool over() const { return m_over; }
  bool busy() const { return m_busy; }
  // A load is reading the file.
  bool loading() const { return m_load.isRunning(); }

  void setListId(const QString &listId);
  void setListName(const QString &listName);
  void setNameError(const std::optional<QString> &nameError);
  void setError(const std::optional<QString> &error);
  void setOver(bool over);
  void setBusy(bool busy);

  // Checks the file, then reads and parses its first 256 KiB on the thread pool and applies
  // the preview here; a failure only sets `error`. A newer load supersedes an older one.
  void load(const QUrl &url);
  // Stores a parsed preview: the samples, the guessed mapping and, when the name is empty,
  // the file's name as the new list's name.
  void apply(const QUrl &url, qint64 bytes, const QStringList &headers,
             const QList<QStringList> &rows);

  // The delimiter of a text (',', ';' or '\t'), from its first line.
  static char delimiter(QByteArrayView text);
  // The kept rows of a UTF-8 text, at most `limit` of them.
  static QList<QStringList> parse(QByteArrayView text, qsizetype limit = noLimit);
  // The text of a whole file: strict UTF-8, else Windows-1252, else Latin-1 (UTF-16 when it
  // starts with its byte-order mark). A byte-order mark stays.
  static QString decode(QByteArrayView bytes);
  // `text` without the tabs and space separators at its ends.
  static QString trimmedOfBlanks(const QString &text);
  // "12 KB" up to 1 MiB (rounded up), then "1.5 MB".
  static QString fileSizeText(qint64 bytes);

  // The lead fields a column can feed, in menu order.
  static const QList<CsvField> &fields();
  // Normalised header name to field key.
  static const QHash<QString, QString> &aliases();
  // A header's name as the aliases are written: one leading U+FEFF dropped, words split at
  // whitespace and joined by one space, lower-cased.
  static QString normalisedHeader(const QString &header);
  // Per header, left to right: the field its alias names unless a column on its left took
  // it, else "extra".
  static QStringList guessMapping(const QStringList &headers);
  // Sets column `index` to `key`; a field key moves there from the column that held it,
  // which becomes "extra". An index out of range changes nothing.
  void setMapping(qsizetype index, const QString &key);
  // The columns that feed a lead field.
  qsizetype matchedCount() const;
  // "Extra data", "Don’t import", a field's label, or the key itself.
  static QString label(const QString &key);

signals:
  void changed();

private:
  std::optional<QUrl> m_url;
  qint64 m_bytes = 0;
  QStringList m_headers;
  QStringList m_samples;
  QStringList m_mapping;
  QString m_listId;
  QString m_listName;
  std::optional<QString> m_nameError;
  std::optional<QString> m_error;
  bool m_over = false;
  bool m_busy = false;
  TaskHandle m_load;
};

} // namespace vto
