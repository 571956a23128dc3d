/*
 * Turns the text of a project's fields into a value to send or a message for the user, without
 * touching any state. Refusals come back as the unexpected side of the result, and for the fields
 * that can be cleared an empty text becomes an explicit null. User names are cleaned first and
 * checked afterwards, so the check sees the form that would be sent.
 */
#include "inboxsetup/project/SetupFieldRules.h"

#include "api/Format.h"
#include "models/inboxsetup/SetupUsernames.h"

#include <QRegularExpression>

namespace vto::SetupFieldRules {

namespace {

// Walks in from both ends and leaves inner blanks alone: " a b\t" becomes "a b". Other white
// space, such as a no-break space, is kept, unlike with QString::trimmed.
QString trimSpacesAndTabs(const QString &text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  while (start < end && blank(text[start])) {
    ++start;
  }
  while (end > start && blank(text[end - 1])) {
    --end;
  }
  return text.mid(start, end - start);
}

QString badName() {
  return QStringLiteral("Letters, numbers, dots, dashes and underscores only");
}

} // namespace

QString tooManyDomains() {
  return QStringLiteral("A project holds ") + Format::num(maxDomains) +
         QStringLiteral(" domains at most");
}

std::expected<Patchable<qint64>, QString> wholeNumber(const QString &text) {
  // Only a truly empty text clears the number; the text is not trimmed before this test.
  if (text.isEmpty()) {
    return Patchable<qint64>::null();
  }
  const std::optional<qint64> number = Format::wholeNumber(text);
  if (!number) {
    return std::unexpected(QStringLiteral("Type a whole number"));
  }
  return Patchable<qint64>(*number);
}

QList<QString> tags(const QString &text) {
  static const QRegularExpression separators(QStringLiteral("[,\\r\\n\\x{2028}\\x{2029}]"));
  QList<QString> kept;
  for (const QString &piece : text.split(separators, Qt::SkipEmptyParts)) {
    const QString tag = trimSpacesAndTabs(piece);
    // Blank pieces are dropped after trimming, and the comparison is exact: "a, b,,a,A" gives "a",
    // "b", "A".
    if (!tag.isEmpty() && !kept.contains(tag)) {
      kept.append(tag);
    }
  }
  return kept;
}

std::expected<QString, QString> admin(const QString &text) {
  const QString name = SetupUsernames::cleanTyped(text);
  // An empty name passes as an empty string, where inbox turns it into null.
  if (!name.isEmpty() && !SetupUsernames::isValid(name)) {
    return std::unexpected(badName());
  }
  return name;
}

std::expected<Patchable<QString>, QString> inbox(const QString &text) {
  const QString name = SetupUsernames::cleanTyped(text);
  if (name.isEmpty()) {
    return Patchable<QString>::null();
  }
  if (!SetupUsernames::isValid(name)) {
    return std::unexpected(badName());
  }
  return Patchable<QString>(name);
}

std::expected<Patchable<QString>, QString> recovery(const QString &text) {
  const QString address = text.trimmed().toLower();
  if (address.isEmpty()) {
    return Patchable<QString>::null();
  }
  // The pieces are counted without the empty ones: "a@" leaves one and "a@b@c" three, so both are
  // refused.
  if (!address.contains(QLatin1Char('@')) ||
      address.split(QLatin1Char('@'), Qt::SkipEmptyParts).size() != 2) {
    return std::unexpected(QStringLiteral("Type a full email address"));
  }
  return Patchable<QString>(address);
}

std::optional<QString> pastedDomain(const SetupProject &project, const QString &domain) {
  // The domain is compared as given, so the caller brings it in the form the project's list uses.
  // With 499 domains one more fits; with 500 none does.
  if (project.domains.contains(domain) || !SetupUsernames::isValidDomain(domain) ||
      project.domains.size() >= maxDomains) {
    return std::nullopt;
  }
  return domain;
}

} // namespace vto::SetupFieldRules
