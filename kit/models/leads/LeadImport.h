#pragma once

#include "api/BadgeTone.h"
#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One CSV import of the workspace. Its identity is `id`.
struct LeadImport {
  QString id;
  // The import's kind as the service names it; carried, not interpreted.
  QString kind;
  // "queued", "running", "done", "failed", "cancelled", or a word added later, kept as it
  // came.
  QString status;
  std::optional<QString> fileName;
  // The list that receives the leads, if any.
  std::optional<QString> listId;
  // Data rows in the file, once counted.
  std::optional<qint64> totalRows;
  qint64 readRows = 0;
  // Leads created.
  qint64 inserted = 0;
  // Existing leads that gained data.
  qint64 updated = 0;
  // Rows not imported.
  qint64 skipped = 0;
  // Parts the work is split into, once known.
  std::optional<qint64> parts;
  qint64 partsDone = 0;
  std::optional<QString> startedAt;
  std::optional<QString> finishedAt;
  // The service's error text of a failed import.
  std::optional<QString> lastError;
  QString createdAt;

  // Queued or running: the history shows progress and a cancel action.
  bool isRunning() const;
  // "Queued", "Running", "Done", "Failed", "Cancelled"; any other word capitalized.
  QString statusLabel() const;
  BadgeTone statusTone() const;
  // "1,200 new · 3 skipped"; "Nothing new" for a finished import that changed nothing, else
  // empty.
  QString outcome() const;

  VTO_RECORD(LeadImport);
};

struct LeadImportPage {
  QList<LeadImport> items;

  VTO_RECORD(LeadImportPage);
};

// The answer to starting an import.
struct ImportStarted {
  QString importId;
  // The service job that runs the import.
  QString jobId;
  std::optional<QString> listId;

  VTO_RECORD(ImportStarted);
};

// A CSV file to import, sent inline as text. The import form names exactly one target: an
// existing list (`listId`) or a new one (`listName`).
struct CsvImportBody {
  // The last component of the file's path.
  QString fileName;
  // The whole file as the import form decoded it, sent as it is: a byte-order mark the
  // decoder kept stays as U+FEFF in front of the first header.
  QString csv;
  // Per column of the file, in order: the field the column feeds.
  QList<QString> mapping;
  std::optional<QString> listId;
  std::optional<QString> listName;

  VTO_BODY(CsvImportBody);
};

size_t qHash(const LeadImport &import, size_t seed = 0);
size_t qHash(const LeadImportPage &page, size_t seed = 0);
size_t qHash(const ImportStarted &started, size_t seed = 0);

} // namespace vto
