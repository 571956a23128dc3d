/*
 * Turns what a user typed for one mailbox into a connection that can be sent, and guesses the
 * first values. The constructor fills user names, hosts and ports; afterwards the fields are
 * edited freely, and `connection` checks those of the form's kind and converts them, giving
 * nothing while something needed is missing. Both stream operators print through `description`,
 * which is where the secrets are masked.
 */
#include "accounts/connect/ConnectionForm.h"

#include "accounts/AccountsStore.h"
#include "accounts/detail/AccountDetail.h"

#include "api/Format.h"

#include <QStringList>

namespace vto {

namespace {

const QString connectionFormRedacted = QStringLiteral("[redacted]");

QString connectionFormQuoted(const QString &text) {
  return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString ConnectionForm::rawValue(Kind kind) {
  return kind == Kind::microsoftApp ? QStringLiteral("microsoftApp") : QStringLiteral("smtp");
}

std::optional<ConnectionForm::Kind> ConnectionForm::kindFrom(const QString &raw) {
  for (const Kind kind : allKinds()) {
    // Compares against `rawValue`, so the spellings live in one place. The match is exact, and a
    // kind left out of `allKinds` could not be read back.
    if (rawValue(kind) == raw) {
      return kind;
    }
  }
  return std::nullopt;
}

const QList<ConnectionForm::Kind> &ConnectionForm::allKinds() {
  static const QList<Kind> kinds{Kind::smtp, Kind::microsoftApp};
  return kinds;
}

ConnectionForm::ConnectionForm(Kind kind, const QString &address,
                               const std::optional<QString> &host)
    : kind(kind), username(address), smtpPort(QStringLiteral("587")),
      imapPort(QStringLiteral("993")), imapUsername(address) {
  const QStringList pieces = address.split(QLatin1Char('@'), Qt::SkipEmptyParts);
  const QString domain = pieces.isEmpty() ? QString() : pieces.constLast();
  if (host) {
    smtpHost = *host;
    // `replace` edits in place, hence the copy. A host without "smtp." in it serves for reading
    // too.
    imapHost = QString(*host).replace(QStringLiteral("smtp."), QStringLiteral("imap."));
  } else if (!domain.isEmpty()) {
    smtpHost = QStringLiteral("smtp.") + domain;
    imapHost = QStringLiteral("imap.") + domain;
  }
}

std::optional<qint64> ConnectionForm::port(const QString &text) {
  return Format::wholeNumber(text);
}

QString ConnectionForm::cleanPort(const QString &typed) {
  return Format::digitsOnly(typed, portDigits);
}

std::optional<MailboxConnectionIn> ConnectionForm::connection() const {
  if (kind == Kind::microsoftApp) {
    if (tenantId.isEmpty() || clientId.isEmpty() || clientSecret.isEmpty()) {
      return std::nullopt;
    }
    // The secret goes out exactly as typed, unlike the two ids, which are trimmed.
    return MailboxConnectionIn::msGraphApp(AccountDetail::trimmed(tenantId),
                                           AccountDetail::trimmed(clientId), clientSecret);
  }
  if (username.isEmpty() || password.isEmpty() || smtpHost.isEmpty() || smtpPort.isEmpty()) {
    return std::nullopt;
  }
  // A port can be filled in and still not parse; the form then counts as incomplete, just as with
  // an empty field.
  const std::optional<qint64> smtp = port(smtpPort);
  if (!smtp || imapHost.isEmpty()) {
    return std::nullopt;
  }
  const std::optional<qint64> imap = port(imapPort);
  if (!imap) {
    return std::nullopt;
  }
  // The separate IMAP sign-in is required only while `sameLogin` is off. With it on, texts typed
  // there earlier stay in the form but are not sent.
  if (!sameLogin && (imapUsername.isEmpty() || imapPassword.isEmpty())) {
    return std::nullopt;
  }
  MailboxConnectionIn::Server out{AccountDetail::trimmed(smtpHost), *smtp, smtpSecure};
  MailboxConnectionIn::Server in{AccountDetail::trimmed(imapHost), *imap, imapSecure};
  if (sameLogin) {
    return MailboxConnectionIn::smtpImap(username, password, out, in);
  }
  return MailboxConnectionIn::smtpImap(username, password, out, in, imapUsername, imapPassword);
}

QString ConnectionForm::description() const {
  // Not even whether one was typed.
  const auto secret = [](const QString &) { return connectionFormRedacted; };
  const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
  const QStringList parts{
      QStringLiteral("kind: ") + rawValue(kind),
      QStringLiteral("username: ") + connectionFormQuoted(username),
      QStringLiteral("password: ") + secret(password),
      QStringLiteral("smtpHost: ") + connectionFormQuoted(smtpHost),
      QStringLiteral("smtpPort: ") + connectionFormQuoted(smtpPort),
      QStringLiteral("smtpSecure: ") + flag(smtpSecure),
      QStringLiteral("imapHost: ") + connectionFormQuoted(imapHost),
      QStringLiteral("imapPort: ") + connectionFormQuoted(imapPort),
      QStringLiteral("imapSecure: ") + flag(imapSecure),
      QStringLiteral("sameLogin: ") + flag(sameLogin),
      QStringLiteral("imapUsername: ") + connectionFormQuoted(imapUsername),
      QStringLiteral("imapPassword: ") + secret(imapPassword),
      QStringLiteral("tenantId: ") + connectionFormQuoted(tenantId),
      QStringLiteral("clientId: ") + connectionFormQuoted(clientId),
      QStringLiteral("clientSecret: ") + secret(clientSecret),
  };
  return QStringLiteral("ConnectionForm(%1)").arg(parts.join(QStringLiteral(", ")));
}

QDebug operator<<(QDebug debug, const ConnectionForm &form) {
  // Without the saver, the `noquote` and `nospace` set below would stay on the caller's stream.
  QDebugStateSaver saver(debug);
  debug.noquote().nospace() << form.description();
  return debug;
}

std::ostream &operator<<(std::ostream &stream, const ConnectionForm &form) {
  return stream << form.description().toStdString();
}

} // namespace vto
