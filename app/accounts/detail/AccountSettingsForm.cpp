#include "accounts/detail/AccountDetail.h"

#include "accounts/AccountsStore.h"

#include <QRegularExpression>

#ifndef VTO_TRACKING_HOST
#define VTO_TRACKING_HOST "track.vantoro.com"
#endif

namespace vto {

namespace {

bool accountFormTrimmed(QChar c) {
  return c == u'\t' || c.category() == QChar::Separator_Space;
}

// None when the text is empty; else the number it reads as, none when it is no whole decimal.
std::optional<qint64> accountFormNumber(const QString &text) {
  if (AccountDetail::trimmed(text).isEmpty()) {
    return std::nullopt;
  }
  bool ok = false;
  const qint64 value = text.toLongLong(&ok, 10);
  return ok ? std::optional(value) : std::nullopt;
}

QStringList accountFormTags(const QStringList &tags) {
  QStringList out;
  for (const QString &tag : tags) {
    const QString normal = AccountDetail::trimmed(tag).toLower();
    if (!normal.isEmpty()) {
      out << normal;
    }
  }
  return out;
}

} // namespace

const QString AccountDetail::exampleTrackingHost = QStringLiteral("track.yourdomain.com");
const QString AccountDetail::sampleSenderName = QStringLiteral("Ada Lovelace");
const QString AccountDetail::sampleSignOff = QStringLiteral("Best,\nAda");

QString AccountDetail::trackingHost() {
  return QStringLiteral(VTO_TRACKING_HOST);
}

QString AccountDetail::trimmed(const QString &text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && accountFormTrimmed(text.at(start))) {
    ++start;
  }
  while (end > start && accountFormTrimmed(text.at(end - 1))) {
    --end;
  }
  return text.mid(start, end - start);
}

std::optional<QString> AccountDetail::trackingProblem(const QString &trackingDomain) {
  const QString host = trimmed(trackingDomain).toLower();
  if (host.isEmpty()) {
    return std::nullopt;
  }
  // Anchored as a whole: a final line break must not pass as the end of the host.
  static const QRegularExpression pattern(
      QRegularExpression::anchoredPattern(
          QStringLiteral("(?=.{4,253}\\z)([a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?\\.)+[a-z]{2,63}")),
      QRegularExpression::UseUnicodePropertiesOption);
  if (!pattern.match(host).hasMatch()) {
    return QStringLiteral("Enter a host name such as ") + exampleTrackingHost;
  }
  return std::nullopt;
}

AccountDetail::SettingsForm::SettingsForm(const Mailbox &mailbox)
    : displayName(mailbox.displayName), signature(mailbox.signature.value_or(QString())),
      sendLimit(mailbox.sendLimit ? QString::number(*mailbox.sendLimit) : QString()),
      gap(mailbox.sendingGapMinutes ? QString::number(*mailbox.sendingGapMinutes) : QString()),
      trackingDomain(mailbox.trackingDomain.value_or(QString())),
      tags(mailbox.tags.value_or(QList<QString>())) {}

MailboxPatch AccountDetail::SettingsForm::patch(const Mailbox &against,
                                                const SettingsForm &filled) const {
  MailboxPatch patch;
  // Only what the user touched goes out: a value the service stores in another form (a name
  // with a trailing space, a tag in capitals) is not rewritten by an untouched field, and a
  // change another member made since the form was filled is not reverted.
  if (displayName != filled.displayName) {
    const QString name = trimmed(displayName);
    if (name != against.displayName) {
      patch.displayName = name;
    }
  }
  if (signature != filled.signature && signature != against.signature.value_or(QString())) {
    patch.signature = signature;
  }
  if (sendLimit != filled.sendLimit) {
    const std::optional<qint64> value = accountFormNumber(sendLimit);
    if (value != against.sendLimit) {
      patch.sendLimit = value.value_or(0);
    }
  }
  if (gap != filled.gap) {
    const std::optional<qint64> value = accountFormNumber(gap);
    if (value != against.sendingGapMinutes) {
      patch.sendingGapMinutes = value.value_or(0);
    }
  }
  if (trackingDomain != filled.trackingDomain) {
    const QString host = trimmed(trackingDomain).toLower();
    if (host != against.trackingDomain.value_or(QString())) {
      if (host.isEmpty()) {
        patch.clearTrackingDomain = true;
      } else {
        patch.trackingDomain = host;
      }
    }
  }
  if (tags != filled.tags) {
    const QStringList normal = accountFormTags(tags);
    if (normal != against.tags.value_or(QList<QString>())) {
      patch.tags = normal.mid(0, 20);
    }
  }
  return patch;
}

bool AccountDetail::SettingsForm::differs(const Mailbox &from, const SettingsForm &filled) const {
  return !patch(from, filled).isEmpty();
}

} // namespace vto
