/*
 * Turns the raw status word and row counts of an import into a label, a badge tone and a one-line
 * outcome, and binds the import records and the upload body to their wire keys. Status words are
 * compared exactly, case included, and an unknown one falls to a default, so a word added later
 * still displays. Each method tests the word by itself, so a new status may need a branch in
 * several.
 */
#include "models/leads/LeadImport.h"

#include "api/Format.h"
#include "api/RecordFields.h"

#include <QStringList>

namespace vto {

namespace {

// The first letter of each space-separated word upper case, the other letters lower case.
QString capitalized(const QString &text) {
  // Splitting keeps empty parts, so runs of spaces survive the join.
  QStringList words = text.split(u' ');
  for (QString &word : words) {
    // front() needs a non-empty string.
    if (word.isEmpty())
      continue;
    // A letter outside the basic plane takes two UTF-16 units, which must stay together to change
    // case. The size test keeps a lone high surrogate from asking for two units of a one-unit
    // word.
    const qsizetype first = word.front().isHighSurrogate() && word.size() > 1 ? 2 : 1;
    word = word.first(first).toUpper() + word.sliced(first).toLower();
  }
  return words.join(u' ');
}

} // namespace

bool LeadImport::isRunning() const {
  return status == QLatin1String("queued") || status == QLatin1String("running");
}

QString LeadImport::statusLabel() const {
  if (status == QLatin1String("queued"))
    return QStringLiteral("Queued");
  if (status == QLatin1String("running"))
    return QStringLiteral("Running");
  if (status == QLatin1String("done"))
    return QStringLiteral("Done");
  if (status == QLatin1String("failed"))
    return QStringLiteral("Failed");
  if (status == QLatin1String("cancelled"))
    return QStringLiteral("Cancelled");
  // Only spaces separate words: "partly_done" becomes "Partly_done".
  return capitalized(status);
}

BadgeTone LeadImport::statusTone() const {
  if (status == QLatin1String("running"))
    return BadgeTone::info;
  if (status == QLatin1String("done"))
    return BadgeTone::success;
  if (status == QLatin1String("failed"))
    return BadgeTone::danger;
  if (status == QLatin1String("cancelled"))
    return BadgeTone::warning;
  // "queued" ends here too, together with the unknown words.
  return BadgeTone::neutral;
}

QString LeadImport::outcome() const {
  QStringList parts;
  if (inserted > 0)
    parts.append(Format::num(inserted) + QStringLiteral(" new"));
  if (updated > 0)
    parts.append(Format::num(updated) + QStringLiteral(" updated"));
  if (skipped > 0)
    parts.append(Format::num(skipped) + QStringLiteral(" skipped"));
  // Counts come before the status, so a running or failed import also shows what it has done so
  // far.
  if (!parts.isEmpty())
    return parts.join(QStringLiteral(" \u00B7 "));
  return status == QLatin1String("done") ? QStringLiteral("Nothing new") : QString();
}

VTO_RECORD_FIELDS(LeadImport, field("id", &Self::id), field("kind", &Self::kind),
                  field("status", &Self::status), field("fileName", &Self::fileName),
                  field("listId", &Self::listId), field("totalRows", &Self::totalRows),
                  field("readRows", &Self::readRows), field("inserted", &Self::inserted),
                  field("updated", &Self::updated), field("skipped", &Self::skipped),
                  field("parts", &Self::parts), field("partsDone", &Self::partsDone),
                  field("startedAt", &Self::startedAt), field("finishedAt", &Self::finishedAt),
                  field("lastError", &Self::lastError), field("createdAt", &Self::createdAt));

VTO_RECORD_FIELDS(LeadImportPage, field("items", &Self::items));

VTO_RECORD_FIELDS(ImportStarted, field("importId", &Self::importId), field("jobId", &Self::jobId),
                  field("listId", &Self::listId));

VTO_BODY_FIELDS(CsvImportBody, field("fileName", &Self::fileName), field("csv", &Self::csv),
                field("mapping", &Self::mapping), field("listId", &Self::listId),
                field("listName", &Self::listName));

} // namespace vto
