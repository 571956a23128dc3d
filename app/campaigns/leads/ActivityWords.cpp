/*
 * Turns one lead event into display text and a colour. The functions are pure: they keep no state
 * and can be called in any order. activityLabel tries "added", then the kinds that carry an email
 * step, then the fixed labels, and last a title-cased form of the kind itself. A new kind
 * therefore shows up readable but in the primary colour until it is named in both functions.
 */
#include "campaigns/leads/ActivityWords.h"

#include "api/Format.h"

#include <QStringList>

namespace vto {

namespace {

// "link_clicked" reads "Link Clicked".
QString activityWordsTitled(const QString &kind) {
  // The copy is needed because replace changes the string in place. Doubled underscores leave an
  // empty word, which the loop skips, so "a__b" becomes "A  B" with both spaces kept.
  QStringList words = QString(kind).replace(QLatin1Char('_'), QLatin1Char(' ')).split(u' ');
  for (QString &word : words) {
    if (!word.isEmpty()) {
      word = word.left(1).toUpper() + word.mid(1).toLower();
    }
  }
  return words.join(QLatin1Char(' '));
}

} // namespace

QString activityLabel(const QString &kind, std::optional<qint64> step,
                      const std::optional<QString> &variant, std::optional<qint64> count) {
  QString suffix;
  // Step 2 with variant "B" gives " · email 2 B". A variant without a step is dropped.
  if (step) {
    suffix = QStringLiteral(" \u00b7 email ") + QString::number(*step);
    if (variant) {
      suffix += QLatin1Char(' ') + *variant;
    }
  }
  if (kind == QLatin1String("added")) {
    return count ? QStringLiteral("Added ") +
                       Format::plural(*count, QStringLiteral("lead"), QStringLiteral("leads"))
                 : QStringLiteral("Added");
  }
  // One pair type serves both tables: the first adds the step suffix to its label, the second
  // ignores it.
  struct Stepped {
    const char *kind;
    const char *label;
  };
  static constexpr Stepped stepped[] = {
      {"scheduled", "Booked"},          {"sending", "Sending"}, {"sent", "Sent"},
      {"unknown", "Sent, unconfirmed"}, {"failed", "Failed"},   {"bounced", "Bounced"},
  };
  for (const Stepped &row : stepped) {
    if (kind == QLatin1String(row.kind)) {
      return QLatin1String(row.label) + suffix;
    }
  }
  static constexpr Stepped plain[] = {
      {"reply", "Replied"},     {"auto_reply", "Auto reply"},
      {"answered", "Answered"}, {"interest", "Labelled"},
      {"stopped", "Stopped"},   {"completed", "Finished the sequence"},
  };
  for (const Stepped &row : plain) {
    if (kind == QLatin1String(row.kind)) {
      return QLatin1String(row.label);
    }
  }
  // The step, variant and count are not used for a kind that reaches this point.
  return activityWordsTitled(kind);
}

ThemedColor activityColor(const QString &kind) {
  // Comparison is on the whole string, so "auto_reply" does not match "reply" and goes on to the
  // warning colour.
  if (kind == QLatin1String("reply") || kind == QLatin1String("interest") ||
      kind == QLatin1String("completed")) {
    return Palette::successText;
  }
  if (kind == QLatin1String("failed") || kind == QLatin1String("bounced")) {
    return Palette::dangerText;
  }
  if (kind == QLatin1String("stopped") || kind == QLatin1String("auto_reply")) {
    return Palette::warningText;
  }
  return Palette::textPrimary;
}

// Order is fixed: subject "Hello", no detail and account "Ada" give "Hello · from Ada".
std::optional<QString> activityDetail(const std::optional<QString> &subject,
                                      const std::optional<QString> &detail,
                                      const std::optional<QString> &account) {
  QStringList parts;
  if (subject && !subject->isEmpty()) {
    parts << *subject;
  }
  if (detail && !detail->isEmpty()) {
    parts << *detail;
  }
  if (account) {
    parts << QStringLiteral("from ") + *account;
  }
  if (parts.isEmpty()) {
    return std::nullopt;
  }
  return parts.join(QStringLiteral(" \u00b7 "));
}

} // namespace vto
