/*
 * Judges one recorded request at a time and returns a line of text for each rule it breaks.
 * check() runs its five groups of checks in turn whatever the earlier ones found, so one request
 * can report several breaches. Two things last between requests: the live tokens, which issue()
 * and revoke() maintain and checkCredential() reads, and the keys seen so far, which checkKey()
 * reads and fills. A token therefore has to be issued before a request that carries it is checked.
 */
#include "e2e/service/ClientRules.h"

#include "support/TestServer.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace vto::e2e {

namespace {

// Anchored at both ends, so the whole text has to fit the pattern and not just a part of it.
bool matches(const QString &pattern, const QByteArray &text) {
  const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
  return expression.match(QString::fromUtf8(text)).hasMatch();
}

// What identifies a request for the key rule: the same key may come again only with it.
QByteArray identity(const test::RecordedRequest &request) {
  // Headers are left out on purpose of the comparison: a repeat with a new token still counts as
  // the same request, while another body under the same key does not.
  return request.method + ' ' + request.path() + '\n' + request.body;
}

} // namespace

ClientRules::ClientRules(QString origin) : origin_(std::move(origin)) {}

// Authorization wins when both headers are there. The offsets 7 and 12 are the lengths of the two
// prefixes, and everything behind them is taken, so a Cookie header has to begin with the session
// cookie and hold nothing after it to match a live token.
QString ClientRules::tokenOf(const test::RecordedRequest &request) {
  const QByteArray authorization = request.header("Authorization");
  if (authorization.startsWith("Bearer ")) {
    return QString::fromUtf8(authorization.mid(7));
  }
  const QByteArray cookie = request.header("Cookie");
  if (cookie.startsWith("vto_session=")) {
    return QString::fromUtf8(cookie.mid(12));
  }
  return {};
}

QStringList ClientRules::check(const test::RecordedRequest &request, const Expected &expected) {
  QStringList broken = checkFixedHeaders(request);
  broken << checkCredential(request, expected.credential);
  broken << checkBody(request);
  broken << checkKey(request, expected.key);
  broken << checkVersion(request, expected);
  return broken;
}

QStringList ClientRules::checkFixedHeaders(const test::RecordedRequest &request) const {
  QStringList broken;
  const auto expect = [&](QByteArrayView name, const QByteArray &value) {
    if (request.header(name) != value) {
      broken << QStringLiteral("%1 is \"%2\", not \"%3\"")
                    .arg(QString::fromLatin1(name.toByteArray()),
                         QString::fromUtf8(request.header(name)), QString::fromUtf8(value));
    }
  };
  expect("Accept", "application/json, application/problem+json");
  expect("Origin", origin_.toUtf8());
  expect("X-Requested-With", "vantoro");
  // Versions may vary but the shape may not: "macos/1.2 (arm64; macOS 14.1)" fits, and a space
  // inside any of the three values does not.
  if (!matches(QStringLiteral(R"(macos/\S+ \(\S+; macOS \S+\))"),
               request.header("X-Vantoro-Client"))) {
    broken << QStringLiteral("X-Vantoro-Client is \"%1\"")
                  .arg(QString::fromUtf8(request.header("X-Vantoro-Client")));
  }
  if (!matches(QStringLiteral(R"(Vantoro-Mac/\S+ \(macOS \S+\))"), request.header("User-Agent"))) {
    broken << QStringLiteral("User-Agent is \"%1\"")
                  .arg(QString::fromUtf8(request.header("User-Agent")));
  }
  return broken;
}

QStringList ClientRules::checkCredential(const test::RecordedRequest &request,
                                         Expected::Credential credential) const {
  const bool bearer = request.hasHeader("Authorization");
  const bool cookie = request.hasHeader("Cookie");
  if (credential == Expected::Credential::none) {
    if (bearer || cookie) {
      return {QStringLiteral("a credential goes with a call made before sign-in")};
    }
    return {};
  }
  // With both and neither ruled out first, tokenOf() sees exactly one header, so an empty result
  // means a wrong prefix or nothing behind it.
  if (bearer && cookie) {
    return {QStringLiteral("both Authorization and Cookie are sent")};
  }
  if (!bearer && !cookie) {
    return {QStringLiteral("no credential")};
  }
  const QString token = tokenOf(request);
  if (token.isEmpty()) {
    return {QStringLiteral("the credential is neither \"Bearer <token>\" nor the session cookie")};
  }
  if (!tokens_.contains(token)) {
    return {QStringLiteral("the token is not a live session of this service")};
  }
  return {};
}

QStringList ClientRules::checkBody(const test::RecordedRequest &request) {
  QStringList broken;
  // A DELETE counts as sending a body only when it has one; without one it may not name a
  // Content-Type either. POST, PUT and PATCH are held to JSON even when empty, and an empty body
  // fails to parse.
  const bool sendsBody = request.method == "POST" || request.method == "PUT" ||
                         request.method == "PATCH" ||
                         (request.method == "DELETE" && !request.body.isEmpty());
  const QByteArray type = request.header("Content-Type");
  if (!sendsBody) {
    if (!request.body.isEmpty() || request.hasHeader("Content-Type")) {
      broken << QStringLiteral("a %1 carries a body").arg(QString::fromLatin1(request.method));
    }
    return broken;
  }
  if (type != "application/json") {
    broken << QStringLiteral("Content-Type is \"%1\", not \"application/json\"")
                  .arg(QString::fromUtf8(type));
  }
  QJsonParseError error;
  QJsonDocument::fromJson(request.body, &error);
  if (error.error != QJsonParseError::NoError) {
    broken << QStringLiteral("the body is no JSON: %1").arg(error.errorString());
  }
  return broken;
}

QStringList ClientRules::checkKey(const test::RecordedRequest &request, Expected::Key key) {
  const bool present = request.hasHeader("Idempotency-Key");
  bool wanted = false;
  switch (key) {
  case Expected::Key::none:
    wanted = false;
    break;
  case Expected::Key::byDefault:
    // A PATCH with a body needs a key; a DELETE without one must not have it.
    wanted = request.method != "GET" && !request.body.isEmpty();
    break;
  case Expected::Key::always:
    wanted = true;
    break;
  }
  if (!wanted) {
    return present ? QStringList{QStringLiteral("an Idempotency-Key the catalogue gives none")}
                   : QStringList{};
  }
  if (!present) {
    return {QStringLiteral("no Idempotency-Key")};
  }
  const QByteArray value = request.header("Idempotency-Key");
  if (!matches(QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"),
               value)) {
    return {QStringLiteral("the Idempotency-Key \"%1\" is no lower-case UUID")
                .arg(QString::fromUtf8(value))};
  }
  // The same key with the same request passes, which lets a retry through. A conflict returns
  // before the insert, so the key stays tied to the request it first came with.
  const auto seen = keys_.constFind(value);
  if (seen != keys_.cend() && *seen != identity(request)) {
    return {QStringLiteral("the Idempotency-Key %1 came before with another request")
                .arg(QString::fromUtf8(value))};
  }
  keys_.insert(value, identity(request));
  return {};
}

QStringList ClientRules::checkVersion(const test::RecordedRequest &request,
                                      const Expected &expected) {
  const bool present = request.hasHeader("If-Match");
  // versionMayGo outranks version: a missing header is accepted here even if both are set, while
  // one that is present goes on to the check of its shape.
  if (expected.versionMayGo && !present) {
    return {};
  }
  if (!expected.version && !expected.versionMayGo) {
    return present ? QStringList{QStringLiteral("an If-Match the catalogue sends none with")}
                   : QStringList{};
  }
  if (!present) {
    return {QStringLiteral("no If-Match with the record's version")};
  }
  // The quotes belong to the value: "7" with them passes, a bare 7 or W/"7" does not.
  if (!matches(QStringLiteral("\"[0-9]+\""), request.header("If-Match"))) {
    return {QStringLiteral("If-Match is \"%1\", not a quoted version")
                .arg(QString::fromUtf8(request.header("If-Match")))};
  }
  return {};
}

} // namespace vto::e2e
