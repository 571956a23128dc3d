#pragma once

#include "models/mailboxes/MailboxConnectionIn.h"

#include <QDebug>
#include <QList>
#include <QString>

#include <optional>
#include <ostream>

namespace vto {

// One hand-typed sign-in of a mailbox, SMTP with IMAP or a Microsoft 365 app registration, as
// the user edits it. Texts are kept as typed; `connection()` trims what it sends and gives
// nothing until the form is complete. Holds passwords and a client secret: its printers show
// "[redacted]" in their place.
struct ConnectionForm {
  enum class Kind { smtp, microsoftApp };
  static QString rawValue(Kind kind);
  static std::optional<Kind> kindFrom(const QString &raw);
  static const QList<Kind> &allKinds();

  // The ports a field keeps: at most this many numeric characters.
  static constexpr qsizetype portDigits = 5;

  Kind kind = Kind::smtp;
  QString username;
  QString password;
  QString smtpHost;
  QString smtpPort;
  bool smtpSecure = false;
  QString imapHost;
  QString imapPort;
  bool imapSecure = true;
  bool sameLogin = true;
  QString imapUsername;
  QString imapPassword;
  QString tenantId;
  QString clientId;
  QString clientSecret;

  // A form for `address`: user names from it, hosts from `host` when the mailbox has one
  // ("smtp." turned to "imap." for reading), else from the address's domain.
  ConnectionForm(Kind kind, const QString &address, const std::optional<QString> &host);

  // The connection this form describes; none while it is incomplete.
  std::optional<MailboxConnectionIn> connection() const;

  // A port as typed, read as a whole decimal number: an optional sign, ASCII digits only,
  // within 64 bits.
  static std::optional<qint64> port(const QString &text);
  // What a port field keeps of a typed text: its numeric characters as they are, the first
  // five. One that no ASCII digit stands for (a superscript two) stays and leaves the port
  // unreadable.
  static QString cleanPort(const QString &typed);

  // Every field, the secrets as "[redacted]".
  QString description() const;

  friend bool operator==(const ConnectionForm &, const ConnectionForm &) = default;
};

QDebug operator<<(QDebug debug, const ConnectionForm &form);
std::ostream &operator<<(std::ostream &stream, const ConnectionForm &form);

} // namespace vto
