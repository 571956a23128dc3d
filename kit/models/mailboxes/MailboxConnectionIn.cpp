/*
 * Builds the bodies that create or reconnect a mailbox, and gives them text forms that hide their
 * secrets. A connection is one of three cases in a variant, and the kind, JSON, description and
 * hash each branch on that case. The JSON carries passwords and the client secret in plain form
 * because the service needs them, while the stream operators go through the description, which
 * masks them. A new secret field must therefore be masked in the description as well as added to
 * the JSON.
 */
#include "models/mailboxes/MailboxConnectionIn.h"

#include "api/JSONCoding.h"
#include "api/RecordFields.h"

#include <QDebug>
#include <QStringList>

#include <ostream>

namespace vto {

namespace {

const QString redacted = QStringLiteral("[redacted]");

// An IMAP sign-in field is sent only when it holds text: empty means "the SMTP one".
void setUnlessEmpty(JSONWriter &w, JSONKey key, const std::optional<QString> &value) {
  // Both tests matter: an absent value must not be dereferenced, and a present but empty one must
  // not go out as a sign-in of its own.
  if (value && !value->isEmpty())
    w.set(key, *value);
}

// The marks make an empty value visible: an empty username prints as "" and not as nothing.
QString quoted(const QString &text) {
  return u'"' + text + u'"';
}

// Host "mail" with port 465 and secure set gives "mail:465 secure"; without secure it is
// "mail:465".
QString serverText(const MailboxConnectionIn::Server &server) {
  return server.host + u':' + QString::number(server.port) +
         (server.secure ? QStringLiteral(" secure") : QString());
}

} // namespace

VTO_BODY_FIELDS(MailboxConnectionIn::Server, field("host", &Self::host), field("port", &Self::port),
                field("secure", &Self::secure));
// The connection's hash takes in two servers, so Server needs a hash of its own.
VTO_RECORD_HASH(MailboxConnectionIn::Server)

MailboxConnectionIn MailboxConnectionIn::smtpImap(QString username, QString password, Server smtp,
                                                  Server imap, std::optional<QString> imapUsername,
                                                  std::optional<QString> imapPassword) {
  // The values fill SmtpImap by position, in the order its members are declared. Neighbours share
  // a type, so swapping two of them, or reordering the struct, would still compile and send the
  // password as the username.
  return {SmtpImap{std::move(username), std::move(password), std::move(smtp), std::move(imap),
                   std::move(imapUsername), std::move(imapPassword)}};
}

// Equal to a default-made connection, since GoogleDwd is the variant's first case.
MailboxConnectionIn MailboxConnectionIn::googleDwd() {
  return {GoogleDwd{}};
}

MailboxConnectionIn MailboxConnectionIn::msGraphApp(QString tenantId, QString clientId,
                                                    QString clientSecret) {
  // Three texts in a row, matched by position to the members of MsGraphApp.
  return {MsGraphApp{std::move(tenantId), std::move(clientId), std::move(clientSecret)}};
}

QString MailboxConnectionIn::kind() const {
  if (std::holds_alternative<SmtpImap>(value))
    return QStringLiteral("smtp_imap");
  if (std::holds_alternative<MsGraphApp>(value))
    return QStringLiteral("ms_graph_app");
  // What is left after the two tests above. A fourth case added to the variant would be reported
  // as "google_dwd" until it gets a test of its own.
  return QStringLiteral("google_dwd");
}

QJsonObject MailboxConnectionIn::toJson() const {
  JSONWriter w;
  w.set("kind", kind());
  if (const auto *smtp = std::get_if<SmtpImap>(&value)) {
    w.set("username", smtp->username)
        .set("password", smtp->password)
        .set("smtp", smtp->smtp)
        .set("imap", smtp->imap);
    // Each is judged alone: with a username "reader" and an empty password, imapUsername is
    // written and imapPassword is not.
    setUnlessEmpty(w, "imapUsername", smtp->imapUsername);
    setUnlessEmpty(w, "imapPassword", smtp->imapPassword);
  } else if (const auto *app = std::get_if<MsGraphApp>(&value)) {
    w.set("tenantId", app->tenantId)
        .set("clientId", app->clientId)
        .set("clientSecret", app->clientSecret);
  }
  // For Google Workspace neither branch runs, and the object holds "kind" alone.
  return w.object();
}

QString MailboxConnectionIn::description() const {
  QStringList parts{QStringLiteral("kind: ") + kind()};
  if (const auto *smtp = std::get_if<SmtpImap>(&value)) {
    parts << QStringLiteral("username: ") + quoted(smtp->username)
          << QStringLiteral("password: ") + redacted
          << QStringLiteral("smtp: ") + serverText(smtp->smtp)
          << QStringLiteral("imap: ") + serverText(smtp->imap);
    // Tests presence only, unlike toJson: an empty IMAP username shows here as "" although it is
    // not sent.
    if (smtp->imapUsername)
      parts << QStringLiteral("imapUsername: ") + quoted(*smtp->imapUsername);
    // The marker stands for any present password, an empty one too, so the text does not tell
    // whether it holds anything.
    if (smtp->imapPassword)
      parts << QStringLiteral("imapPassword: ") + redacted;
  } else if (const auto *app = std::get_if<MsGraphApp>(&value)) {
    parts << QStringLiteral("tenantId: ") + quoted(app->tenantId)
          << QStringLiteral("clientId: ") + quoted(app->clientId)
          << QStringLiteral("clientSecret: ") + redacted;
  }
  // The joined text is put in by a single arg call and not scanned again, so a "%1" inside a
  // username stays as it is.
  return QStringLiteral("MailboxConnectionIn(%1)").arg(parts.join(QStringLiteral(", ")));
}

size_t qHash(const MailboxConnectionIn &connection, size_t seed) {
  // The case's index goes in first: 0 for Google Workspace, 1 for SMTP and IMAP, 2 for the
  // Microsoft app. The secrets are hashed too, since equality compares them.
  seed = recordHash::field(seed, connection.value.index());
  if (const auto *smtp = std::get_if<MailboxConnectionIn::SmtpImap>(&connection.value))
    return recordHash::fields(seed, smtp->username, smtp->password, smtp->smtp, smtp->imap,
                              smtp->imapUsername, smtp->imapPassword);
  if (const auto *app = std::get_if<MailboxConnectionIn::MsGraphApp>(&connection.value))
    return recordHash::fields(seed, app->tenantId, app->clientId, app->clientSecret);
  // Two Google Workspace connections are always equal, so the index is enough.
  return seed;
}

QDebug operator<<(QDebug debug, const MailboxConnectionIn &connection) {
  // Puts the caller's quoting and spacing settings back when the operator returns; noquote keeps
  // the description's own quotation marks from being escaped.
  QDebugStateSaver saver(debug);
  debug.noquote().nospace() << connection.description();
  return debug;
}

std::ostream &operator<<(std::ostream &stream, const MailboxConnectionIn &connection) {
  return stream << connection.description().toStdString();
}

VTO_BODY_FIELDS(NewMailboxBody, field("address", &Self::address),
                field("displayName", &Self::displayName), field("dailyCap", &Self::dailyCap),
                field("sendLimit", &Self::sendLimit),
                field("sendingGapMinutes", &Self::sendingGapMinutes),
                field("signature", &Self::signature), field("tags", &Self::tags),
                field("connection", &Self::connection));
VTO_RECORD_HASH(NewMailboxBody)

namespace {

// The body's keys as it sends them, with the connection in its redacted form.
QString describe(const char *type, QJsonObject shown, const MailboxConnectionIn &connection) {
  // Must come before the loop: the object made by toJson holds the passwords in plain form under
  // this key. Removing a key that is not there does nothing, which suits ConnectionBody.
  shown.remove(QLatin1String("connection"));
  QStringList parts;
  // QJsonObject goes through its keys in sorted order, so the text follows the alphabet and not
  // the field list. A value that cannot be encoded shows as "?".
  for (auto it = shown.begin(); it != shown.end(); ++it)
    parts << it.key() + QStringLiteral(": ") +
                 QString::fromUtf8(JSONCoding::encode(it.value()).value_or("?"));
  parts << QStringLiteral("connection: ") + connection.description();
  return QLatin1String(type) + u'(' + parts.join(QStringLiteral(", ")) + u')';
}

} // namespace

QDebug operator<<(QDebug debug, const NewMailboxBody &body) {
  QDebugStateSaver saver(debug);
  debug.noquote().nospace() << describe("NewMailboxBody", body.toJson(), body.connection);
  return debug;
}

std::ostream &operator<<(std::ostream &stream, const NewMailboxBody &body) {
  return stream << describe("NewMailboxBody", body.toJson(), body.connection).toStdString();
}

VTO_BODY_FIELDS(ConnectionBody, field("connection", &Self::connection));
VTO_RECORD_HASH(ConnectionBody)

QDebug operator<<(QDebug debug, const ConnectionBody &body) {
  QDebugStateSaver saver(debug);
  // The connection is this body's one field, so an empty object is passed and no JSON with secrets
  // is made for the text.
  debug.noquote().nospace() << describe("ConnectionBody", {}, body.connection);
  return debug;
}

std::ostream &operator<<(std::ostream &stream, const ConnectionBody &body) {
  return stream << describe("ConnectionBody", {}, body.connection).toStdString();
}

VTO_BODY_FIELDS(AddressBody, field("address", &Self::address));
VTO_RECORD_HASH(AddressBody)

VTO_BODY_FIELDS(AddressesBody, field("addresses", &Self::addresses));
VTO_RECORD_HASH(AddressesBody)

VTO_RECORD_FIELDS(GoogleWorkspaceStatus, field("ready", &Self::ready),
                  field("clientId", &Self::clientId),
                  field("serviceAccount", &Self::serviceAccount), field("scope", &Self::scope),
                  field("adminUrl", &Self::adminUrl), field("canUpload", &Self::canUpload),
                  field("problem", &Self::problem));

VTO_RECORD_FIELDS(GoogleDirectory, field("code", &Self::code), field("message", &Self::message),
                  field("domain", &Self::domain), field("addresses", &Self::addresses),
                  field("existing", &Self::existing));

VTO_RECORD_FIELDS(GoogleConnectResult, field("address", &Self::address),
                  field("domain", &Self::domain), field("status", &Self::status),
                  field("code", &Self::code), field("message", &Self::message),
                  field("mailboxId", &Self::mailboxId));

VTO_RECORD_FIELDS(GoogleConnectOutcome, field("results", &Self::results),
                  field("connected", &Self::connected));

VTO_RECORD_FIELDS(OAuthProviders, field("google", &Self::google),
                  field("microsoft", &Self::microsoft));

} // namespace vto
