#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace vto::test {
struct RecordedRequest;
} // namespace vto::test

namespace vto::e2e {

// What the service's request catalogue says a request must carry beyond the fixed headers.
struct Expected {
  // The credential: none before sign-in, the session's token after it.
  enum class Credential { none, session };
  // The Idempotency-Key: never, by the default rule (a write with a body), or always.
  enum class Key { none, byDefault, always };

  Credential credential = Credential::none;
  Key key = Key::none;
  // The record's version goes as If-Match.
  bool version = false;
  // The version may go or not: a change of a list carries the one it was made from, a change
  // of fields none.
  bool versionMayGo = false;
};

// The rules every request of the app keeps, checked one request at a time. Each rule a
// request breaks comes back as one line that names it; a request that keeps every rule gives
// none.
//
// The rules: the fixed headers (Accept, Origin, X-Requested-With, X-Vantoro-Client,
// User-Agent); exactly one credential, a session token the service issued, when one is
// expected, and none otherwise; a JSON body with its Content-Type on POST, PUT and PATCH and
// no body or Content-Type on a GET; an Idempotency-Key, a lower-case UUID never reused for
// another request, exactly when the catalogue gives one; If-Match as a quoted decimal version
// exactly when the catalogue sends one.
class ClientRules {
public:
  // `origin` is the service's own: "http://127.0.0.1:<port>".
  explicit ClientRules(QString origin);

  // Tokens the service issued and has not ended.
  void issue(const QString &token) { tokens_.insert(token); }
  void revoke(const QString &token) { tokens_.remove(token); }
  bool isLive(const QString &token) const { return tokens_.contains(token); }

  // The session token a request carries, in "Authorization: Bearer" or the session cookie;
  // empty when it carries none.
  static QString tokenOf(const test::RecordedRequest &request);

  // The rules `request` breaks. Remembers its Idempotency-Key, so that a key used again for a
  // different request breaks a rule.
  QStringList check(const test::RecordedRequest &request, const Expected &expected);

private:
  QStringList checkFixedHeaders(const test::RecordedRequest &request) const;
  QStringList checkCredential(const test::RecordedRequest &request,
                              Expected::Credential credential) const;
  static QStringList checkBody(const test::RecordedRequest &request);
  QStringList checkKey(const test::RecordedRequest &request, Expected::Key key);
  static QStringList checkVersion(const test::RecordedRequest &request, const Expected &expected);

  QString origin_;
  QSet<QString> tokens_;
  // Each key seen, with the request it came with.
  QHash<QByteArray, QByteArray> keys_;
};

} // namespace vto::e2e
