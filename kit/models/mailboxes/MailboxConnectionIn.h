#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <variant>

class QDebug;

namespace vto {

// How the service reaches a mailbox: SMTP and IMAP with a sign-in, a Microsoft 365 app
// registration, or the service's own Google Workspace delegation. Sent inside the new-mailbox
// and reconnect bodies as one flat object with "kind". Carries passwords and a client secret:
// its text forms never show them.
struct MailboxConnectionIn {
  struct Server {
    QString host;
    qint64 port = 0;
    // Encrypted (SSL) from the start.
    bool secure = false;

    VTO_BODY(Server);
  };

  // "smtp_imap". `smtp` sends, `imap` reads the replies; the IMAP sign-in is left absent
  // when it is the SMTP one.
  struct SmtpImap {
    QString username;
    QString password;
    Server smtp;
    Server imap;
    std::optional<QString> imapUsername;
    std::optional<QString> imapPassword;

    friend bool operator==(const SmtpImap &, const SmtpImap &) = default;
  };

  // "google_dwd": nothing to carry.
  struct GoogleDwd {
    friend bool operator==(const GoogleDwd &, const GoogleDwd &) = default;
  };

  // "ms_graph_app".
  struct MsGraphApp {
    QString tenantId;
    QString clientId;
    QString clientSecret;

    friend bool operator==(const MsGraphApp &, const MsGraphApp &) = default;
  };

  // Google Workspace delegation comes first, and so is what a made-up connection holds: it
  // carries nothing.
  std::variant<GoogleDwd, SmtpImap, MsGraphApp> value;

  static MailboxConnectionIn smtpImap(QString username, QString password, Server smtp, Server imap,
                                      std::optional<QString> imapUsername = {},
                                      std::optional<QString> imapPassword = {});
  static MailboxConnectionIn googleDwd();
  static MailboxConnectionIn msGraphApp(QString tenantId, QString clientId, QString clientSecret);

  // "smtp_imap", "google_dwd" or "ms_graph_app".
  QString kind() const;

  // "kind" and the keys of its case only. The SMTP username and password are always written;
  // an IMAP username or password that is absent or empty is left out.
  QJsonObject toJson() const;

  // The case and its fields, with every password and the client secret as "[redacted]".
  QString description() const;

  friend bool operator==(const MailboxConnectionIn &, const MailboxConnectionIn &) = default;
};

// A new mailbox with its connection.
struct NewMailboxBody {
  QString address;
  QString displayName;
  std::optional<qint64> dailyCap;
  std::optional<qint64> sendLimit;
  std::optional<qint64> sendingGapMinutes;
  std::optional<QString> signature;
  std::optional<QList<QString>> tags;
  MailboxConnectionIn connection;

  VTO_BODY(NewMailboxBody);
};

// A new connection for a mailbox that exists (a reconnect).
struct ConnectionBody {
  MailboxConnectionIn connection;

  VTO_BODY(ConnectionBody);
};

struct AddressBody {
  QString address;

  VTO_BODY(AddressBody);
};

// Written also when the list is empty.
struct AddressesBody {
  QList<QString> addresses;

  VTO_BODY(AddressesBody);
};

// Whether the service is set up for Google Workspace domain-wide delegation, and what the
// domain's admin must authorise.
struct GoogleWorkspaceStatus {
  bool ready = false;
  std::optional<QString> clientId;
  std::optional<QString> serviceAccount;
  QString scope;
  QString adminUrl;
  bool canUpload = false;
  std::optional<QString> problem;

  VTO_RECORD(GoogleWorkspaceStatus);
};

// The user addresses of an admin's domain, or a code why they cannot be listed:
// "admin_step_missing", "need_admin", "personal_gmail"; an empty code counts as none, any
// other is a failure that `message` describes.
struct GoogleDirectory {
  std::optional<QString> code;
  std::optional<QString> message;
  QString domain;
  QList<QString> addresses;
  // Already connected.
  QList<QString> existing;

  VTO_RECORD(GoogleDirectory);
};

// The outcome for one address; identified by it.
struct GoogleConnectResult {
  QString address;
  QString domain;
  // "connected", "exists"; anything else was not connected.
  QString status;
  std::optional<QString> code;
  QString message;
  std::optional<QString> mailboxId;

  const QString &id() const { return address; }

  VTO_RECORD(GoogleConnectResult);
};

struct GoogleConnectOutcome {
  QList<GoogleConnectResult> results;
  qint64 connected = 0;

  VTO_RECORD(GoogleConnectOutcome);
};

// Which OAuth providers the service offers for mailboxes.
struct OAuthProviders {
  bool google = false;
  bool microsoft = false;

  VTO_RECORD(OAuthProviders);
};

size_t qHash(const MailboxConnectionIn::Server &server, size_t seed = 0);
size_t qHash(const MailboxConnectionIn &connection, size_t seed = 0);
size_t qHash(const NewMailboxBody &body, size_t seed = 0);
size_t qHash(const ConnectionBody &body, size_t seed = 0);
size_t qHash(const AddressBody &body, size_t seed = 0);
size_t qHash(const AddressesBody &body, size_t seed = 0);
size_t qHash(const GoogleWorkspaceStatus &status, size_t seed = 0);
size_t qHash(const GoogleDirectory &directory, size_t seed = 0);
size_t qHash(const GoogleConnectResult &result, size_t seed = 0);
size_t qHash(const GoogleConnectOutcome &outcome, size_t seed = 0);
size_t qHash(const OAuthProviders &providers, size_t seed = 0);

// The text forms of the records that carry secrets; also what GoogleTest prints.
QDebug operator<<(QDebug debug, const MailboxConnectionIn &connection);
std::ostream &operator<<(std::ostream &stream, const MailboxConnectionIn &connection);
QDebug operator<<(QDebug debug, const NewMailboxBody &body);
std::ostream &operator<<(std::ostream &stream, const NewMailboxBody &body);
QDebug operator<<(QDebug debug, const ConnectionBody &body);
std::ostream &operator<<(std::ostream &stream, const ConnectionBody &body);

} // namespace vto
