/*
 * Trims a typed project name and turns it into either the name to send or the message to show.
 * Both the emptiness and the length test run on the trimmed text.
 */
#include "inboxsetup/SetupProjectName.h"

#include "overlays/images/Graphemes.h"

namespace vto::SetupProjectName {

namespace {

// Unicode space separators and the tab; never a line break.
bool setupProjectNameBlank(QChar c) {
  // The tab is a control character, outside the space category, so it is named on its own.
  return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QString trimmed(const QString &typed) {
  qsizetype from = 0;
  qsizetype to = typed.size();
  while (from < to && setupProjectNameBlank(typed.at(from))) {
    ++from;
  }
  while (to > from && setupProjectNameBlank(typed.at(to - 1))) {
    --to;
  }
  return typed.sliced(from, to - from);
}

std::expected<QString, QString> check(const QString &typed) {
  const QString name = trimmed(typed);
  if (name.isEmpty()) {
    return std::unexpected(QStringLiteral("Type a name"));
  }
  // Asking for 121 is enough to tell a name over the limit from one of exactly 120.
  if (Graphemes::first(name, maxLength + 1).size() > maxLength) {
    return std::unexpected(QStringLiteral("Keep it to ") + QString::number(maxLength) +
                           QStringLiteral(" characters"));
  }
  return name;
}

} // namespace vto::SetupProjectName
