/*
 * Plays out lead imports without any background work: reading the list is what moves them forward.
 * A new import starts as queued, the first read sets it running with half its rows read, and the
 * next read finishes it and reports it to the caller's callback. Cancelling works only while an
 * import is queued or running; done, failed and cancelled ones no longer change.
 */
#include "e2e/service/SeededLeadImports.h"

#include <QDateTime>

namespace vto::e2e {

namespace {

QString seededImportTime(qint64 minutesAgo) {
  return QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo).toString(Qt::ISODateWithMs);
}

// The start time defaults to the creation time, which suits the samples; start() clears it for an
// import that still waits.
LeadImport seededImport(const QString &id, const QString &status, const QString &fileName,
                        qint64 minutesAgo) {
  LeadImport item;
  item.id = id;
  item.kind = QStringLiteral("csv");
  item.status = status;
  item.fileName = fileName;
  item.createdAt = seededImportTime(minutesAgo);
  item.startedAt = item.createdAt;
  return item;
}

// Data rows: the lines after the header that hold anything.
qint64 seededImportRows(const QString &csv) {
  // Trimming makes a line with only a carriage return count as blank. The first line that holds
  // anything is the header, even below blank ones, so a header, a blank line and two leads give 2.
  qint64 rows = 0;
  bool header = true;
  for (const QStringView line : QStringView(csv).split(QLatin1Char('\n'))) {
    if (line.trimmed().isEmpty()) {
      continue;
    }
    if (header) {
      header = false;
      continue;
    }
    ++rows;
  }
  return rows;
}

} // namespace

SeededLeadImports SeededLeadImports::of(const QString &slug) {
  SeededLeadImports imports;
  if (slug != QStringLiteral("north")) {
    return imports;
  }
  LeadImport agencies = seededImport(QStringLiteral("imp-3"), QStringLiteral("done"),
                                     QStringLiteral("agencies.csv"), 60 * 24 * 2);
  agencies.listId = QStringLiteral("list-1");
  // The outcomes add up to the rows read: 1200 inserted, 40 updated and 3 skipped make 1243.
  agencies.totalRows = 1243;
  agencies.readRows = 1243;
  agencies.inserted = 1200;
  agencies.updated = 40;
  agencies.skipped = 3;
  agencies.lastError = QStringLiteral("3 rows had no email address");
  LeadImport broken = seededImport(QStringLiteral("imp-2"), QStringLiteral("failed"),
                                   QStringLiteral("broken.csv"), 60 * 24 * 5);
  broken.lastError = QStringLiteral("The file has no email column");
  LeadImport old = seededImport(QStringLiteral("imp-1"), QStringLiteral("cancelled"),
                                QStringLiteral("old-export.csv"), 60 * 24 * 9);
  imports.items_ << agencies << broken << old;
  // The samples use imp-1 to imp-3, so the next import started becomes imp-4.
  imports.made_ = 3;
  return imports;
}

// Each import moves at most one stage per call. With 5 rows, the first read shows 2 read, as the
// half is rounded down, and the second shows all 5 read and inserted.
LeadImportPage SeededLeadImports::read(const std::function<void(const LeadImport &)> &ended) {
  for (LeadImport &item : items_) {
    if (item.status == QLatin1String("running")) {
      item.status = QStringLiteral("done");
      item.readRows = item.totalRows.value_or(0);
      item.inserted = item.readRows;
      item.finishedAt = seededImportTime(0);
      // The import has its final counts and finish time by now. The callback may be left empty,
      // but it must not start another import, because the loop is still walking the list.
      if (ended) {
        ended(item);
      }
    } else if (item.status == QLatin1String("queued")) {
      item.status = QStringLiteral("running");
      item.readRows = item.totalRows.value_or(0) / 2;
      item.startedAt = seededImportTime(0);
    }
  }
  return LeadImportPage{items_};
}

LeadImport SeededLeadImports::start(const QString &fileName, const QString &csv,
                                    std::optional<QString> listId) {
  ++made_;
  LeadImport item = seededImport(QStringLiteral("imp-") + QString::number(made_),
                                 QStringLiteral("queued"), fileName, 0);
  item.startedAt.reset();
  item.listId = std::move(listId);
  // Only the row count is kept from the text, and read() works out its progress from it.
  item.totalRows = seededImportRows(csv);
  items_.prepend(item);
  return item;
}

// An import that has already ended is answered unchanged, so none means only that the id is
// unknown. Rows read before the cancellation stay counted.
std::optional<LeadImport> SeededLeadImports::cancel(const QString &id) {
  for (LeadImport &item : items_) {
    if (item.id == id) {
      if (item.status == QLatin1String("queued") || item.status == QLatin1String("running")) {
        item.status = QStringLiteral("cancelled");
        item.finishedAt = seededImportTime(0);
      }
      return item;
    }
  }
  return std::nullopt;
}

} // namespace vto::e2e
