#include "models/inboxsetup/SetupUsernames.h"

#include <QRegularExpression>

namespace vto::SetupUsernames {

namespace {

constexpr qsizetype longest = 64;

bool isNameCharacter(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

bool isTypedCharacter(QChar c) {
  return isNameCharacter(c) || c == u'.' || c == u'_' || c == u'-';
}

// Compatibility-decomposed, lower-cased, only the characters `keep` accepts, at most 64.
template <typename Keep> QString fold(const QString &text, Keep keep) {
  const QString folded = text.normalized(QString::NormalizationForm_KD).toLower();
  QString out;
  for (const QChar c : folded) {
    if (out.size() == longest)
      break;
    if (keep(c))
      out.append(c);
  }
  return out;
}

} // namespace

QString clean(const QString &name) {
  return fold(name, isNameCharacter);
}

QString cleanTyped(const QString &typed) {
  // The piece before the "@", taken from the text as typed: leading "@"s are skipped, and a
  // character that only normalises into an "@" splits nothing.
  qsizetype start = 0;
  while (start < typed.size() && typed.at(start) == u'@')
    ++start;
  const qsizetype end = typed.indexOf(u'@', start);
  return fold(typed.mid(start, end < 0 ? -1 : end - start), isTypedCharacter);
}

InboxUsernames proposed(const QString &first, const QString &last, const QString &admin) {
  const QString f = clean(first);
  const QString l = clean(last);
  const QString a = cleanTyped(admin);
  return InboxUsernames{a.isEmpty() ? f : a, f + l, f + l.left(1)};
}

InboxUsernames final(const InboxUsernames &proposal, const std::optional<QString> &user2,
                     const std::optional<QString> &user3) {
  return InboxUsernames{proposal.admin, user2 && !user2->isEmpty() ? *user2 : proposal.user2,
                        user3 && !user3->isEmpty() ? *user3 : proposal.user3};
}

bool isValid(const QString &name) {
  // Anchored at both ends of the whole text, and "\z" in the look-ahead: a "$" would also
  // match before a final line break and let "ann\n" through.
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
      QStringLiteral(R"((?!.*\.\.)[a-z0-9](?:[a-z0-9._-]{0,62}[a-z0-9])?)")));
  return pattern.match(name).hasMatch();
}

bool isValidDomain(const QString &domain) {
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
      QStringLiteral(R"((?=[\s\S]{3,253}\z)([a-z0-9]([a-z0-9-]{0,61}[a-z0-9])?\.)+[a-z]{2,63})")));
  return pattern.match(domain).hasMatch();
}

} // namespace vto::SetupUsernames
