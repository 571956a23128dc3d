/*
 * Plays the HTTP service for the client under test: it answers requests from workspaces held in
 * memory and records each client rule a request breaks. The constructor fills two endpoint tables,
 * one for sign-in and one for workspaces, then hooks answer() to the server. A request passes the
 * Host check, picks its table by path prefix and goes to the first row that matches; that row's
 * rules and session are checked before its handler runs. Handlers share state kept by workspace
 * slug, made at start or on first use, so a change shows in later answers.
 */
#include "e2e/service/SeededService.h"

#include "e2e/service/SeededAnalytics.h"
#include "e2e/service/SeededDeliverability.h"
#include "e2e/service/SeededInbox.h"
#include "e2e/service/SeededLeadCard.h"

#include "support/TestServer.h"

#include "models/analytics/AnalyticsSummary.h"
#include "models/campaigns/AddLeadsResult.h"
#include "models/campaigns/FeedItem.h"
#include "models/campaigns/PreviewResponse.h"
#include "models/campaigns/Qc.h"
#include "models/campaigns/StepIn.h"
#include "models/campaigns/Subsequence.h"
#include "models/campaigns/TestEmail.h"
#include "models/credits/Credits.h"
#include "models/inbox/ThreadPage.h"
#include "models/jobs/Job.h"
#include "models/leads/Lead.h"
#include "models/leads/LeadList.h"
#include "models/leads/SavedSearch.h"
#include "models/leads/UnlockUsage.h"
#include "models/mailboxes/MailboxPage.h"
#include "models/settings/FeatureSwitches.h"
#include "models/settings/ManagedLabel.h"
#include "models/tags/TagRow.h"
#include "models/workspace/Created.h"
#include "models/workspace/ReplyLabel.h"
#include "session/AuthRecords.h"
#include "session/NativeGoogleClient.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>

namespace vto::e2e {

namespace {

using Reply = test::ScriptedReply;

// Has no slash at its end: answer() adds one for the comparison, and the slash left in front of
// the rest is dropped by segmentsOf().
constexpr const char *authPrefix = "/api/v1/auth";
// Ends with its slash, so that what follows it in a path begins with the workspace's slug.
constexpr const char *workspacePrefix = "/api/v1/w/";
// Where the Google start address sends the browser: the page that stands for Google's
// consent, which a browser asks for without the client's headers.
constexpr const char *googleConsentPath = "/e2e/google/consent";
// How late a slow list's CSV comes.
constexpr int seededSlowExportMs = 4000;

// Writes the body as compact JSON. A value that is neither null nor an object goes through
// toArray(), which turns a bare string or number into an empty array, so hand it an object, an
// array or null.
Reply json(int status, const QJsonValue &body) {
  Reply reply;
  reply.status = status;
  reply.headers = {{"Content-Type", "application/json"}};
  // A document holds only an object or an array: a null body is the literal, not "[]".
  if (body.isNull()) {
    reply.body = "null";
  } else {
    reply.body = body.isObject() ? QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact)
                                 : QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
  }
  return reply;
}

Reply noContent() {
  Reply reply;
  reply.status = 204;
  return reply;
}

Reply problem(int status, const QString &code, const QString &title, const QString &detail) {
  Reply reply = json(status, QJsonObject{{"type", "about:blank"},
                                         {"title", title},
                                         {"status", status},
                                         {"detail", detail},
                                         {"code", code}});
  // Replaces the whole header list that json() set rather than appending to it, so that the reply
  // carries one Content-Type and not two.
  reply.headers = {{"Content-Type", "application/problem+json"}};
  return reply;
}

Reply notFound(const QString &what) {
  return problem(404, QStringLiteral("not_found"), QStringLiteral("Not found"), what);
}

Reply misdirected() {
  return problem(421, QStringLiteral("misdirected"), QStringLiteral("Misdirected request"),
                 QStringLiteral("This service answers 127.0.0.1 and localhost only."));
}

// Splits before it decodes, so an encoded slash stays inside its segment: "/a%2Fb/c" gives "a/b"
// and "c". The leading slash makes an empty first piece, which is dropped. A trailing slash is
// kept as an empty last segment, and the path "/" alone gives one empty segment, which the rows
// for the workspace itself rely on.
QStringList segmentsOf(QStringView path) {
  QStringList segments;
  for (const QStringView part : path.split(u'/')) {
    segments << QUrl::fromPercentEncoding(part.toUtf8());
  }
  if (!segments.isEmpty() && segments.first().isEmpty()) {
    segments.removeFirst();
  }
  return segments;
}

QString nowText() {
  return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

// The one account of this service: isAda() in setupSignIn() lets in its address alone, and
// seededMe() answers this user whichever way the session was started.
User seededUser() {
  User user;
  user.id = QStringLiteral("u-1");
  user.email = QString::fromLatin1(SeededService::email);
  user.name = QStringLiteral("Ada Lovelace");
  user.isPlatformAdmin = true;
  return user;
}

} // namespace

// One request being answered: the arguments its path names, its query and body, and, for a
// workspace request, that workspace.
struct SeededService::Call {
  // A reference, so a Call lives no longer than the request being answered. Work put off to a
  // timer must not capture the call; copy what it needs first.
  const test::RecordedRequest &request;
  // Filled by Endpoint::matches() with the segments that stood at "{}", in path order and already
  // percent-decoded.
  QStringList arguments;
  QUrlQuery query;
  QJsonObject body;
  // Stays null for sign-in requests. For the workspace table answer() sets it before it looks for
  // a row, so those handlers use it without a check. It points into workspaces_, and is no longer
  // valid once that entry is removed.
  SeededWorkspace *workspace = nullptr;

  // Counted from 0 over the "{}" segments only: in "campaigns/c/leads/l" argument 0 is "c" and
  // argument 1 is "l". The index must be below the number of "{}" in the row's pattern, since at()
  // takes no other.
  const QString &argument(int i) const { return arguments.at(i); }
  // Set by the value "1" alone: "archived=true" or a bare "archived" reads as not set.
  bool flag(const char *name) const { return query.queryItemValue(QLatin1String(name)) == "1"; }
  // The If-Match version, when the request names one.
  std::optional<qint64> version() const {
    // The version comes in quotes, as an entity tag does. For "7" with its quotes, three
    // characters, mid(1) drops the first quote and chopped(1) the last, leaving 7. The size test
    // keeps chopped() from cutting more than is there when the header is empty or one character
    // long. Whatever is left that is not a number, as with an absent header, gives no version.
    const QByteArray text = request.header("If-Match");
    bool ok = false;
    const qint64 value = text.mid(1).chopped(text.size() > 1 ? 1 : 0).toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
  }
};

// One row of the service's catalogue: the method, the path ("{}" for one argument segment),
// what the request must carry, and how it is answered.
struct SeededService::Endpoint {
  // Compared exactly and in the case it is written here. A path that takes several methods has a
  // row for each of them.
  QByteArray method;
  // One entry for each segment after the table's prefix, without slashes. The entry "{}" takes
  // whatever stands in its place, an empty segment included.
  QStringList pattern;
  // What ClientRules::check() holds the request to. Its credential also decides in answer()
  // whether a live session is needed at all.
  Expected expected;
  // Runs after the rules and the session have been checked, with the arguments already in the
  // call. The handlers capture the service itself or helpers that do, and are kept in its own
  // tables.
  std::function<Reply(Call &)> answer;
  // A browser asks for it too, without the client's headers: only the client's requests are
  // held to its rules.
  bool browserToo = false;

  // Matches whole paths only: the number of segments must be equal, so a short pattern does not
  // take a longer path. The arguments are an output, to be read only when the answer is true.
  bool matches(const QByteArray &m, const QStringList &segments, QStringList &arguments) const {
    if (m != method || segments.size() != pattern.size()) {
      return false;
    }
    // The same list is handed to row after row. A row can take an argument and still fail on a
    // later segment, as "campaigns/{}/steps" does for "campaigns/c/leads", so the leftovers of the
    // last try have to go first.
    arguments.clear();
    for (qsizetype i = 0; i < pattern.size(); ++i) {
      if (pattern.at(i) == QLatin1String("{}")) {
        arguments << segments.at(i);
      } else if (pattern.at(i) != segments.at(i)) {
        return false;
      }
    }
    return true;
  }
};

namespace {

using Key = Expected::Key;

// The answer to a change of a campaign.
Reply changed(const SeededWorkspace::Change &change, int status = 200) {
  // The status given by the caller is used for a change that was made, which is how a duplicate
  // answers 201. A missing campaign and a version conflict keep their own statuses.
  switch (change.outcome) {
  case SeededWorkspace::Change::Outcome::done:
    return json(status, change.campaign.toJson());
  case SeededWorkspace::Change::Outcome::missing:
    return notFound(QStringLiteral("No such campaign."));
  case SeededWorkspace::Change::Outcome::conflict:
    return problem(409, QStringLiteral("version_conflict"), QStringLiteral("Version conflict"),
                   QStringLiteral("The campaign changed since it was loaded."));
  }
  // Reached only if the outcome holds a value outside its enumerators. The function has to answer
  // something then too.
  return notFound(QString());
}

} // namespace

// The port is read back from the server rather than taken from the argument, so the rules get the
// address that is really in use. Members are initialised in the order they are declared, so
// server_ has to be declared ahead of rules_. The request handler is hooked up last, when both
// tables are full.
SeededService::SeededService(quint16 port, QObject *parent)
    : QObject(parent), server_(std::make_unique<test::TestServer>(port)),
      rules_(QStringLiteral("http://127.0.0.1:%1").arg(server_->port())) {
  // Has to come before the setup calls: setupSettings() and setupInboxSetup() walk over
  // workspaces_ to make each workspace's state, and would find nothing in an empty one.
  for (SeededWorkspace w : {SeededWorkspace::north(), SeededWorkspace::south()}) {
    workspaces_.insert(w.slug, std::move(w));
  }
  setupSignIn();
  // Assigns the whole workspace table, while the setup calls after it insert rows into that table.
  // It has to stay ahead of them, or their rows would be thrown away.
  setupWorkspace();
  setupCampaigns();
  setupCampaignParts();
  setupMailboxes();
  setupLeads();
  setupLeadLists();
  setupLeadImports();
  setupSavedSearches();
  setupLeadListPage();
  setupAgent();
  setupDrafts();
  setupSettings();
  setupCompany();
  setupRampup();
  setupBlocklist();
  setupWorkspaceTabs();
  // Adds handlers for state that setupInboxSetup() fills just after. That order works because a
  // handler looks the state up when a request comes, not when its row is made.
  setupInboxSetupProjectFields();
  setupInboxSetup();
  setupInboxSetupRuns();
  setupGoogleWorkspace();
  setupIntegrations();
  setupMigrationRuns();
  server_->otherwise().respond([this](const test::RecordedRequest &request) {
    // The Host check comes before any lookup, so a request under another name or port gets 421 and
    // neither reaches a handler nor is counted as a breach.
    Reply reply = isOwnHost(request.header("Host")) ? answer(request) : misdirected();
    // Sent once the answer is ready, for refused requests too, as a line such as "GET
    // /api/v1/auth/methods -> 200".
    emit answered(QString::fromLatin1(request.method + ' ' + request.target + " -> " +
                                      QByteArray::number(reply.status)));
    return reply;
  });
}

// Defaulted here and not in the class, because destroying the members needs the full definitions
// of Endpoint and TestServer, which this file has.
SeededService::~SeededService() = default;

QUrl SeededService::url() const {
  return server_->url();
}

// The server calls the lambda for its delay, so the wait is drawn anew and not fixed here.
// bounded() leaves out its upper end, hence the + 1: setPace(100, 300) can give 300 as well. With
// equal bounds the delay is constant; maxMs must not be below minMs.
void SeededService::setPace(int minMs, int maxMs) {
  server_->setAnswerDelay(
      [minMs, maxMs] { return int(QRandomGenerator::global()->bounded(minMs, maxMs + 1)); });
}

// The port is part of the comparison, so a Host without one, or with the port of another server,
// is not this service's. Only "localhost" is compared without regard to case; the numeric address
// has no letters.
bool SeededService::isOwnHost(const QByteArray &host) const {
  const QByteArray port = ':' + QByteArray::number(server_->port());
  return host == "127.0.0.1" + port || host.toLower() == "localhost" + port;
}

// Keeps the breach in breaches_ for a later look and signals it at once. It does not touch the
// answer: the caller decides what the client gets.
void SeededService::report(const test::RecordedRequest &request, const QString &what) {
  const QString line = QString::fromLatin1(request.method + ' ' + request.target + ": ") + what;
  breaches_ << line;
  emit breach(line);
}

// Finds the table, then the row, then checks and answers. Unknown addresses, workspaces and
// endpoints are reported as breaches as well as answered with 404, since a client that keeps to
// the API does not ask for them. A 404 from a handler, for an id that does not exist, is no
// breach.
Reply SeededService::answer(const test::RecordedRequest &request) {
  const QString path = QString::fromUtf8(request.path());
  Call call{request, {}, QUrlQuery(QString::fromUtf8(request.query())), {}, nullptr};
  // A body that is absent, is not JSON or is not an object gives an empty object. Handlers then
  // see missing fields, with the defaults of toString(), toBool() and the like, rather than a
  // parse error.
  call.body = QJsonDocument::fromJson(request.body).object();

  const std::vector<Endpoint> *table = nullptr;
  QStringList segments;
  // Checked ahead of the prefixes because it lies outside them both: below it would be reported as
  // an address outside the API.
  if (path == QLatin1String(googleConsentPath)) {
    return googleConsent(request);
  }
  // The slash is part of the test, so that a path such as "/api/v1/authors" is not taken for a
  // sign-in path.
  if (path.startsWith(QLatin1String(authPrefix) + u'/')) {
    table = &signIn_;
    // Cuts the prefix and leaves the slash: "/api/v1/auth/me/unread" becomes "/me/unread", then
    // the segments "me" and "unread".
    segments = segmentsOf(QStringView(path).mid(qsizetype(strlen(authPrefix))));
  } else if (path.startsWith(QLatin1String(workspacePrefix))) {
    const QStringView rest = QStringView(path).mid(qsizetype(strlen(workspacePrefix)));
    // For "/api/v1/w/north/campaigns" the rest is "north/campaigns", the slash is at 5, the slug
    // is "north" and the segments come from "/campaigns". The slug is decoded after the cut, as
    // segmentsOf() does with the others.
    const qsizetype slash = rest.indexOf(u'/');
    const QString slug = QUrl::fromPercentEncoding((slash < 0 ? rest : rest.left(slash)).toUtf8());
    const auto found = workspaces_.find(slug);
    // A path that stops at the slug, with no slash behind it, is refused like an unknown
    // workspace. The workspace's own endpoints therefore need the trailing slash. A workspace that
    // was deleted during the run ends here too.
    if (found == workspaces_.end() || slash < 0) {
      report(request, QStringLiteral("no workspace \"%1\" of the signed-in user").arg(slug));
      return notFound(QStringLiteral("No such workspace."));
    }
    // The address of the entry itself and not of a copy, so that what a handler changes in the
    // workspace is still there for the next request.
    call.workspace = &*found;
    table = &workspace_;
    segments = segmentsOf(rest.mid(slash));
  } else {
    report(request, QStringLiteral("outside the service's API"));
    return notFound(QStringLiteral("No such address."));
  }

  // The first row that matches wins, so the order of rows matters wherever a fixed segment and
  // "{}" can stand in the same place: the fixed one has to come first.
  for (const Endpoint &endpoint : *table) {
    if (!endpoint.matches(request.method, segments, call.arguments)) {
      continue;
    }
    // The client marks its requests with X-Requested-With. A request without it on a row open to
    // browsers is taken for a browser's, and goes on with no rules to keep.
    const bool fromBrowser = endpoint.browserToo && !request.hasHeader("X-Requested-With");
    // A broken rule is recorded but does not refuse the request. The run can go on and show every
    // breach of a request, since check() answers a list.
    for (const QString &broken :
         fromBrowser ? QStringList() : rules_.check(request, endpoint.expected)) {
      report(request, broken);
    }
    // Only rows that ask for a session get this 401; the sign-in rows stay reachable without one.
    // It comes after the rules, so the breaches of a request with an ended session are recorded as
    // well, and before the handler, so such a request changes nothing.
    if (endpoint.expected.credential == Expected::Credential::session &&
        !rules_.isLive(ClientRules::tokenOf(request))) {
      return problem(401, QStringLiteral("unauthorized"), QStringLiteral("Sign in again"),
                     QStringLiteral("The session has ended."));
    }
    return endpoint.answer(call);
  }
  // A known path with the wrong method ends here too: the answer is 404 and not 405, with a breach
  // that names the method and the address.
  report(request, QStringLiteral("no such endpoint"));
  return notFound(QStringLiteral("No such endpoint."));
}

// --- Sign-in ---------------------------------------------------------------------------------

void SeededService::setupSignIn() {
  // For the rows that have to work before there is a session, the sign-in itself.
  const Expected open{Expected::Credential::none, Key::none, false};
  const Expected signedIn{Expected::Credential::session, Key::none, false};
  // Shared by the code and the password sign-in. The counter goes up before each token is made, so
  // every sign-in has a session of its own and ending one leaves the others alive.
  const auto startSession = [this](Call &) {
    const QString token = QStringLiteral("vto_sess_seeded_%1").arg(++sessions_);
    // The token has to be known to rules_ before the reply leaves: answer() asks isLive() on the
    // next request and would turn an unknown token away with 401.
    rules_.issue(token);
    Reply reply = json(200, QJsonObject{{"ok", true}});
    // The browser-style session travels in this cookie and not in the body. Max-Age is in seconds:
    // 30 days of 86400 make 2592000, as long as the native session below lasts.
    reply.headers.append({"Set-Cookie", "vto_session=" + token.toUtf8() +
                                            "; Path=/; HttpOnly; SameSite=Lax; Max-Age=2592000"});
    return reply;
  };
  // The typed address is trimmed and lowered before the comparison, so " ADA@..." still fits. The
  // constant it is compared with is not, and so has to be written in lower case.
  const auto isAda = [](const Call &call) {
    return call.body.value(QLatin1String("email")).toString().trimmed().toLower() ==
           QLatin1String(email);
  };
  signIn_ = {
      {"GET",
       {"methods"},
       open,
       [](Call &) {
         AuthMethods methods;
         methods.google = true;
         methods.email = true;
         methods.password = true;
         return json(200, methods.toJson());
       }},
      {"POST",
       {"email", "check"},
       open,
       [isAda](Call &call) {
         EmailCheck check;
         // Ada's address has an account with a password, and any other has neither, so one answer
         // fills the two fields.
         check.account = isAda(call);
         check.password = check.account;
         return json(200, check.toJson());
       }},
      {"POST",
       {"email", "start"},
       open,
       [](Call &) {
         EmailStarted started;
         // Answers the same for any address and makes no code: the verify step below takes the
         // fixed one. retryIn is the wait the client is told before it may ask again.
         started.purpose = QStringLiteral("sign_in");
         started.retryIn = 30;
         return json(200, started.toJson());
       }},
      {"POST",
       {"email", "verify"},
       open,
       [isAda, startSession](Call &call) {
         // A wrong address and a wrong code get the same answer. The code is compared exactly,
         // without trimming, and no matter whether a start came before.
         if (!isAda(call) || call.body.value(QLatin1String("code")).toString() != code) {
           return problem(400, QStringLiteral("bad_code"), QStringLiteral("Wrong code"),
                          QStringLiteral("That code isn't right."));
         }
         return startSession(call);
       }},
      {"POST",
       {"password", "sign-in"},
       open,
       [isAda, startSession](Call &call) {
         // This is a 401 too, like that of an ended session in answer(). The client tells them
         // apart by the code: "bad_password" here, "unauthorized" there.
         if (!isAda(call) || call.body.value(QLatin1String("password")).toString() != password) {
           return problem(401, QStringLiteral("bad_password"), QStringLiteral("Wrong password"),
                          QStringLiteral("That password isn't right."));
         }
         return startSession(call);
       }},
      {"POST",
       {"token"},
       open,
       [this](Call &call) {
         // The verifier's SHA-256 in base64url is the challenge the sign-in started with.
         const QString code = call.body.value(QLatin1String("code")).toString();
         const QByteArray verifier =
             call.body.value(QLatin1String("code_verifier")).toString().toUtf8();
         // SHA-256 gives 32 bytes, which are 43 characters in base64url without padding. The
         // encoding must be the one the client used for its challenge, down to the missing "="
         // signs, since the two are compared as text.
         const QString challenge = QString::fromLatin1(
             QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                 .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
         // take() removes the code as it reads it, so a code works once and is spent even when the
         // verifier does not fit. For an unknown code it gives an empty string, which cannot equal
         // a 43-character challenge.
         if (code.isEmpty() || googleCodes_.take(code) != challenge) {
           return problem(400, QStringLiteral("bad_code"), QStringLiteral("Sign-in failed"),
                          QStringLiteral("That Google sign-in has expired. Try again."));
         }
         const MeResponse me = seededMe();
         NativeSession session;
         // Draws on the same counter as the cookie sessions, so a native token and a cookie token
         // are never the same text.
         session.token = QStringLiteral("vto_sess_seeded_%1").arg(++sessions_);
         rules_.issue(session.token);
         // Thirty days from now, in UTC with milliseconds. It is worked out at each exchange, so
         // it differs from run to run.
         session.expiresAt =
             QDateTime::currentDateTimeUtc().addDays(30).toString(Qt::ISODateWithMs);
         // Read without a check because seededMe() always sets the user.
         session.user = *me.user;
         session.workspaces = me.workspaces;
         session.lastWorkspace = me.lastWorkspace;
         return json(200, session.toJson());
       }},
      {"GET",
       {"google", "start"},
       open,
       [](Call &call) {
         // On to the consent page, as the service sends the browser on to Google.
         QUrl consent;
         consent.setScheme(QStringLiteral("http"));
         // Built from the request's own Host, so the browser stays on the name it came by,
         // localhost or 127.0.0.1. That value has already passed isOwnHost().
         consent.setAuthority(QString::fromLatin1(call.request.header("Host")));
         consent.setPath(QLatin1String(googleConsentPath));
         // The whole query goes along: googleConsent() needs "client" and "code_challenge" from it
         // to find the way back and to bind the code.
         consent.setQuery(call.query);
         Reply reply;
         reply.status = 302;
         reply.headers = {{"Location", consent.toEncoded()}};
         return reply;
       },
       true},
      {"GET", {"me"}, signedIn, [this](Call &) { return json(200, seededMe().toJson()); }},
      {"GET",
       {"me", "unread"},
       signedIn,
       [this](Call &) {
         UnreadCounts counts;
         // Zero unread for each workspace, read from the map at every request, so that a renamed
         // workspace shows its new name and a deleted one drops out.
         for (const SeededWorkspace &w : std::as_const(workspaces_)) {
           counts.workspaces << UnreadCounts::Workspace{w.slug, w.name, 0, 0, std::nullopt};
         }
         return json(200, counts.toJson());
       }},
      {"PUT",
       {"me", "workspace"},
       signedIn,
       [this](Call &call) {
         // The choice is checked but not stored: seededMe() goes on answering "north" as the last
         // workspace. An unknown slug is a breach by the client, and is still answered with 204.
         const QString slug = call.body.value(QLatin1String("slug")).toString();
         if (!workspaces_.contains(slug)) {
           report(call.request, QStringLiteral("remembers a workspace the user is not in"));
         }
         return noContent();
       }},
      {"POST",
       {"logout"},
       signedIn,
       [this](Call &call) {
         // Ends only the session this request came with. The next request that carries its token
         // gets 401 from answer().
         rules_.revoke(ClientRules::tokenOf(call.request));
         return noContent();
       }},
  };
}

// Made afresh from the workspaces at each call, so that the answers after a rename or a deletion
// agree with the settings page. Used by the "me" endpoint and by the token exchange, which copies
// its user, workspaces and last workspace.
MeResponse SeededService::seededMe() const {
  MeResponse me;
  me.user = seededUser();
  for (const SeededWorkspace &w : std::as_const(workspaces_)) {
    WorkspaceSummary summary;
    summary.id = w.slug + QStringLiteral("-id");
    summary.slug = w.slug;
    summary.name = w.name;
    summary.role = w.role;
    // "south" is billed in credits, so that its settings offer the Credits tab.
    if (w.slug == QLatin1String("south")) {
      summary.plan = QStringLiteral("credits");
    }
    me.workspaces << summary;
  }
  me.lastWorkspace = QStringLiteral("north");
  return me;
}

Reply SeededService::googleConsent(const test::RecordedRequest &request) {
  // Ada consents at once: the browser goes back to the client's callback with a code that
  // the token exchange takes once, with the verifier of this challenge.
  const QUrlQuery query(QString::fromUtf8(request.query()));
  const auto client = nativeGoogleClient(query.queryItemValue(QStringLiteral("client")));
  const QString challenge = query.queryItemValue(QStringLiteral("code_challenge"));
  // Without a known client there is no callback to return to, and without a challenge the later
  // exchange could not be checked. Either case is a breach, and no code is made.
  if (!client || challenge.isEmpty()) {
    report(request, QStringLiteral("a Google sign-in without its client or challenge"));
    return notFound(QStringLiteral("No such sign-in."));
  }
  // Id128 is the form of 32 hex digits without braces or dashes, so it can go into the query below
  // with no escaping.
  const QString code = QUuid::createUuid().toString(QUuid::Id128);
  // Ties the code to the challenge of this sign-in. The token exchange takes the entry out again,
  // and only a verifier that hashes to this challenge gets a session.
  googleCodes_.insert(code, challenge);
  QUrl callback = callbackAddress(*client);
  // The state is a fixed text here and is not taken from the request.
  callback.setQuery(QStringLiteral("code=") + code + QStringLiteral("&state=seeded"));
  Reply reply;
  reply.status = 302;
  reply.headers = {{"Location", callback.toEncoded()}};
  return reply;
}

// --- The workspace ---------------------------------------------------------------------------

void SeededService::setupWorkspace() {
  // Chosen by the rules a request is held to and not by its verb: it asks for a session and no
  // key. The GET rows use it, and so do many DELETE rows and a few POST rows in the setups further
  // down.
  const Expected read{Expected::Credential::session, Key::none, false};
  const Expected write{Expected::Credential::session, Key::byDefault, false};
  // An assignment, not an insert: whatever the table held before is gone. The other workspace
  // setups add to what is made here.
  workspace_ = {
      {"GET",
       {"analytics", "summary"},
       read,
       [this](Call &call) {
         // Decodes fully before it splits, so that a list whose commas arrive as "%2C" still comes
         // apart. Empty pieces are dropped: "a,,b" gives two ids, and a missing parameter an empty
         // list.
         const auto ids = [&call](const char *name) {
           return call.query.queryItemValue(QLatin1String(name), QUrl::FullyDecoded)
               .split(QLatin1Char(','), Qt::SkipEmptyParts);
         };
         // Dates are read in the ISO form, such as 2026-03-01. A missing or unreadable one becomes
         // an invalid QDate and is handed on as such.
         const QDate from = QDate::fromString(call.query.queryItemValue("from"), Qt::ISODate);
         const QDate to = QDate::fromString(call.query.queryItemValue("to"), Qt::ISODate);
         // The figures are worked out from the workspace as it is now: the campaigns and mailboxes
         // that are not archived, so archiving one changes the answer. The last argument holds the
         // three filters, in the order campaigns, mailboxes, tags.
         return json(200, SeededAnalytics::summary(
                              from, to, call.workspace->list(false).items,
                              mailboxesOf(call).page(false).items, call.workspace->tags(),
                              {ids("campaigns"), ids("mailboxes"), ids("tags")})
                              .toJson());
       }},
      {"GET",
       {"analytics", "overview"},
       read,
       [this](Call &call) {
         const QDate from = QDate::fromString(call.query.queryItemValue("from"), Qt::ISODate);
         const QDate to = QDate::fromString(call.query.queryItemValue("to"), Qt::ISODate);
         return json(200,
                     SeededAnalytics::overview(from, to, call.workspace->slug, call.workspace->name,
                                               mailboxesOf(call).page(false).items)
                         .toJson());
       }},
      {"GET",
       {"deliverability"},
       read,
       [this](Call &call) {
         return json(200, SeededDeliverability::report(mailboxesOf(call).page(false).items));
       }},
      {"GET",
       {"deliverability", "inboxes", "{}"},
       read,
       [this](Call &call) {
         const auto detail =
             SeededDeliverability::inbox(mailboxesOf(call).page(false).items, call.argument(0));
         return detail ? json(200, *detail) : notFound(QStringLiteral("No such inbox."));
       }},
      {"GET",
       {"jobs", "{}"},
       read,
       [](Call &call) {
         // Any id is answered as a job that is done, and no job is ever looked up. Handlers can
         // therefore hand out whatever job id they like, and a client that polls for one stops at
         // its first question.
         Job job;
         job.id = call.argument(0);
         job.kind = QStringLiteral("seeded");
         job.state = QStringLiteral("done");
         job.createdAt = nowText();
         job.finishedAt = nowText();
         return json(200, job.toJson());
       }},
      // The palette's mailbox check: its job, then the list it reloads.
      {"POST",
       {"inbox", "poll"},
       write,
       [](Call &) {
         // The job id is new each time and is not kept anywhere; the jobs endpoint accepts it
         // because it accepts any.
         JobAccepted accepted;
         accepted.jobId = QUuid::createUuid().toString(QUuid::WithoutBraces);
         return json(202, accepted.toJson());
       }},
      {"GET",
       {"inbox", "threads"},
       read,
       [](Call &call) {
         // The notifier's waiting positive replies name their label.
         if (call.query.hasQueryItem(QStringLiteral("label"))) {
           return json(200, SeededInbox::waiting(call.query.queryItemValue("label")).toJson());
         }
         return json(200, SeededInbox::page(call.query.queryItemValue("status")).toJson());
       }},
      // Opening a conversation: its detail, and the read mark.
      {"GET",
       {"inbox", "threads", "{}"},
       read,
       [this](Call &call) {
         // Conversations come from two places: the fixed ones of SeededInbox and those that belong
         // to the workspace's drafts. The fixed ones are asked first, so they win if an id is in
         // both.
         auto detail = SeededInbox::detail(call.argument(0));
         if (!detail) {
           detail = draftsOf(call).detail(call.argument(0));
         }
         return detail ? json(200, detail->toJson())
                       : problem(404, QStringLiteral("not_found"), QStringLiteral("Not found"),
                                 QStringLiteral("No such conversation."));
       }},
      {"PATCH",
       {"inbox", "threads", "{}"},
       write,
       [](Call &call) {
         auto thread = SeededInbox::thread(call.argument(0));
         if (!thread) {
           return problem(404, QStringLiteral("not_found"), QStringLiteral("Not found"),
                          QStringLiteral("No such conversation."));
         }
         // The present value is the default, so a body without "unread" leaves the mark as it is.
         thread->unread = call.body.value(QLatin1String("unread")).toBool(thread->unread);
         if (call.body.contains(QLatin1String("status"))) {
           thread->status = call.body.value(QLatin1String("status")).toString();
         }
         // Three cases are kept apart: no "label" leaves it alone, null takes it off, and a text
         // sets it. Without the contains() test an absent label would read as an empty text and be
         // set as one.
         if (call.body.contains(QLatin1String("label"))) {
           const QJsonValue label = call.body.value(QLatin1String("label"));
           thread->label =
               label.isNull() ? std::nullopt : std::optional(ThreadLabel(label.toString()));
         }
         return json(200, thread->toJson());
       }},
      // The composer: a manual reply, sent through a job, and a request for a new AI draft.
      {"POST",
       {"inbox", "threads", "{}", "reply"},
       write,
       [](Call &call) {
         if (!SeededInbox::thread(call.argument(0))) {
           return problem(404, QStringLiteral("not_found"), QStringLiteral("Not found"),
                          QStringLiteral("No such conversation."));
         }
         // The reply is not sent anywhere: the draft is made from the request, with a new id and
         // the state "queued", and the job id goes with it for the client to follow. 202 says
         // accepted, not done.
         ReplyAccepted accepted;
         accepted.draft.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
         accepted.draft.threadId = call.argument(0);
         accepted.draft.kind = QStringLiteral("reply");
         accepted.draft.body = call.body.value(QLatin1String("body")).toString();
         accepted.draft.status = QStringLiteral("queued");
         accepted.jobId = QUuid::createUuid().toString(QUuid::WithoutBraces);
         return json(202, accepted.toJson());
       }},
      {"POST",
       {"inbox", "threads", "{}", "draft"},
       write,
       [](Call &) {
         JobAccepted accepted;
         accepted.jobId = QUuid::createUuid().toString(QUuid::WithoutBraces);
         return json(202, accepted.toJson());
       }},
      {"POST",
       {"client-workspaces"},
       write,
       [](Call &call) {
         // Makes the slug from the name: "Acme  Labs" is lowered, its runs of spaces become one,
         // and the answer is "acme-labs". Nothing is added to workspaces_, so requests under that
         // slug get 404.
         const QString company = call.body.value(QLatin1String("workspace")).toString();
         return json(201,
                     QJsonObject{{"slug", company.toLower().simplified().replace(u' ', u'-')}});
       }},
  };
}

// --- Campaigns -------------------------------------------------------------------------------

void SeededService::setupCampaigns() {
  const Expected read{Expected::Credential::session, Key::none, false};
  const Expected write{Expected::Credential::session, Key::byDefault, false};
  const Expected versioned{Expected::Credential::session, Key::byDefault, true};
  const Expected action{Expected::Credential::session, Key::always, false};
  const std::vector<Endpoint> rows{
      {"GET",
       {"campaigns"},
       read,
       [](Call &call) { return json(200, call.workspace->list(call.flag("archived")).toJson()); }},
      {"POST",
       {"campaigns"},
       write,
       [](Call &call) {
         // Trimmed before the test, so a name of spaces alone is refused and a campaign's name is
         // stored without spaces at its ends.
         const QString name = call.body.value(QLatin1String("name")).toString().trimmed();
         if (name.isEmpty()) {
           return problem(422, QStringLiteral("invalid"), QStringLiteral("Invalid input"),
                          QStringLiteral("A campaign needs a name."));
         }
         return json(201, call.workspace->create(name).toJson());
       }},
      {"GET",
       {"campaigns", "{}"},
       read,
       [](Call &call) {
         const auto campaign = call.workspace->campaign(call.argument(0));
         return campaign ? json(200, campaign->toJson())
                         : notFound(QStringLiteral("No such campaign."));
       }},
      {"PATCH",
       {"campaigns", "{}"},
       versioned,
       [](Call &call) {
         // The version is optional: call.version() is none when the If-Match header is missing or
         // unreadable. The missing header is the business of the rules, and what none means for
         // the change is up to patch().
         return changed(call.workspace->patch(call.argument(0), call.body, call.version()));
       }},
      {"DELETE",
       {"campaigns", "{}"},
       read,
       [](Call &call) {
         // One endpoint for two acts, told apart by "permanent=1" in the query. An id that is not
         // found gives 404 in either case.
         return call.workspace->remove(call.argument(0), call.flag("permanent"))
                    ? noContent()
                    : notFound(QStringLiteral("No such campaign."));
       }},
      // The sequence goes without a version: the editor's autosave replaces the whole list.
      {"PUT",
       {"campaigns", "{}", "steps"},
       action,
       [](Call &call) {
         return changed(call.workspace->putSteps(call.argument(0), call.body, call.version()));
       }},
      {"POST",
       {"campaigns", "{}", "pause"},
       action,
       [](Call &call) { return changed(call.workspace->pause(call.argument(0))); }},
      {"POST",
       {"campaigns", "{}", "launch"},
       action,
       [](Call &call) { return changed(call.workspace->launch(call.argument(0))); }},
      {"POST",
       {"campaigns", "{}", "duplicate"},
       write,
       [](Call &call) { return changed(call.workspace->duplicate(call.argument(0)), 201); }},
      {"POST",
       {"campaigns", "{}", "restore"},
       action,
       [](Call &call) { return changed(call.workspace->restore(call.argument(0))); }},
      {"POST",
       {"campaigns", "{}", "qc"},
       action,
       [](Call &call) {
         // The check passes whenever the campaign exists; its steps and settings are not looked
         // at. An unknown id is answered with 200 and passed as false, unlike the 404 of the rows
         // above.
         Qc qc;
         qc.checkedAt = nowText();
         qc.passed = call.workspace->campaign(call.argument(0)).has_value();
         qc.current = true;
         return json(200, qc.toJson());
       }},
  };
  // Appended, so the rows that are already in the table keep their precedence over these.
  workspace_.insert(workspace_.end(), rows.begin(), rows.end());
}

void SeededService::setupCampaignParts() {
  const Expected read{Expected::Credential::session, Key::none, false};
  const Expected write{Expected::Credential::session, Key::byDefault, false};
  const Expected action{Expected::Credential::session, Key::always, false};
  const std::vector<Endpoint> rows{
      {"GET",
       {"campaigns", "{}", "leads"},
       read,
       [](Call &call) { return json(200, call.workspace->leads(call.argument(0)).toJson()); }},
      {"POST",
       {"campaigns", "{}", "leads"},
       write,
       [](Call &) {
         // An empty result: the body is not read and no lead is added, so the campaign's lead list
         // stays the same.
         AddLeadsResult result;
         return json(200, result.toJson());
       }},
      {"POST",
       {"campaigns", "{}", "leads", "restore"},
       action,
       [](Call &) { return json(200, RestoredResult{}.toJson()); }},
      {"POST",
       {"campaigns", "{}", "leads", "move"},
       action,
       [](Call &) { return json(200, MoveResult{}.toJson()); }},
      {"POST",
       {"campaigns", "{}", "leads", "bulk"},
       action,
       [](Call &) { return json(200, BulkResult{}.toJson()); }},
      {"GET",
       {"campaigns", "{}", "leads", "{}"},
       read,
       [](Call &call) {
         const auto lead = call.workspace->lead(call.argument(0), call.argument(1));
         if (!lead) {
           return notFound(QStringLiteral("No such lead."));
         }
         LeadDetail detail;
         detail.lead = *lead;
         // Its history: added, then its first e-mail booked from one of the inboxes.
         LeadActivity added;
         added.kind = QStringLiteral("added");
         // A lead without an enrolment time gets an empty text here, and the booked e-mail below
         // takes over the same value.
         added.at = lead->enrolledAt.value_or(QString());
         LeadActivity booked;
         booked.kind = QStringLiteral("scheduled");
         booked.at = added.at;
         booked.step = 1;
         booked.variant = QStringLiteral("A");
         booked.subject = QStringLiteral("Quick question");
         booked.account = QStringLiteral("ada@north.example");
         detail.activity = {added, booked};
         return json(200, detail.toJson());
       }},
      {"PATCH",
       {"campaigns", "{}", "leads", "{}"},
       write,
       [](Call &call) {
         // Answers the lead as it is held. The body is not read, so the changes a client sends do
         // not show in the answer.
         const auto lead = call.workspace->lead(call.argument(0), call.argument(1));
         return lead ? json(200, lead->toJson()) : notFound(QStringLiteral("No such lead."));
       }},
      {"DELETE", {"campaigns", "{}", "leads", "{}"}, read, [](Call &) { return noContent(); }},
      {"GET",
       {"campaigns", "{}", "activity"},
       read,
       [](Call &) { return json(200, FeedPage{}.toJson()); }},
      {"GET",
       {"campaigns", "{}", "messages"},
       read,
       [](Call &) { return json(200, MessagePage{}.toJson()); }},
      {"GET",
       {"campaigns", "{}", "subsequences"},
       read,
       [](Call &call) {
         SubsequenceList list;
         // Follow-up sequences are held as campaigns in the workspace. Only the fields that a row
         // of the list shows are copied over; the whole one is read through the campaign endpoint.
         for (const Campaign &c : call.workspace->subsequences(call.argument(0))) {
           Subsequence s;
           s.id = c.id;
           s.number = c.number;
           s.name = c.name;
           s.status = c.status;
           s.trigger = c.trigger;
           s.version = c.version;
           list.items << s;
         }
         return json(200, list.toJson());
       }},
      {"POST",
       {"campaigns", "{}", "subsequences"},
       write,
       [](Call &call) {
         return json(201, call.workspace->addSubsequence(call.argument(0), call.body).toJson());
       }},
      {"POST",
       {"campaigns", "{}", "preview"},
       action,
       [](Call &call) {
         // Each step's variants as stored, for the seeded lead, from the account's inbox; the
         // first variant is the one the lead gets.
         PreviewResponse answer;
         PreviewResponse::Lead lead;
         lead.email = QStringLiteral("grace@lovelace.example");
         answer.lead = lead;
         PreviewResponse::Sender sender;
         sender.address = QStringLiteral("ada@north.example");
         sender.displayName = QStringLiteral("Ada Lovelace");
         answer.sender = sender;
         // An unknown campaign gives an answer with the lead and the sender but no steps, and not
         // a 404.
         if (const auto campaign = call.workspace->campaign(call.argument(0))) {
           for (const CampaignStep &step : campaign->stepList()) {
             PreviewResponse::Step rendered;
             rendered.position = step.position;
             for (const CampaignVariant &variant : step.variants) {
               PreviewResponse::Variant v;
               // Counted from the variants added so far: the first sees an empty list and gets 1,
               // the second gets 2. It depends on the append coming last in the loop.
               v.position = rendered.variants.size() + 1;
               v.label = variant.label;
               v.subject = variant.subject;
               v.body = variant.body;
               // True for the first variant alone, while the list is still empty. Appending before
               // this test would leave every step without a picked variant.
               v.picked = rendered.variants.isEmpty();
               rendered.variants << v;
             }
             answer.steps << rendered;
           }
         }
         return json(200, answer.toJson());
       }},
      {"POST",
       {"campaigns", "{}", "test-email"},
       write,
       [](Call &call) {
         TestEmail sent;
         sent.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
         // Already sent in the first answer, so a client has nothing to wait for. No mail leaves,
         // and the message is not kept.
         sent.state = QStringLiteral("sent");
         sent.to = call.body.value(QLatin1String("to")).toString();
         return json(200, sent.toJson());
       }},
      // Auto spintax: the first word gets a second choice, enough for the editor to show the
      // answer replacing the text sent.
      {"POST",
       {"campaigns", "spintax"},
       write,
       [](Call &call) {
         QString text = call.body.value(QLatin1String("text")).toString();
         // Static, so the pattern is compiled once and shared by all later requests.
         static const QRegularExpression word(QStringLiteral("\\w+"));
         const QRegularExpressionMatch first = word.match(text);
         if (first.hasMatch()) {
           // Replaces by position and not by text, so a later copy of the same word stays as it
           // was: "Hi Grace, Hi" becomes "{Hi|Hello} Grace, Hi". A text without a word is answered
           // unchanged.
           text.replace(first.capturedStart(), first.capturedLength(),
                        QStringLiteral("{") + first.captured() + QStringLiteral("|Hello}"));
         }
         SpintaxOut out;
         out.text = text;
         return json(200, out.toJson());
       }},
      {"GET",
       {"campaigns", "{}", "test-email", "{}"},
       read,
       [](Call &call) {
         // Any id counts as a sent test e-mail. The address is left out because nothing about it
         // was stored when it was sent.
         TestEmail sent;
         sent.id = call.argument(1);
         sent.state = QStringLiteral("sent");
         return json(200, sent.toJson());
       }},
  };
  workspace_.insert(workspace_.end(), rows.begin(), rows.end());
}

// --- Mailboxes -------------------------------------------------------------------------------

namespace {

// The answer to a change of a mailbox.
Reply changedMailbox(const SeededMailboxes::Change &change) {
  // Two refusals need different acts from the user: 409 means loading the account again, 422 with
  // "reconnect_required" means signing the account in again. The client tells them apart by status
  // and code.
  switch (change.outcome) {
  case SeededMailboxes::Change::Outcome::done:
    return json(200, change.mailbox.toJson());
  case SeededMailboxes::Change::Outcome::missing:
    return notFound(QStringLiteral("No such mailbox."));
  case SeededMailboxes::Change::Outcome::refused:
    return problem(422, QStringLiteral("reconnect_required"), QStringLiteral("Sign-in expired"),
                   QStringLiteral("This account's sign-in has expired. Reconnect it first."));
  case SeededMailboxes::Change::Outcome::conflict:
    return problem(409, QStringLiteral("version_conflict"), QStringLiteral("Version conflict"),
                   QStringLiteral("The account changed since it was loaded."));
  }
  return notFound(QString());
}

} // namespace

void SeededService::setupGoogleWorkspace() {
  const Expected read{Expected::Credential::session, Key::none, false};
  const Expected action{Expected::Credential::session, Key::always, false};
  const auto scriptOf = [this](const Call &call) -> SeededGoogleWorkspace & {
    // operator[] makes a default script the first time a workspace asks, so there is no seeding
    // step. The reference leads to the kept object, so what directory() changes in it is there for
    // connect().
    return googleWorkspaces_[call.workspace->slug];
  };
  const std::vector<Endpoint> rows{
      {"GET",
       {"google-workspace"},
       read,
       [scriptOf](Call &call) { return json(200, scriptOf(call).status().toJson()); }},
      {"POST",
       {"google-workspace", "directory"},
       action,
       [scriptOf](Call &call) {
         const QString admin = call.body.value(QLatin1String("address")).toString();
         return json(200, scriptOf(call).directory(admin).toJson());
       }},
      {"POST",
       {"google-workspace", "connect"},
       action,
       [this, scriptOf](Call &call) {
         QList<QString> addresses;
         // An entry that is not a text becomes an empty address and still goes into the list.
         for (const QJsonValue &value : call.body.value(QLatin1String("addresses")).toArray()) {
           addresses.append(value.toString());
         }
         return json(200, scriptOf(call).connect(addresses, mailboxesOf(call)).toJson());
       }},
  };
  workspace_.insert(workspace_.end(), rows.begin(), rows.end());
}

SeededMailboxes &SeededService::mailboxesOf(const Call &call) {
  const QString slug = call.workspace->slug;
  // Seeds a workspace's mailboxes the first time anyone asks. Without this test operator[] below
  // would make an empty default in place of the seeded set. Handlers for analytics,
  // deliverability, ramp-up and Google Workspace come through here too, so they all see the same
  // mailboxes.
  if (!mailboxes_.contains(slug)) {
    mailboxes_.insert(slug, SeededMailboxes::of(slug));
  }
  return mailboxes_[slug];
}

void SeededService::setupMailboxes() {
  const Expected read{Expected::Credential::session, Key::none, false};
  const Expected action{Expected::Credential::session, Key::always, false};
  const std::vector<Endpoint> rows{
      {"GET",
       {"mailboxes"},
       read,
       [this](Call &call) {
         return json(200, mailboxesOf(call).page(call.flag("archived")).toJson());
       }},
      {"GET",
       {"mailboxes", "{}"},
       read,
       [this](Call &call) {
         const auto found = mailboxesOf(call).find(call.argument(0));
         return found ? json(200, found->toJson()) : notFound(QStringLiteral("No such mailbox."));
       }},
      {"POST",
       {"mailboxes", "{}", "pause"},
       action,
       [this](Call &call) { return changedMailbox(mailboxesOf(call).pause(call.argument(0))); }},
      {"POST",
       {"mailboxes", "{}", "resume"},
       action,
       [this](Call &call) { return changedMailbox(mailboxesOf(call).resume(call.argument(0))); }},
      {"POST",
       {"mailboxes", "{}", "verify"},
       action,
       [this](Call &call) {
         // The account is looked for first, so an unknown id fails at once and not through its
         // job. The job id is made from the mailbox's own, and the jobs endpoint reports it as
         // done. The mailbox itself is not changed.
         if (!mailboxesOf(call).find(call.argument(0))) {
           return notFound(QStringLiteral("No such mailbox."));
         }
         JobAccepted accepted;
         accepted.jobId = QStringLiteral("verify-") + call.argument(0);
         return json(202, accepted.toJson());
       }},
      {"POST",
       {"mailboxes", "{}", "restore"},
       action,
       [this](Call &call) { return changedMailbox(mailboxesOf(call).restore(call.argument(0))); }},
      {"DELETE",
       {"mailboxes", "{}"},
       read,
       [this](Call &call) {
         // Without "permanent=1" the remove is handed false, the same call that the bulk action
         // "delete" makes below.
         return mailboxesOf(call).remove(call.argument(0), call.flag("permanent"))
                    ? noContent()
                    : notFound(QStringLiteral("No such mailbox."));
       }},
  };
  workspace_.insert(workspace_.end(), rows.begin(), rows.end());

  // Actions on many accounts at once: each id on its own, a missing one failing alone.
  const std::vector<Endpoint> bulk{
      {"POST",
       {"mailboxes", "bulk"},
       action,
       [this](Call &call) {
         SeededMailboxes &boxes = mailboxesOf(call);
         const QString verb = call.body.value(QLatin1String("action")).toString();
         QJsonArray failed;
         qint64 ok = 0;
         for (const QJsonValue &value : call.body.value(QLatin1String("ids")).toArray()) {
           const QString id = value.toString();
           // Existence is settled first, so the actions run only on accounts that are there. Each
           // then overwrites done with its own outcome, so a resume that is refused counts as
           // failed although the account exists.
           bool done = boxes.find(id).has_value();
           if (done && verb == QLatin1String("pause")) {
             done = boxes.pause(id).outcome == SeededMailboxes::Change::Outcome::done;
           } else if (done && verb == QLatin1String("resume")) {
             done = boxes.resume(id).outcome == SeededMailboxes::Change::Outcome::done;
           } else if (done && verb == QLatin1String("delete")) {
             // A bulk delete passes false for permanent; deleting for good is done one account at
             // a time.
             done = boxes.remove(id, false);
           }
           if (done) {
             ++ok;
           } else {
             failed.append(QJsonObject{{"id", id}, {"message", "No such mailbox."}});
           }
         }
         // The status is 200 even when some or all failed; the client has to read the body. With
         // one known id and one unknown, ok is 1 and failed holds the unknown one.
         return json(200, QJsonObject{{"ok", ok}, {"failed", failed}});
       }},
  };
  workspace_.insert(workspace_.end(), bulk.begin(), bulk.end());

  // A mailbox typed in by hand, and a new sign-in for one whose sign-in failed.
  const std::vector<Endpoint> typedIn{
      {"POST",
       {"mailboxes"},
       action,
       [this](Call &call) { return json(201, mailboxesOf(call).create(call.body).toJson()); }},
      {"PUT",
       {"mailboxes", "{}", "connection"},
       action,
       [this](Call &call) {
         // Starts a job for an account that exists and leaves the account itself as it is: neither
         // the connection in the body nor the mailbox is touched.
         if (!mailboxesOf(call).find(call.argument(0))) {
           return notFound(QStringLiteral("No such mailbox."));
         }
         JobAccepted accepted;
         accepted.jobId = QStringLiteral("reconnect-") + call.argument(0);
         return json(202, accepted.toJson());
       }},
  };
  workspace_.insert(workspace_.end(), typedIn.begin(), typedIn.end());

  // One account's page: its days of sending and its settings.
  const Expected versioned{Expected::Credential::session, Key::byDefault, true};
  const std::vector<Endpoint> account{
      {"GET",
       {"mailboxes", "{}", "history"},
       read,
       [this](Call &call) {
         // A missing or unreadable "days" arrives as 0, since toLongLong() gives that when it
         // fails.
         const auto history = mailboxesOf(call).history(
             call.argument(0), call.query.queryItemValue(QStringLiteral("days")).toLongLong());
         return history ? json(200, history->toJson())
                        : notFound(QStringLiteral("No such mailbox."));
       }},
      {"PATCH",
       {"mailboxes", "{}"},
       versioned,
       [this](Call &call) {
         // Goes through changedMailbox(), so an outdated version shows as 409 and not as a changed
         // account.
         return changedMailbox(
             mailboxesOf(call).update(call.argument(0), call.body, call.version()));
       }},
  };
  workspace_.insert(workspace_.end(), account.begin(), account.end());
}

// --- Leads ------------------------------------------------------------------------------------

namespace {

// 240 seeded leads, answered 30 at first and then by the limit asked, with a cursor that is the
// next row's place. Every third lead is locked; some have no company, some no website.
constexpr int seededLeadCount = 240;

// Makes a row from its index alone, so nothing is stored and the same index gives the same lead on
// every page, in the CSV and in the full record. Index 5 is Donald Knuth: locked, because 5 % 3 is
// 2, with google as esp, because 5 is odd, verification "ok" and the first title.
QJsonObject seededLead(int i) {
  static const QStringList first{"Ada",     "Grace",  "Alan",    "Edsger",
                                 "Barbara", "Donald", "Frances", "Ken"};
  static const QStringList last{"Lovelace", "Hopper", "Turing", "Dijkstra",
                                "Liskov",   "Knuth",  "Allen",  "Thompson"};
  static const QStringList companies{"Acme",     "Globex", "Initech",          "",
                                     "Umbrella", "Hooli",  "Stark Industries", "Wayne Enterprises"};
  static const QStringList hosts{
      "acme.example",     "globex.example", "initech.example", "",
      "umbrella.example", "hooli.example",  "stark.example",   "wayne.example"};
  static const QStringList titles{"Chief Technology Officer", "Head of Growth", "VP Engineering",
                                  "Founder", "Marketing Lead"};
  // One index for four tables, which therefore need the same length and the same order: the host
  // at a place belongs to the company there. Names, and so e-mail addresses, come round again
  // every eight rows; rows 0 and 8 differ by id, not by address. Titles have a cycle of their own,
  // of five.
  const int k = i % first.size();
  QJsonObject row{{"id", QStringLiteral("L%1").arg(i)},
                  {"email", QStringLiteral("%1.%2@%3")
                                .arg(first[k].toLower(), last[k].toLower(),
                                     hosts[k].isEmpty() ? "mail.example" : hosts[k])},
                  {"locked", i % 3 == 2},
                  {"esp", i % 2 ? "google" : "microsoft"},
                  {"verification", i % 5 == 4 ? "risky" : "ok"},
                  {"firstName", first[k]},
                  {"lastName", last[k]},
                  {"fullName", first[k] + QLatin1Char(' ') + last[k]},
                  {"title", titles[i % titles.size()]},
                  {"city", "London"},
                  {"country", "United Kingdom"},
                  {"linkedinUrl", QStringLiteral("https://www.linkedin.com/in/%1-%2/")
                                      .arg(first[k].toLower(), last[k].toLower())},
                  {"phone", i % 4 == 0 ? "" : "+44 20 7946 0000"},
                  {"source", i % 2 ? "linkedin" : "csv"},
                  {"createdAt", "2026-03-01T09:00:00Z"}};
  // Left out of the row when empty, rather than sent as an empty text, so that the client meets
  // leads with the field missing. That is every eighth row, beginning with 3.
  if (!companies[k].isEmpty()) {
    row.insert("company", companies[k]);
  }
  if (!hosts[k].isEmpty()) {
    row.insert("website", QStringLiteral("https://www.") + hosts[k]);
  }
  return row;
}

QJsonObject seededLeadPage(const QUrlQuery &query) {
  // No cursor, or one that is not a number, reads as 0, which is the first row.
  const int from = query.queryItemValue(QStringLiteral("cursor")).toInt();
  // Without a limit a page has 30 rows. The max() turns a limit of 0, a negative one or an
  // unreadable one into 1, so that each page moves the cursor on and a client that follows it
  // comes to an end.
  const int limit = std::max(1, query.hasQueryItem(QStringLiteral("limit"))
                                    ? query.queryItemValue(QStringLiteral("limit")).toInt()
                                    : 30);
  QJsonArray items;
  // Bounded by the total, so the last page can be shorter. From 210 with a limit of 50 it gives
  // rows 210 to 239, which is 30.
  for (int i = from; i < std::min(seededLeadCount, from + limit); ++i) {
    items.append(seededLead(i));
  }
  QJsonObject page{{"items", items},
                   {"count", QJsonObject{{"value", seededLeadCount}, {"exact", true}}}};
  // The cursor is there only while rows remain, and its absence marks the last page: from 0 with a
  // limit of 30 it is "30", from 210 it would be 240 and is left out. The count above is the whole
  // total on every page, and the other query parameters do not narrow it.
  if (from + limit < seededLeadCount) {
    page.insert("nextCursor", QString::number(from + limit));
  }
  return page;
}

// A coloured square with the host's initial for most hosts; hooli.example has none.
test::ScriptedReply seededLogo(const QString &host) {
  test::ScriptedReply reply;
  // Answers 404 with no body, so that the client's case of a company without a logo comes up among
  // the seeded leads.
  if (host == QLatin1String("hooli.example")) {
    reply.status = 404;
    return reply;
  }
  // One host gets 96 by 40 rather than a square, so that a wide logo comes up as well.
  QImage image(96, host == QLatin1String("globex.example") ? 40 : 96, QImage::Format_ARGB32);
  // The hue follows from the host's name, so different hosts mostly differ in colour. The
  // remainder keeps it within 0 to 359, the range fromHsv() takes.
  image.fill(QColor::fromHsv(int(qHash(host) % 360), 160, 220));
  QByteArray bytes;
  // The buffer writes straight into bytes and has to be open for writing before save() uses it as
  // a file.
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  reply.status = 200;
  reply.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "image/png"));
  reply.body = bytes;
  return reply;
}

} // namespace

// What the leads page's store loads once a workspace opens: a small lead database and an
// allowance with nothing used.
void SeededService::setupLeads() {
  const Expected read{Expected::Credential::session, Key::none, false};
  const std::vector<Endpoint> rows{
      {"GET", {"leads"}, read, [](Call &call) { return json(200, seededLeadPage(call.query)); }},
      {"GET",
       {"leads", "pools"},
       read,
       [](Call &) {
         // The pools and totals agree with the rows a search pages through: none is in a
         // campaign yet, half came from LinkedIn.
         LeadPools pools;
         pools.all.value = seededLeadCount;
         pools.all.exact = true;
         pools.fresh = seededLeadCount;
         pools.used = 0;
         return json(200, pools.toJson());
       }},
      {"GET",
       {"leads", "totals"},
       read,
       [](Call &) {
         LeadTotals totals;
         totals.all = seededLeadCount;
         // Half the rows, 120, because seededLead() gives "linkedin" to the odd indexes. Change
         // the rule there and this number has to follow.
         totals.bySource.insert(QStringLiteral("linkedin"), seededLeadCount / 2);
         return json(200, totals.toJson());
       }},
      {"GET", {"leads", "facets"}, read, [](Call &) { return json(200, FacetPage{}.toJson()); }},
      {"GET",
       {"leads", "unlocks"},
       read,
       [](Call &) {
         UnlockUsage usage;
         usage.limit = 1000;
         usage.left = 1000;
         usage.resetsAt = nowText();
         return json(200, usage.toJson());
       }},
  };
  workspace_.insert(workspace_.end(), rows.begin(), rows.end());
  // Comes after the insert on purpose: it adds "leads/{}", which would also match "leads/pools",
  // "leads/totals" and the others above. Since the first match wins, those have to be in the table
  // already.
  setupLeadResults();
}

// One lead's full record and the company logos of the seeded leads.
void SeededService::setupLeadResults() {
  const Expected read{Expected::Credential::session, Key::none, false};
  const std::vector<Endpoint> rows{
      {"GET",
       {"leads", "{}"},
       read,
       [](Call &call) {
         // Cuts the letter off the id: "L12" is row 12. What is not a number after the first
         // character reads as 0 and gives the first lead, so there is no 404 here. The index is
         // not held to the 240 rows of the list.
         const int index = call.argument(0).mid(1).toInt();
         return json(200, seededLeadRecord(seededLead(index), index));
       }},
      {"GET", {"logos", "{}"}, read, [](Call &call) { return seededLogo(call.argument(0)); }},
  };
  workspace_.insert(workspace_.end(), rows.begin(), rows.end());
}

SeededLeadLists &SeededService::leadListsOf(const Call &call) {
  const QString slug = call.workspace->slug;
  // Made on first use, like the mailboxes. The list page, the CSV import and the export reach the
  // lists through here as well, so an import that ends shows in the same counts.
  if (!leadLists_.contains(slug)) {
    leadLists_.insert(slug, SeededLeadLists::of(slug));
  }
  return leadLists_[slug];
}

namespace {

// How many leads a list add's body offers: its ids, else a search's limit or first 25.
qint64 seededListAddCount(const QJsonObject &body) {
  // The ids win when a body has both. An empty id list counts as 0 and does not fall through to
  // the filter.
  if (body.contains(QLatin1String("leadIds"))) {
    return body.value(QLatin1String("leadIds")).toArray().size();
  }
  if (body.contains(QLatin1String("filter"))) {
    // The limit is taken as given, without comparing it to the number of leads a search would
    // find; 25 stands in when it is absent or not a whole number.
    return body.value(QLatin1String("limit")).toInteger(25);
  }
  return 0;
}

} // namespace

// The Lists tab's actions: the lists, a new list, rename, delete, restore, and adding leads
// to a list.
void SeededService::setupLeadLists() {
  const Expected read{Expected::Credential::session, Key::none, false};
  const Expected write{Expected::Credential::session, Key::byDefault, false};
  const Expected action{Expected::Credential::session, Key::always, false};
  // One place for the 404, so the handlers for an unknown list answer alike.
  const auto missing = [] { return notFound(QStringLiteral("No such list.")); };
  const std::vector<Endpoint> rows{
      {"GET",
       {"lead-lists"},
       read,
       [this](Call &call) {
         return json(200, leadListsOf(call).page(call.flag("archived")).toJson());
       }},
      {"POST",
       {"lead-lists"},
       action,
       [this](Call &call) {
         // The list is made first because adding leads needs its id. A body with a name and no
         // leads adds 0, so the same steps serve for an empty list.
         ListCreated created;
         created.list = leadListsOf(call).create(call.body.value(QLatin1String("name")).toString());
         created.added = seededListAddCount(call.body);
         // Taken again after the add, because the copy from create() still has the old count. The
         // result is read without a check since the list was made just above.
         created.list = *leadListsOf(call).addLeads(created.list.id, created.added);
         return json(201, created.toJson());
       }},
      {"POST",
       {"lead-lists", "{}", "leads"},
       action,
       [this, missing](Call &call) {
         // Every lead offered goes in: the ticked ones, or a search's first 25 (or its limit).
         const qint64 count = seededListAddCount(call.body);
         const auto list = leadListsOf(call).addLeads(call.argument(0), count);
         if (!list) {
           return missing();
         }
         ListAddResult result;
         // The number offered, since the lists take a count and do not look at which leads they
         // are. Adding the same leads twice raises the total twice.
         result.added = count;
         result.leadCount = list->leadCount;
         return json(200, result.toJson());
       }},
      {"PATCH",
       {"lead-lists", "{}"},
       write,
       [this, missing](Call &call) {
         const auto list = leadListsOf(call).rename(
             call.argument(0), call.body.value(QLatin1String("name")).toString());
         return list ? json(200, list->toJson()) : missing();
       }},
      {"DELETE",
       {"lead-lists", "{}"},
       read,
       [this, missing](Call &call) {
         return leadListsOf(call).remove(call.argument(0), call.flag("permanent")) ? noContent()
                                                                                   : missing();
       }},
      {"POST",
       {"lead-lists", "{}", "restore"},
       action,
       [this, missing](Call &call) {
         const auto list = leadListsOf(call).restore(call.argument(0));
         return list ? json(200, list->toJson()) : missing();
       }},
  };
  workspace_.insert(workspace_.end(), rows.begin(), rows.end());
}

void SeededService::setupLeadImports() {
  const Expected read{Expected::Credential::session, Key::none, false};
  const Expected action{Expected::Credential::session, Key::always, false};
  // Gives the workspace's imports, seeded on first use, as a reference, so that a start, a cancel
  // and the reads in between all work on one set.
  const auto of = [this](const Call &call) -> SeededLeadImports & {
    const QString slug = call.workspace->slug;
    if (!leadImports_.contains(slug)) {
      leadImports_.insert(slug, SeededLeadImports::of(slug));
    }
    return leadImports_[slug];
  };
  const std::vector<Endpoint> rows{
      {"GET",
       {"lead-imports"},
       read,
       [this, of](Call &call) {
         // The rows of an import that ends go into its list.
         const LeadImportPage page = of(call).read([this, &call](const LeadImport &item) {
           // An import that was started without a list has none to fill. For the others the rows
           // put in are added to the list's count, so the Lists tab agrees with the import.
           if (item.listId) {
             leadListsOf(call).addLeads(*item.listId, item.inserted);
           }
         });
         return json(200, page.toJson());
       }},
      {"POST",
       {"lead-imports", "csv"},
       action,
       [this, of](Call &call) {
         // A new list named in the body is made first, as the service does.
         std::optional<QString> listId;
         // An id wins over a name. Testing isString() and not just presence makes a null count as
         // not given; with neither, the import runs without a list.
         if (call.body.value(QLatin1String("listId")).isString()) {
           listId = call.body.value(QLatin1String("listId")).toString();
         } else if (call.body.value(QLatin1String("listName")).isString()) {
           // The new list has to exist before the import starts, since start() takes its id and
           // the read above uses it when the import ends.
           listId =
               leadListsOf(call).create(call.body.value(QLatin1String("listName")).toString()).id;
         }
         const LeadImport item =
             of(call).start(call.body.value(QLatin1String("fileName")).toString(),
                            call.body.value(QLatin1String("csv")).toString(), listId);
         ImportStarted started;
         started.importId = item.id;
         started.jobId = QStringLiteral("job-") + item.id;
         // Sent back so that the client learns the id of a list it only named.
         started.listId = listId;
         return json(202, started.toJson());
       }},
      {"POST",
       {"lead-imports", "{}", "cancel"},
       action,
       [of](Call &call) {
         const auto item = of(call).cancel(call.argument(0));
         return item ? json(200, item->toJson()) : notFound(QStringLiteral("No such import."));
       }},
  };
  workspace_.insert(workspace_.end(), rows.begin(), rows.end());
}

// The saved lead searches of the filter column's bookmark menu.
void SeededService::setupSavedSearches() {
  const Expected read{Expected::Credential::session, Key::none, false};
  const Expected action{Expected::Credential::session, Key::always, false};
  // Seeds on first use and hands out the kept object, so that a search saved by one request is
  // there for the next. Only north begins with entries; the other workspace gets an empty set.
  const auto of = [this](const Call &call) -> SeededSavedSearches & {
    const QString slug = call.workspace->slug;
    if (!savedSearches_.contains(slug)) {
      savedSearches_.insert(slug, SeededSavedSearches::of(slug));
    }
    return savedSearches_[slug];
  };
  const auto missing = [] { return notFound(QStringLiteral("No such saved search.")); };
  const std::vector<Endpoint> rows{
      {"GET",
       {"lead-searches"},
       read,
       [of](Call &call) { return json(200, of(call).page(call.flag("archived")).toJson()); }},
      {"POST",
       {"lead-searches"},
       action,
       [of](Call &call) {
         QMap<QString, QString> search;
         const QJsonObject body = call.body.value(QLatin1String("search")).toObject();
         // Copies the fields into a map of texts. A value that is not a text, such as a number,
         // becomes an empty one under its key.
         for (auto it = body.begin(); it != body.end(); ++it) {
           search.insert(it.key(), it.value().toString());
         }
         // Answers 200 and not 201, since save() may have replaced a search of the same name and
         // does not say which it did.
         return json(
             200,
             of(call).save(call.body.value(QLatin1String("name")).toString(), search).toJson());
       }},
      {"DELETE",
       {"lead-searches", "{}"},
       read,
       [of, missing](Call &call) {
         // False comes back only for an id that is in neither list, so archiving a search twice
         // gives 204 both times.
         return of(call).remove(call.argument(0), call.flag("permanent")) ? noContent() : missing();
       }},
      {"POST",
       {"lead-searches", "{}", "restore"},
       action,
       [of, missing](Call &call) {
         const auto entry = of(call).restore(call.argument(0));
         return entry ? json(200, entry->toJson()) : missing();
       }},
  };
  workspace_.insert(workspace_.end(), rows.begin(), rows.end());
}

// Removing ticked leads from a list (and Undo, which adds them back), and the list's CSV: the
// newest leads up to the limit, or the ticked ones, as the service builds the file.
void SeededService::setupLeadListPage() {
  const Expected read{Expected::Credential::session, Key::none, false};
  const Expected write{Expected::Credential::session, Key::byDefault, false};
  const Expected action{Expected::Credential::session, Key::always, false};
  // Builds the file from ids alone, with a header row and the line ends CRLF. No ids give a file
  // that has just the header.
  const auto csv = [](const QStringList &ids) {
    QByteArray body("email,first_name,company\r\n");
    for (const QString &id : ids) {
      const QJsonObject lead = seededLead(id.mid(1).toInt());
      // The values are joined without quotes, which holds as long as no seeded name, address or
      // company contains a comma, a quote or a line break. A missing company leaves its place
      // empty, so the row still has three fields.
      body += (lead.value(QLatin1String("email")).toString() + ',' +
               lead.value(QLatin1String("firstName")).toString() + ',' +
               lead.value(QLatin1String("company")).toString())
                  .toUtf8() +
              "\r\n";
    }
    test::ScriptedReply reply;
    reply.status = 200;
    reply.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "text/csv"));
    reply.body = body;
    return reply;
  };
  // A list whose name holds "slow" gets its file a few seconds late and one whose name holds
  // "fail" a service error, so that the export's wait and its failure can be seen: rename a
  // list to try them.
  const auto exporting = [this](Call &call, const QString &listId, Reply file) -> Reply {
    // Only live lists are looked up. An export without a list, or from an archived one, has an
    // empty name here and so gets its file at once.
    const std::optional<LeadList> list = leadListsOf(call).live(listId);
    const QString name = list ? list->name : QString();
    // Tested before "slow", so a list whose name holds both words fails at once. The comparison
    // ignores case: "Fail test" works as well.
    if (name.contains(QLatin1String("fail"), Qt::CaseInsensitive)) {
      return problem(500, QStringLiteral("export_failed"), QStringLiteral("Export failed"),
                     QStringLiteral("The file could not be built."));
    }
    if (name.contains(QLatin1String("slow"), Qt::CaseInsensitive)) {
      // Marks the reply as held: the server keeps it back until release() is called. The file is a
      // copy of the caller's, so the mark stays with this one answer.
      file.action = Reply::Action::hold;
      // Held answers leave in the order they came, so the oldest goes each time.
      QTimer::singleShot(seededSlowExportMs, this, [this] {
        // Nothing may be waiting any more when the timer fires, and release(0) needs at least one
        // held answer. The timer captures the service and not the call, which is gone by then, and
        // having the service as its context it does not fire after the service is destroyed.
        if (server_->heldCount() > 0) {
          server_->release(0);
        }
      });
    }
    return file;
  };
  const std::vector<Endpoint> rows{
      {"DELETE",
       {"lead-lists", "{}", "leads"},
       write,
       [this](Call &call) {
         const qint64 count = call.body.value(QLatin1String("leadIds")).toArray().size();
         // A list keeps how many leads it has, so removal is an add with the sign turned: three
         // ticked leads are added as -3, and Undo sends them to the add endpoint for +3.
         const auto list = leadListsOf(call).addLeads(call.argument(0), -count);
         if (!list) {
           return notFound(QStringLiteral("No such list."));
         }
         ListRemoved removed;
         removed.removed = count;
         removed.leadCount = list->leadCount;
         return json(200, removed.toJson());
       }},
      {"GET",
       {"leads", "export.csv"},
       read,
       [csv, exporting](Call &call) {
         const QString asked = call.query.queryItemValue(QStringLiteral("limit"));
         // Only a missing or empty limit means 25; one that is not a number reads as 0 and gives a
         // file with just the header.
         const qint64 limit = asked.isEmpty() ? 25 : asked.toLongLong();
         QStringList ids;
         // Never more than 25 rows: a limit of 10 gives L0 to L9, one of 500 gives L0 to L24.
         for (qint64 n = 0; n < std::min<qint64>(limit, 25); ++n) {
           ids << QStringLiteral("L") + QString::number(n);
         }
         return exporting(call, call.query.queryItemValue(QStringLiteral("list")), csv(ids));
       }},
      {"POST",
       {"leads", "export.csv"},
       action,
       [csv, exporting](Call &call) {
         QStringList ids;
         for (const QJsonValue &id : call.body.value(QLatin1String("leadIds")).toArray()) {
           ids << id.toString();
         }
         return exporting(call, call.body.value(QLatin1String("list")).toString(), csv(ids));
       }},
  };
  // Put at the front and not at the end. "leads/{}" is already in the table and would match
  // "leads/export.csv", answering a lead's record in place of the file.
  workspace_.insert(workspace_.begin(), rows.begin(), rows.end());
}

// --- The reply agent --------------------------------------------------------------------------

void SeededService::setupAgent() {
  const Expected read{Expected::Credential::session, Key::none, false};
  const Expected write{Expected::Credential::session, Key::byDefault, false};
  const Expected versioned{Expected::Credential::session, Key::byDefault, true};
  const Expected always{Expected::Credential::session, Key::always, false};
  // A default agent is made on the first request of a workspace, and the reference keeps its later
  // changes.
  const auto agentOf = [this](const Call &call) -> SeededAgent & {
    return agents_[call.workspace->slug];
  };
  const std::vector<Endpoint> rows{
      {"GET",
       {"setter", "settings"},
       read,
       [agentOf](Call &call) { return json(200, agentOf(call).settings().toJson()); }},
      {"PATCH",
       {"setter", "settings"},
       versioned,
       [agentOf](Call &call) {
         SeededAgent &agent = agentOf(call);
         // A request without a readable version conflicts as well, since an empty optional equals
         // no number. The check comes before update(), so a conflict leaves the settings as they
         // were.
         if (call.version() != agent.settings().version) {
           return problem(409, QStringLiteral("version_conflict"), QStringLiteral("Conflict"),
                          QStringLiteral("The settings changed meanwhile."));
         }
         return json(200, agent.update(call.body).toJson());
       }},
      {"GET",
       {"setter", "training"},
       read,
       [agentOf](Call &call) { return json(200, agentOf(call).training().toJson()); }},
      {"GET",
       {"setter", "lessons"},
       read,
       [agentOf](Call &call) { return json(200, agentOf(call).lessons().toJson()); }},
      {"POST",
       {"setter", "lessons"},
       always,
       [agentOf](Call &call) {
         return json(201,
                     agentOf(call).add(call.body.value(QLatin1String("text")).toString()).toJson());
       }},
      {"PATCH",
       {"setter", "lessons", "{}"},
       write,
       [this, agentOf](Call &call) {
         // Rules are kept in two places, the agent's own and those learned in the draft review.
         // The agent is asked first, and only an id that is in neither gives 404.
         if (const auto lesson = agentOf(call).change(call.argument(0), call.body)) {
           return json(200, lesson->toJson());
         }
         // A rule learned from a reviewed draft.
         if (const auto lesson = draftsOf(call).updateLesson(call.argument(0), call.body)) {
           return json(200, *lesson);
         }
         return notFound(QStringLiteral("No such rule."));
       }},
      {"GET",
       {"setter", "campaigns"},
       read,
       [agentOf](Call &call) { return json(200, agentOf(call).modes().toJson()); }},
      {"PUT",
       {"setter", "campaigns", "{}", "mode"},
       write,
       [agentOf](Call &call) {
         // A text sets the campaign's own mode. Null, or a body without one, passes none to
         // setMode().
         const QJsonValue mode = call.body.value(QLatin1String("mode"));
         return json(200,
                     agentOf(call)
                         .setMode(call.argument(0),
                                  mode.isString() ? std::optional(mode.toString()) : std::nullopt)
                         .toJson());
       }},
  };
  workspace_.insert(workspace_.end(), rows.begin(), rows.end());
}

// --- Drafts review ---------------------------------------------------------------------------

SeededDrafts &SeededService::draftsOf(const Call &call) {
  // A default set of drafts on first use, and the same one for the review page, the conversations
  // and the learned rules.
  return drafts_[call.workspace->slug];
}

void SeededService::setupDrafts() {
  const Expected read{Expected::Credential::session, Key::none, false};
  const Expected action{Expected::Credential::session, Key::always, false};
  const auto noDraft = [] { return notFound(QStringLiteral("No such draft.")); };
  // Turns a draft or none into the answer, so that reject, undo and restore share one form and one
  // 404.
  const auto draftOr = [noDraft](const std::optional<Draft> &draft) {
    return draft ? json(200, draft->toJson()) : noDraft();
  };
  const std::vector<Endpoint> rows{
      {"GET",
       {"inbox", "drafts"},
       read,
       [this](Call &call) {
         return json(200, draftsOf(call).page(call.query.queryItemValue(QStringLiteral("status"))));
       }},
      {"POST",
       {"inbox", "drafts", "{}", "approve"},
       action,
       [this, noDraft](Call &call) {
         // Two stores again: the workspace's drafts for review, then the drafts in the fixed inbox
         // conversations. The second is asked only when the first does not know the id, so no
         // draft is approved twice. The request's body goes to the first only.
         auto draft = draftsOf(call).approve(call.argument(0), call.body);
         if (!draft) {
           draft = SeededInbox::review(call.argument(0), QStringLiteral("approved"));
         }
         if (!draft) {
           return noDraft();
         }
         // Unlike the other draft actions the draft is nested here, next to the job that sends it.
         // The job id comes from the draft's, so it is the same each time.
         return json(200, QJsonObject{{"draft", draft->toJson()},
                                      {"jobId", QStringLiteral("send-") + draft->id}});
       }},
      {"POST",
       {"inbox", "drafts", "{}", "reject"},
       action,
       [this, draftOr](Call &call) {
         const auto draft = draftsOf(call).reject(call.argument(0), call.body);
         // The same fallback as for an approval, with the inbox's own drafts asked second. Undo
         // and restore below know the review drafts only.
         return draftOr(draft ? draft : SeededInbox::review(call.argument(0), "rejected"));
       }},
      {"POST",
       {"inbox", "drafts", "{}", "undo-approve"},
       action,
       [this, draftOr](Call &call) {
         return draftOr(draftsOf(call).undoApprove(call.argument(0)));
       }},
      {"POST",
       {"inbox", "drafts", "{}", "restore"},
       action,
       [this, draftOr](Call &call) { return draftOr(draftsOf(call).restore(call.argument(0))); }},
      {"POST",
       {"inbox", "drafts", "{}", "versions"},
       action,
       [this, noDraft](Call &call) {
         const auto versions = draftsOf(call).versions(call.argument(0));
         return versions ? json(200, *versions) : noDraft();
       }},
      {"GET",
       {"inbox", "drafts", "{}", "training"},
       read,
       [this, noDraft](Call &call) {
         const auto training = draftsOf(call).training(call.argument(0));
         return training ? json(200, *training) : noDraft();
       }},
  };
  workspace_.insert(workspace_.end(), rows.begin(), rows.end());
}

// --- Company ---------------------------------------------------------------------------------

void SeededService::setupCompany() {
  const Expected read{Expected::Credential::session, Key::none, false};
  const Expected write{Expected::Credential::session, Key::byDefault, false};
  const auto companyOf = [this](const Call &call) -> SeededCompany & {
    // Each workspace starts from a default company, made on first use; update() and setLogo() work
    // on that kept object.
    return companies_[call.workspace->slug];
  };
  const std::vector<Endpoint> rows{
      {"GET",
       {"company"},
       read,
       [companyOf](Call &call) { return json(200, companyOf(call).read().toJson()); }},
      {"PATCH",
       {"company"},
       write,
       [companyOf](Call &call) {
         const QString website = call.body.value(QLatin1String("website")).toString();
         // Looks for a dot and nothing more. A body without a website reads as empty and is
         // refused too, so although this is a PATCH the client has to send the website each time,
         // and the customer description as well.
         if (!website.contains(u'.')) {
           return problem(422, QStringLiteral("website_invalid"),
                          QStringLiteral("That doesn\u2019t look like a website"),
                          QStringLiteral("Enter a domain such as acme.com."));
         }
         // Counted after trimming, so "  ab  " has two characters and is refused. Both checks come
         // before the update, so a refused change leaves the company untouched.
         if (call.body.value(QLatin1String("icp")).toString().trimmed().size() < 3) {
           return problem(422, QStringLiteral("icp_required"),
                          QStringLiteral("Describe your ideal customer"),
                          QStringLiteral("One line is enough."));
         }
         return json(200, companyOf(call).update(call.body).toJson());
       }},
      {"PUT",
       {"company", "logo"},
       write,
       [companyOf](Call &call) {
         const QJsonValue logo = call.body.value(QLatin1String("logoUrl"));
         // Null or an absent address passes none, which is how the logo is taken away; a text is
         // the new one.
         return json(200,
                     companyOf(call)
                         .setLogo(logo.isString() ? std::optional(logo.toString()) : std::nullopt)
                         .toJson());
       }},
      {"POST",
       {"company", "research"},
       read,
       [companyOf](Call &call) { return json(200, companyOf(call).startResearch().toJson()); }},
  };
  workspace_.insert(workspace_.end(), rows.begin(), rows.end());
}

// --- Settings --------------------------------------------------------------------------------

void SeededService::setupSettings() {
  // Made for all workspaces at once, not on first use, because SeededSettings::of() needs the
  // workspace itself. It has to run after the constructor has filled workspaces_.
  for (const SeededWorkspace &w : std::as_const(workspaces_)) {
    settings_.insert(w.slug, SeededSettings::of(w));
  }
  const Expected read{Expected::Credential::session, Key::none, false};
  const Expected write{Expected::Credential::session, Key::byDefault, false};
  const Expected versioned{Expected::Credential::session, Key::byDefault, true};
  const auto settingsOf = [this](Call &call) -> SeededSettings & {
    return settings_[call.workspace->slug];
  };
  const std::vector<Endpoint> rows{
      {"GET",
       {""},
       read,
       [settingsOf](Call &call) {
         // The empty pattern stands for the workspace itself. In "/api/v1/w/north/" a single slash
         // is left after the slug, which splits into two empty pieces; the first is dropped and
         // one empty segment remains.
         return json(200, settingsOf(call).detail(*call.workspace).toJson());
       }},
      {"PATCH",
       {""},
       versioned,
       [settingsOf](Call &call) {
         SeededSettings &settings = settingsOf(call);
         // A missing version conflicts as well as an outdated one. Nothing has been changed at
         // this point.
         if (call.version() != settings.version) {
           return problem(409, QStringLiteral("version_conflict"),
                          QStringLiteral("Version conflict"),
                          QStringLiteral("The workspace changed since it was loaded."));
         }
         const QString name = call.body.value(QLatin1String("name")).toString();
         // A way to see the refusal on screen: any name that holds "refuse" is turned down, before
         // any field is changed.
         if (name.contains(QLatin1String("refuse"), Qt::CaseInsensitive)) {
           return problem(422, QStringLiteral("invalid"), QStringLiteral("Name not allowed"),
                          QStringLiteral("Pick another name."));
         }
         // Only what the body names is changed. The name lives in the workspace, where the sign-in
         // answers read it too, and the value in the settings, so the two are written to different
         // objects.
         if (call.body.contains(QLatin1String("name"))) {
           call.workspace->name = name;
         }
         if (call.body.contains(QLatin1String("opportunityValue"))) {
           settings.opportunityValue =
               call.body.value(QLatin1String("opportunityValue")).toInteger();
         }
         // Raised once for each accepted change, whatever it held. The client has to use the
         // version from this answer for its next one: a second change that still names 4 after 4
         // became 5 gets 409.
         ++settings.version;
         return json(200, settings.detail(*call.workspace).toJson());
       }},
      {"DELETE",
       {""},
       write,
       [this, settingsOf](Call &call) {
         // Compared exactly, so "delete" does not do. The client should not have sent the request
         // without the typed word, so this counts as a breach besides the 400.
         if (call.body.value(QLatin1String("confirm")).toString() != QLatin1String("DELETE")) {
           report(call.request, QStringLiteral("deletes without the typed confirmation"));
           return problem(400, QStringLiteral("confirm"), QStringLiteral("Confirmation missing"),
                          QStringLiteral("Type DELETE to confirm."));
         }
         if (!settingsOf(call).canDelete) {
           return problem(403, QStringLiteral("forbidden"), QStringLiteral("Not allowed"),
                          QStringLiteral("Only the owner can delete this workspace."));
         }
         // The slug is copied first because call.workspace points into the map that loses the
         // entry two steps on. After that removal the pointer must not be used, and the answer
         // needs nothing from it.
         const QString slug = call.workspace->slug;
         settings_.remove(slug);
         workspaces_.remove(slug);
         return noContent();
       }},
      {"GET",
       {"members"},
       read,
       [settingsOf](Call &call) {
         // The client has to ask for 200 in so many words. A missing or different limit is
         // refused, which shows a member list read with the wrong page size.
         if (call.query.queryItemValue(QStringLiteral("limit")) != QLatin1String("200")) {
           return problem(400, QStringLiteral("limit"), QStringLiteral("Bad limit"),
                          QStringLiteral("The member list is read 200 at a time."));
         }
         MemberPage page;
         page.items = settingsOf(call).members;
         return json(200, page.toJson());
       }},
      {"GET",
       {"invites"},
       read,
       [settingsOf](Call &call) {
         InvitePage page;
         page.items = settingsOf(call).invites;
         return json(200, page.toJson());
       }},
      // The members tab: role changes, removals, invites and revokes.
      {"PATCH",
       {"members", "{}"},
       write,
       [settingsOf](Call &call) {
         // By reference, so the role is set on the held member and shows in the next list. The new
         // role is taken from the body without a check.
         for (Member &member : settingsOf(call).members) {
           if (member.userId == call.argument(0)) {
             member.role = Role(call.body.value(QLatin1String("role")).toString());
             return noContent();
           }
         }
         return notFound(QStringLiteral("No such member."));
       }},
      {"DELETE",
       {"members", "{}"},
       read,
       [settingsOf](Call &call) {
         // removeIf() gives the number of entries it took out, so a count above zero means the
         // member was there and one pass both finds and removes.
         return settingsOf(call).members.removeIf(
                    [&](const Member &member) { return member.userId == call.argument(0); }) > 0
                    ? noContent()
                    : notFound(QStringLiteral("No such member."));
       }},
      {"POST",
       {"invites"},
       write,
       [settingsOf](Call &call) {
         SeededSettings &settings = settingsOf(call);
         Invite invite;
         invite.id = QStringLiteral("inv-%1").arg(settings.invites.size() + settings.version + 1);
         ++settings.version;
         invite.email = call.body.value(QLatin1String("email")).toString();
         invite.role = Role(call.body.value(QLatin1String("role")).toString());
         invite.expiresAt = QDateTime::currentDateTimeUtc().addDays(7).toString(Qt::ISODate);
         settings.invites << invite;
         Created created;
         created.id = invite.id;
         return json(201, created.toJson());
       }},
      {"DELETE",
       {"invites", "{}"},
       read,
       [settingsOf](Call &call) {
         return settingsOf(call).invites.removeIf(
                    [&](const Invite &invite) { return invite.id == call.argument(0); }) > 0
                    ? noContent()
                    : notFound(QStringLiteral("No such invite."));
       }},
      // Tags: answered as rows with their counts, which the label-only readers also take.
      {"GET",
       {"tags"},
       read,
       [settingsOf](Call &call) {
         TagRowList list;
         list.items = settingsOf(call).tags;
         return json(200, list.toJson());
       }},
      {"POST",
       {"tags"},
       write,
       [settingsOf](Call &call) {
         SeededSettings &settings = settingsOf(call);
         const QString label = call.body.value(QLatin1String("label")).toString();
         // Tested before the lookup, so an empty label is reported as invalid rather than compared
         // with the others.
         if (label.isEmpty()) {
           return problem(422, QStringLiteral("invalid"), QStringLiteral("Invalid tag"),
                          QStringLiteral("A tag needs a name."));
         }
         if (settings.tag(label) != nullptr) {
           return problem(409, QStringLiteral("taken"), QStringLiteral("Tag exists"),
                          QStringLiteral("There is already a tag with that name."));
         }
         TagRow row;
         row.label = label;
         const QString description = call.body.value(QLatin1String("description")).toString();
         // An empty description is left unset, so that the row has no description rather than a
         // blank one.
         if (!description.isEmpty()) {
           row.description = description;
         }
         settings.tags << row;
         return noContent();
       }},
      {"PATCH",
       {"tags", "{}"},
       write,
       [settingsOf](Call &call) {
         SeededSettings &settings = settingsOf(call);
         TagRow *row = settings.tag(call.argument(0));
         if (row == nullptr) {
           return notFound(QStringLiteral("No such tag."));
         }
         if (call.body.contains(QLatin1String("label"))) {
           const QString label = call.body.value(QLatin1String("label")).toString();
           // The tag's own label has to be let through: an edit that keeps the name would
           // otherwise find the tag itself and be refused as a duplicate.
           if (label != row->label && settings.tag(label) != nullptr) {
             return problem(409, QStringLiteral("taken"), QStringLiteral("Tag exists"),
                            QStringLiteral("There is already a tag with that name."));
           }
           row->label = label;
         }
         const QString description = call.body.value(QLatin1String("description")).toString();
         // Replaced on each change, unlike the label: a body without a description, or with an
         // empty one, clears it.
         row->description =
             description.isEmpty() ? std::nullopt : std::optional<QString>(description);
         return noContent();
       }},
      {"DELETE",
       {"tags", "{}"},
       read,
       [settingsOf](Call &call) {
         return settingsOf(call).tags.removeIf(
                    [&](const TagRow &row) { return row.label == call.argument(0); }) > 0
                    ? noContent()
                    : notFound(QStringLiteral("No such tag."));
       }},
      // Reply labels: answered as the managed rows, which the inbox's reader also takes.
      {"GET",
       {"reply-labels"},
       read,
       [settingsOf](Call &call) {
         const SeededSettings &settings = settingsOf(call);
         const bool archived = call.flag("archived");
         ManagedLabelList list;
         for (const ManagedLabel &label : settings.labels) {
           // A label is in the list when its state fits the one asked for. Listing the live ones
           // counts the archived on the side; listing the archived leaves that count at its
           // default. With five labels, two of them archived, the live list has three rows and an
           // archivedCount of 2.
           if (label.archivedAt.has_value() == archived) {
             list.items << label;
           } else if (!archived) {
             ++list.archivedCount;
           }
         }
         return json(200, list.toJson());
       }},
      {"POST",
       {"reply-labels"},
       write,
       [settingsOf](Call &call) {
         SeededSettings &settings = settingsOf(call);
         const QString name = call.body.value(QLatin1String("name")).toString();
         // Archived labels are compared too, and without regard to case, so "Not Now" is taken
         // while "not now" lies in the archive.
         for (const ManagedLabel &label : std::as_const(settings.labels)) {
           if (label.name.compare(name, Qt::CaseInsensitive) == 0) {
             return problem(409, QStringLiteral("taken"), QStringLiteral("Label exists"),
                            QStringLiteral("There is already a label with that name."));
           }
         }
         ManagedLabel label;
         // The key is made from the name once: "Not now" becomes "not_now". A later rename changes
         // the name and leaves the key, so the addresses that use it go on working.
         label.key = name.toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
         label.name = name;
         label.sentiment = call.body.value(QLatin1String("sentiment")).toString();
         const QString description = call.body.value(QLatin1String("description")).toString();
         if (!description.isEmpty()) {
           label.description = description;
         }
         label.useWithAi = call.body.value(QLatin1String("useWithAi")).toBool();
         settings.labels << label;
         return noContent();
       }},
      {"PATCH",
       {"reply-labels", "{}"},
       write,
       [settingsOf](Call &call) {
         ManagedLabel *label = settingsOf(call).label(call.argument(0));
         if (label == nullptr) {
           return notFound(QStringLiteral("No such label."));
         }
         // Name and sentiment change only when they are sent, while the description and the AI
         // switch below are replaced each time: left out, the first is cleared and the second
         // turned off.
         if (call.body.contains(QLatin1String("name"))) {
           label->name = call.body.value(QLatin1String("name")).toString();
         }
         if (call.body.contains(QLatin1String("sentiment"))) {
           label->sentiment = call.body.value(QLatin1String("sentiment")).toString();
         }
         const QString description = call.body.value(QLatin1String("description")).toString();
         label->description =
             description.isEmpty() ? std::nullopt : std::optional<QString>(description);
         label->useWithAi = call.body.value(QLatin1String("useWithAi")).toBool();
         return noContent();
       }},
      {"POST",
       {"reply-labels", "{}", "restore"},
       read,
       [settingsOf](Call &call) {
         ManagedLabel *label = settingsOf(call).label(call.argument(0));
         // A live label is answered as not found, so here a second restore of the same label
         // fails.
         if (label == nullptr || !label->archivedAt) {
           return notFound(QStringLiteral("No such archived label."));
         }
         label->archivedAt.reset();
         return noContent();
       }},
      {"DELETE",
       {"reply-labels", "{}"},
       read,
       [settingsOf](Call &call) {
         SeededSettings &settings = settingsOf(call);
         ManagedLabel *label = settings.label(call.argument(0));
         // The built-in labels can be neither archived nor deleted; they are answered as if they
         // were not there.
         if (label == nullptr || label->builtIn) {
           return notFound(QStringLiteral("No such label."));
         }
         // Deleting for good takes the entry out of the list that label points into, so the
         // pointer is not to be used after it. Archiving only stamps the time, which is what the
         // list above goes by.
         if (call.flag("permanent")) {
           settings.labels.removeIf(
               [&](const ManagedLabel &held) { return held.key == call.argument(0); });
         } else {
           label->archivedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
         }
         return noContent();
       }},
      {"GET",
       {"notifications", "me"},
       read,
       [settingsOf](Call &call) { return json(200, settingsOf(call).prefs.toJson()); }},
      {"PATCH",
       {"notifications", "me"},
       write,
       [settingsOf](Call &call) {
         SeededSettings &settings = settingsOf(call);
         // A workspace whose settings carry this flag refuses the change before anything is
         // stored, so that the client's handling of a failed save can be seen. Reading the
         // settings still works.
         if (settings.refusesPrefs) {
           return problem(503, QStringLiteral("unavailable"),
                          QStringLiteral("Notification settings are read-only right now"),
                          QStringLiteral("Try again in a few minutes."));
         }
         // Each of the two settings changes only when it is sent, and the answer has them both as
         // they now are.
         if (call.body.contains(QLatin1String("positiveReplies"))) {
           settings.prefs.positiveReplies =
               call.body.value(QLatin1String("positiveReplies")).toString();
         }
         if (call.body.contains(QLatin1String("accountErrors"))) {
           settings.prefs.accountErrors =
               call.body.value(QLatin1String("accountErrors")).toString();
         }
         return json(200, settings.prefs.toJson());
       }},
  };
  workspace_.insert(workspace_.end(), rows.begin(), rows.end());
}

// --- Ramp-up ---------------------------------------------------------------------------------

SeededRampup &SeededService::rampupOf(const Call &call) {
  const QString slug = call.workspace->slug;
  // Built from the mailboxes as they are at the first ramp-up request, archived or paused ones
  // included in that state. What happens to a mailbox afterwards does not reach the ramp-up, which
  // keeps rows of its own.
  if (!rampups_.contains(slug)) {
    rampups_.insert(slug, SeededRampup::of(mailboxesOf(call)));
  }
  return rampups_[slug];
}

SeededBlocklist &SeededService::blocklistOf(const Call &call) {
  const QString slug = call.workspace->slug;
  // Each workspace gets its own copy of the same entries, so an address blocked in one is not
  // blocked in the other.
  if (!blocklists_.contains(slug)) {
    blocklists_.insert(slug, SeededBlocklist::seeded());
  }
  return blocklists_[slug];
}

void SeededService::setupBlocklist() {
  const Expected read{Expected::Credential::session, Key::none, false};
  const Expected write{Expected::Credential::session, Key::byDefault, false};
  // Reads the ids for the bulk remove and restore. No "ids" in the body gives an empty list and
  // not an error.
  const auto ids = [](const Call &call) {
    QList<QString> out;
    for (const QJsonValue &id : call.body.value(QLatin1String("ids")).toArray()) {
      out << id.toString();
    }
    return out;
  };
  const std::vector<Endpoint> rows{
      {"GET",
       {"suppressions"},
       read,
       [this](Call &call) {
         // The search text, archive flag, cursor and limit are handed on as they come; page() has
         // to deal with an empty cursor and with the 0 that a missing limit becomes.
         return json(200, blocklistOf(call)
                              .page(call.query.queryItemValue(QStringLiteral("q")),
                                    call.flag("archived"),
                                    call.query.queryItemValue(QStringLiteral("cursor")),
                                    call.query.queryItemValue(QStringLiteral("limit")).toLongLong())
                              .toJson());
       }},
      {"POST",
       {"suppressions"},
       write,
       [this](Call &call) {
         return json(
             200,
             blocklistOf(call).add(call.body.value(QLatin1String("text")).toString()).toJson());
       }},
      {"POST",
       {"suppressions", "remove"},
       write,
       [this, ids](Call &call) { return json(200, blocklistOf(call).remove(ids(call)).toJson()); }},
      {"POST",
       {"suppressions", "restore"},
       write,
       [this, ids](Call &call) {
         return json(200, blocklistOf(call).restore(ids(call)).toJson());
       }},
      {"DELETE",
       {"suppressions", "{}"},
       read,
       [this](Call &call) {
         // Works on one entry, named in the path, where the two POST rows take many from the body.
         // "permanent=1" chooses between the two ways of dropping it.
         return blocklistOf(call).drop(call.argument(0), call.flag("permanent"))
                    ? noContent()
                    : notFound(QStringLiteral("No such entry."));
       }},
  };
  workspace_.insert(workspace_.end(), rows.begin(), rows.end());
}

// --- Features, client invites and credits -----------------------------------------------------

void SeededService::setupWorkspaceTabs() {
  const Expected read{Expected::Credential::session, Key::none, false};
  const Expected write{Expected::Credential::session, Key::byDefault, false};
  // Each workspace's own, made on first use.
  const auto features = [this](const Call &call) -> SeededFeatures & {
    const QString slug = call.workspace->slug;
    if (!features_.contains(slug)) {
      features_.insert(slug, SeededFeatures::seeded());
    }
    return features_[slug];
  };
  const auto clients = [this](const Call &call) -> SeededClients & {
    const QString slug = call.workspace->slug;
    if (!clients_.contains(slug)) {
      clients_.insert(slug, SeededClients::seeded());
    }
    return clients_[slug];
  };
  // Seeded by slug, unlike the features and client invitations above, which begin the same in each
  // workspace.
  const auto credits = [this](const Call &call) -> SeededCredits & {
    const QString slug = call.workspace->slug;
    if (!credits_.contains(slug)) {
      credits_.insert(slug, SeededCredits::of(slug));
    }
    return credits_[slug];
  };
  // A body without a plan gives an empty name, which is passed on and left to the credits to
  // refuse.
  const auto plan = [](const Call &call) {
    return call.body.value(QLatin1String("plan")).toString();
  };
  const std::vector<Endpoint> rows{
      {"GET",
       {"settings", "features"},
       read,
       [features](Call &call) { return json(200, features(call).switches().toJson()); }},
      {"PUT",
       {"settings", "features", "{}"},
       write,
       [features](Call &call) {
         SeededFeatures &held = features(call);
         // An absent "enabled" turns the feature off, since toBool() gives false. A feature that
         // is not known fails without a change.
         if (!held.set(call.argument(0), call.body.value(QLatin1String("enabled")).toBool())) {
           return notFound(QStringLiteral("No such feature."));
         }
         // All the switches go back and not just the changed one, so the client can replace what
         // it holds.
         return json(200, held.switches().toJson());
       }},
      {"GET",
       {"client-invites"},
       read,
       [clients](Call &call) { return json(200, clients(call).list().toJson()); }},
      {"POST",
       {"client-invites"},
       write,
       [clients](Call &call) {
         clients(call).invite(ClientInviteBody{call.body.value(QLatin1String("email")).toString(),
                                               call.body.value(QLatin1String("name")).toString()});
         return json(200, QJsonObject{});
       }},
      {"POST",
       {"client-invites", "test"},
       write,
       [](Call &) {
         ClientInviteTest test;
         // The test goes to the signed-in user's address, whatever the body says. It is only named
         // in the answer; no mail is sent.
         test.sentTo = QString::fromLatin1(SeededService::email);
         return json(200, test.toJson());
       }},
      {"DELETE",
       {"client-invites", "{}"},
       read,
       [clients](Call &call) {
         return clients(call).cancel(call.argument(0))
                    ? noContent()
                    : notFound(QStringLiteral("No such pending invitation."));
       }},
      {"GET",
       {"credits"},
       read,
       [credits](Call &call) { return json(200, credits(call).credits().toJson()); }},
      {"POST",
       {"credits", "checkout"},
       write,
       [credits, plan](Call &call) {
         // Gives an address to open, or none for a plan it does not know. The handler itself
         // changes no credits; it passes the address on.
         const auto address = credits(call).checkout(plan(call));
         if (!address) {
           return notFound(QStringLiteral("No such plan."));
         }
         CreditURL url;
         url.url = *address;
         return json(200, url.toJson());
       }},
      {"POST",
       {"credits", "portal"},
       write,
       [credits](Call &call) {
         CreditURL url;
         url.url = credits(call).portalAddress();
         return json(200, url.toJson());
       }},
      {"POST",
       {"credits", "plan"},
       write,
       [credits, plan](Call &call) {
         // None stands for two cases, an unknown plan and a workspace that has no plan to change,
         // so the one message names both.
         const auto added = credits(call).changePlan(plan(call));
         if (!added) {
           return notFound(QStringLiteral("No such plan, or no plan to change."));
         }
         CreditsAdded answer;
         answer.added = *added;
         return json(200, answer.toJson());
       }},
      {"POST",
       {"credits", "cancel"},
       write,
       [credits](Call &call) {
         credits(call).cancel();
         return json(200, QJsonObject{});
       }},
      {"POST",
       {"credits", "resume"},
       write,
       [credits](Call &call) {
         credits(call).resume();
         return json(200, QJsonObject{});
       }},
  };
  workspace_.insert(workspace_.end(), rows.begin(), rows.end());
}

void SeededService::setupRampup() {
  const Expected read{Expected::Credential::session, Key::none, false};
  const std::vector<Endpoint> rows{
      {"GET",
       {"rampup"},
       read,
       [this](Call &call) { return json(200, rampupOf(call).list().toJson()); }},
      {"GET",
       {"rampup", "templates"},
       read,
       [this](Call &call) {
         return json(200, rampupOf(call).templates(call.flag("archived")).toJson());
       }},
      {"GET",
       {"rampup", "{}"},
       read,
       [this](Call &call) {
         // This row has to stay below "rampup/templates": the two have the same length, and "{}"
         // would take "templates" for a mailbox id.
         const auto detail = rampupOf(call).detail(call.argument(0));
         return detail ? json(200, detail->toJson()) : notFound(QStringLiteral("No such mailbox."));
       }},
      {"GET",
       {"rampup", "{}", "stats"},
       read,
       [this](Call &call) {
         // Without "days" the number asked for is 0. None means that the mailbox has no row in the
         // ramp-up, which is a 404.
         const auto stats = rampupOf(call).stats(
             call.argument(0), call.query.queryItemValue(QStringLiteral("days")).toLongLong());
         return stats ? json(200, stats->toJson()) : notFound(QStringLiteral("No such mailbox."));
       }},
  };
  workspace_.insert(workspace_.end(), rows.begin(), rows.end());
  // The changes are added after the reads, and they add the template rows in turn, so the
  // constructor needs one call for all of the ramp-up.
  setupRampupChanges();
}

void SeededService::setupRampupChanges() {
  const Expected write{Expected::Credential::session, Key::byDefault, false};
  const Expected action{Expected::Credential::session, Key::always, false};
  // Makes the answer for a changed row. None also stands for a mailbox that is there but has no
  // plan, which can be neither paused, resumed nor extended.
  const auto row = [](const std::optional<RampupItem> &item) {
    return item ? json(200, item->toJson()) : notFound(QStringLiteral("No such roadmap."));
  };
  std::vector<Endpoint> rows{
      {"PATCH",
       {"rampup", "{}", "settings"},
       write,
       [this, row](Call &call) {
         // Without "enabled" the warm-up is turned on, where most switches in this service read a
         // missing value as off.
         return row(rampupOf(call).setWarmup(
             call.argument(0), call.body.value(QLatin1String("enabled")).toBool(true)));
       }},
      {"POST",
       {"rampup", "{}", "extend"},
       write,
       [this, row](Call &call) {
         return row(rampupOf(call).change(call.argument(0), QStringLiteral("extend")));
       }},
      {"POST",
       {"rampup", "bulk"},
       write,
       [this](Call &call) {
         const QString verb = call.body.value(QLatin1String("action")).toString();
         QList<RoadmapStage> stages;
         for (const QJsonValue &stage : call.body.value(QLatin1String("stages")).toArray()) {
           // A stage that cannot be read is left out and the rest are used, so a partly wrong list
           // is not refused as a whole.
           if (const auto read = RoadmapStage::fromJson(stage)) {
             stages << *read;
           }
         }
         const QString templateId = call.body.value(QLatin1String("templateId")).toString();
         RampupBulkResult result;
         for (const QJsonValue &id : call.body.value(QLatin1String("mailboxIds")).toArray()) {
           // Every action gets the stages and the template id, though only "edit" uses the first
           // and "restart" the second. Each mailbox is changed on its own, so one failure does not
           // undo or stop the others: two rows with a plan and one without give ok 2 and one
           // failure.
           if (rampupOf(call).change(id.toString(), verb, stages, templateId)) {
             ++result.ok;
           } else {
             result.failed << RampupBulkResult::Failure{id.toString(),
                                                        QStringLiteral("No roadmap to change.")};
           }
         }
         return json(200, result.toJson());
       }},
  };
  // Pausing and resuming differ by one word, which is both the last segment of the path and the
  // action handed to change(), so one loop makes the two rows.
  for (const char *verb : {"pause", "resume"}) {
    const QString word = QString::fromLatin1(verb);
    // The word is captured by value, since the handler runs long after this turn of the loop has
    // ended.
    rows.push_back({"POST", {"rampup", "{}", word}, action, [this, row, word](Call &call) {
                      return row(rampupOf(call).change(call.argument(0), word));
                    }});
  }
  workspace_.insert(workspace_.end(), rows.begin(), rows.end());
  setupRampupTemplates();
}

void SeededService::setupRampupTemplates() {
  const Expected read{Expected::Credential::session, Key::none, false};
  const Expected write{Expected::Credential::session, Key::byDefault, false};
  const Expected versioned{Expected::Credential::session, Key::byDefault, true};
  const Expected action{Expected::Credential::session, Key::always, false};
  const auto missing = [] { return notFound(QStringLiteral("No such template.")); };
  const std::vector<Endpoint> rows{
      {"POST",
       {"rampup", "templates"},
       write,
       [this](Call &call) { return json(200, rampupOf(call).createTemplate(call.body).toJson()); }},
      {"PUT",
       {"rampup", "templates", "{}"},
       versioned,
       [this, missing](Call &call) {
         // Worked out in one call, because a conflict and an unknown id have to be told apart and
         // a plain optional could say only one of them.
         const SeededRampup::TemplateChange changed =
             rampupOf(call).updateTemplate(call.argument(0), call.body, call.version());
         // Asked first: with a conflict the template may be absent from the result, and the test
         // below would then report it as not found.
         if (changed.conflict) {
           return problem(409, QStringLiteral("version_conflict"), QStringLiteral("Conflict"),
                          QStringLiteral("The template changed meanwhile."));
         }
         return changed.roadmapTemplate ? json(200, changed.roadmapTemplate->toJson()) : missing();
       }},
      {"DELETE",
       {"rampup", "templates", "{}"},
       read,
       [this, missing](Call &call) {
         return rampupOf(call).removeTemplate(call.argument(0), call.flag("permanent"))
                    ? noContent()
                    : missing();
       }},
      {"POST",
       {"rampup", "templates", "{}", "restore"},
       action,
       [this, missing](Call &call) {
         const auto restored = rampupOf(call).restoreTemplate(call.argument(0));
         return restored ? json(200, restored->toJson()) : missing();
       }},
  };
  workspace_.insert(workspace_.end(), rows.begin(), rows.end());
}

// --- Inbox setup -----------------------------------------------------------------------------
void SeededService::setupInboxSetupProjectFields() {
  const Expected read{Expected::Credential::session, Key::none, false};
  const Expected write{Expected::Credential::session, Key::byDefault, false};
  const Expected change{Expected::Credential::session, Key::byDefault, false, true};
  // Only looks up and does not seed: setupInboxSetup() puts the entry in while the service is
  // built. Without that, operator[] would quietly give an empty setup.
  const auto setupOf = [this](const Call &call) -> SeededInboxSetup & {
    return inboxSetup_[call.workspace->slug];
  };
  const auto answer = [](const std::optional<SetupProject> &project) {
    return project ? json(200, project->toJson()) : notFound(QStringLiteral("No such project."));
  };
  const std::vector<Endpoint> rows{
      // The rename and every field of the project page; a list change names its version.
      {"PATCH",
       {"inbox-setup", "templates", "{}"},
       change,
       [setupOf](Call &call) {
         // Blank names are refused only when a name is sent. A change of another field comes
         // without one and must pass, which is why presence is tested first.
         if (call.body.contains(QLatin1String("name")) &&
             call.body.value(QLatin1String("name")).toString().trimmed().isEmpty()) {
           return problem(422, QStringLiteral("invalid"), QStringLiteral("Invalid input"),
                          QStringLiteral("A project needs a name."));
         }
         const SeededInboxSetup::Update updated =
             setupOf(call).update(call.argument(0), call.body, call.version());
         // Comes ahead of the missing project below, so that an outdated version is answered with
         // 409 and not with 404.
         if (updated.conflict) {
           return problem(409, QStringLiteral("conflict"), QStringLiteral("Changed"),
                          QStringLiteral("The project changed meanwhile."));
         }
         return updated.project ? json(200, updated.project->toJson())
                                : notFound(QStringLiteral("No such project."));
       }},
      {"POST",
       {"inbox-setup", "templates", "{}", "archived-domains", "restore"},
       write,
       [setupOf, answer](Call &call) {
         return answer(setupOf(call).restoreDomain(
             call.argument(0), call.body.value(QLatin1String("domain")).toString()));
       }},
      {"PUT",
       {"inbox-setup", "templates", "{}", "photo"},
       write,
       [setupOf, answer](Call &call) {
         // The photo travels as base64 text in the JSON body and is stored as the bytes it stands
         // for. Reading it back gives those bytes without the encoding.
         const QByteArray bytes =
             QByteArray::fromBase64(call.body.value(QLatin1String("data")).toString().toLatin1());
         return answer(setupOf(call).savePhoto(call.argument(0), bytes));
       }},
      {"DELETE",
       {"inbox-setup", "templates", "{}", "photo"},
       read,
       [setupOf, answer](Call &call) {
         return answer(setupOf(call).removePhoto(call.argument(0)));
       }},
      {"GET",
       {"inbox-setup", "templates", "{}", "photo"},
       read,
       [setupOf](Call &call) {
         // Looks without inserting, which operator[] would do for a project that has no photo. The
         // iterator and the cend() it is compared with come from the same map, as setupOf() gives
         // a reference and not a copy.
         const auto found = setupOf(call).photos.constFind(call.argument(0));
         if (found == setupOf(call).photos.cend()) {
           return notFound(QStringLiteral("No photo."));
         }
         Reply reply;
         // Sent as plain bytes, because the kind of image was not stored with the photo.
         reply.headers = {{"Content-Type", "application/octet-stream"}};
         reply.body = *found;
         return reply;
       }},
      // Who holds each domain: the ".com" ones Namecheap, the ".net" ones no one known, the
      // rest Porkbun.
      {"POST",
       {"inbox-setup", "registrar-lookup"},
       write,
       [](Call &call) {
         QJsonObject holders;
         for (const QJsonValue &value : call.body.value(QLatin1String("domains")).toArray()) {
           const QString domain = value.toString();
           // A domain whose holder is not known still gets its entry, with null as the value, so
           // the client can tell "asked and not known" from "not asked".
           holders.insert(domain, domain.endsWith(QLatin1String(".com"))
                                      ? QJsonValue(QStringLiteral("Namecheap"))
                                  : domain.endsWith(QLatin1String(".net"))
                                      ? QJsonValue(QJsonValue::Null)
                                      : QJsonValue(QStringLiteral("Porkbun")));
         }
         return json(200, QJsonObject{{"holders", holders}});
       }},
  };
  workspace_.insert(workspace_.end(), rows.begin(), rows.end());
}

void SeededService::setupInboxSetup() {
  // Seeds every workspace's setup while the service is built, for the handlers here, for the
  // project fields added before and for the runs added after.
  for (const SeededWorkspace &w : std::as_const(workspaces_)) {
    inboxSetup_.insert(w.slug, SeededInboxSetup::of(w));
  }
  const Expected read{Expected::Credential::session, Key::none, false};
  const Expected write{Expected::Credential::session, Key::byDefault, false};
  const Expected action{Expected::Credential::session, Key::always, false};
  const auto setupOf = [this](const Call &call) -> SeededInboxSetup & {
    return inboxSetup_[call.workspace->slug];
  };
  const auto answer = [](const std::optional<SetupProject> &project) {
    return project ? json(200, project->toJson()) : notFound(QStringLiteral("No such project."));
  };
  const std::vector<Endpoint> rows{
      {"GET",
       {"inbox-setup", "templates"},
       read,
       [setupOf](Call &call) {
         return json(200, setupOf(call).page(call.flag("archived")).toJson());
       }},
      {"GET",
       {"inbox-setup", "templates", "{}"},
       read,
       [setupOf](Call &call) {
         const std::optional<SetupProject> project = setupOf(call).project(call.argument(0));
         return project ? json(200, project->toJson())
                        : notFound(QStringLiteral("No such project."));
       }},
      {"POST",
       {"inbox-setup", "templates"},
       write,
       [setupOf](Call &call) {
         const QString name = call.body.value(QLatin1String("name")).toString().trimmed();
         // The kind has to be one that SetupMode knows; any other text gives none and is refused
         // together with a blank name, so that create() can read it without a check.
         const auto mode =
             SetupMode::fromRawValue(call.body.value(QLatin1String("mode")).toString());
         if (name.isEmpty() || !mode) {
           return problem(422, QStringLiteral("invalid"), QStringLiteral("Invalid input"),
                          QStringLiteral("A project needs a name and a kind."));
         }
         return json(201, setupOf(call).create(name, *mode).toJson());
       }},
      {"DELETE",
       {"inbox-setup", "templates", "{}"},
       read,
       [setupOf](Call &call) {
         return setupOf(call).remove(call.argument(0))
                    ? noContent()
                    : notFound(QStringLiteral("No such project."));
       }},
      {"POST",
       {"inbox-setup", "templates", "{}", "restore"},
       action,
       [setupOf, answer](Call &call) { return answer(setupOf(call).restore(call.argument(0))); }},
      {"GET",
       {"inbox-setup", "runs", "latest"},
       read,
       [setupOf](Call &call) {
         const std::optional<SetupRun> run =
             setupOf(call).latestRun(call.query.queryItemValue(QStringLiteral("templateId")));
         // A project that has not run yet is no error: the answer is 200 with the literal null,
         // which json() writes out by its own branch because a JSON document cannot hold it.
         return json(200, run ? QJsonValue(run->toJson()) : QJsonValue(QJsonValue::Null));
       }},
  };
  workspace_.insert(workspace_.end(), rows.begin(), rows.end());
}

SeededIntegrations &SeededService::integrationsOf(const Call &call) {
  const QString slug = call.workspace->slug;
  // Registrars, keys and webhooks are kept together for each workspace and begin from the same
  // seed, the first time any of their pages is asked for.
  if (!integrations_.contains(slug)) {
    integrations_.insert(slug, SeededIntegrations::seeded());
  }
  return integrations_[slug];
}

void SeededService::setupIntegrations() {
  const Expected read{Expected::Credential::session, Key::none, false};
  const Expected write{Expected::Credential::session, Key::byDefault, false};
  // Reads the whole webhook for creating and for changing alike. Fields that are left out become
  // empty, and "enabled" false, so a PATCH has to send every field and not just the changed one.
  const auto webhookBody = [](const Call &call) {
    WebhookBody body;
    body.name = call.body.value(QLatin1String("name")).toString();
    body.url = call.body.value(QLatin1String("url")).toString();
    for (const QJsonValue &event : call.body.value(QLatin1String("events")).toArray()) {
      body.events << event.toString();
    }
    body.enabled = call.body.value(QLatin1String("enabled")).toBool();
    return body;
  };
  const auto missing = [] { return notFound(QStringLiteral("No such item.")); };
  const std::vector<Endpoint> rows{
      {"GET",
       {"registrars", "catalog"},
       read,
       [this](Call &call) { return json(200, integrationsOf(call).catalog().toJson()); }},
      {"GET",
       {"registrars"},
       read,
       [this](Call &call) {
         QJsonArray list;
         for (const ConnectedRegistrar &registrar : integrationsOf(call).connected()) {
           list << registrar.toJson();
         }
         // The body is a bare array here, without the object with "items" around it that most
         // lists have; with no registrar connected it is "[]".
         return json(200, list);
       }},
      {"PUT",
       {"registrars", "{}"},
       write,
       [this](Call &call) {
         QMap<QString, QString> credentials;
         const QJsonObject given = call.body.value(QLatin1String("credentials")).toObject();
         // Which credentials there are depends on the registrar, so all given pairs are copied and
         // none is asked for by name here. A value that is not a text becomes an empty one.
         for (auto it = given.begin(); it != given.end(); ++it) {
           credentials.insert(it.key(), it.value().toString());
         }
         const auto made = integrationsOf(call).connect(call.argument(0), credentials);
         // None covers whatever reason connect() had, so an unknown registrar gets the same 422 as
         // keys that were not accepted.
         return made ? json(200, made->toJson())
                     : problem(422, QStringLiteral("keys_refused"), QStringLiteral("Keys refused"),
                               QStringLiteral("The registrar did not accept these keys."));
       }},
      {"DELETE",
       {"registrars", "{}"},
       read,
       [this, missing](Call &call) {
         return integrationsOf(call).disconnect(call.argument(0)) ? noContent() : missing();
       }},
      {"GET",
       {"api-keys"},
       read,
       [this](Call &call) { return json(200, integrationsOf(call).keys().toJson()); }},
      {"POST",
       {"api-keys"},
       write,
       [this](Call &call) {
         // Name and role are passed on unchecked. The answer is what makeKey() returns, with 201
         // since a key is made each time.
         return json(201, integrationsOf(call)
                              .makeKey(call.body.value(QLatin1String("name")).toString(),
                                       call.body.value(QLatin1String("role")).toString())
                              .toJson());
       }},
      {"DELETE",
       {"api-keys", "{}"},
       read,
       [this, missing](Call &call) {
         return integrationsOf(call).revokeKey(call.argument(0)) ? noContent() : missing();
       }},
      {"GET",
       {"webhooks"},
       read,
       [this](Call &call) {
         return json(200, integrationsOf(call).webhooks(call.flag("archived")).toJson());
       }},
      {"POST",
       {"webhooks"},
       write,
       [this, webhookBody](Call &call) {
         integrationsOf(call).addWebhook(webhookBody(call));
         return noContent();
       }},
      {"PATCH",
       {"webhooks", "{}"},
       write,
       [this, webhookBody, missing](Call &call) {
         return integrationsOf(call).updateWebhook(call.argument(0), webhookBody(call))
                    ? noContent()
                    : missing();
       }},
      {"POST",
       {"webhooks", "{}", "test"},
       write,
       [this, missing](Call &call) {
         const auto delivery = integrationsOf(call).testWebhook(call.argument(0));
         return delivery ? json(200, delivery->toJson()) : missing();
       }},
      {"GET",
       {"webhooks", "{}", "secret"},
       read,
       [this, missing](Call &call) {
         const auto secret = integrationsOf(call).secret(call.argument(0));
         // None, for an id that has no webhook, is a 404; otherwise the secret is read on its own
         // and not as part of the list.
         return secret ? json(200, secret->toJson()) : missing();
       }},
      {"POST",
       {"webhooks", "{}", "restore"},
       read,
       [this, missing](Call &call) {
         return integrationsOf(call).restoreWebhook(call.argument(0)) ? noContent() : missing();
       }},
      {"DELETE",
       {"webhooks", "{}"},
       read,
       [this, missing](Call &call) {
         return integrationsOf(call).deleteWebhook(call.argument(0), call.flag("permanent"))
                    ? noContent()
                    : missing();
       }},
  };
  workspace_.insert(workspace_.end(), rows.begin(), rows.end());
}

void SeededService::setupInboxSetupRuns() {
  const Expected read{Expected::Credential::session, Key::none, false};
  const Expected write{Expected::Credential::session, Key::byDefault, false};
  const Expected action{Expected::Credential::session, Key::always, false};
  const auto setupOf = [this](const Call &call) -> SeededInboxSetup & {
    return inboxSetup_[call.workspace->slug];
  };
  const auto answer = [](const std::optional<SetupRun> &run) {
    return run ? json(200, run->toJson()) : notFound(QStringLiteral("No such run."));
  };
  // Makes a handler for one control, so that pause, resume and terminate share the same code. The
  // inner lambda holds copies of everything it uses, as it outlives this setup by far.
  const auto steer = [setupOf, answer](RunControl control) {
    return [setupOf, answer, control](Call &call) {
      return answer(setupOf(call).steer(call.argument(0), control));
    };
  };
  const std::vector<Endpoint> rows{
      {"POST",
       {"inbox-setup", "runs"},
       write,
       [setupOf, answer](Call &call) {
         const QString id = call.body.value(QLatin1String("templateId")).toString();
         return answer(setupOf(call).start(id));
       }},
      {"POST", {"inbox-setup", "runs", "{}", "pause"}, action, steer(RunControl::paused)},
      {"POST", {"inbox-setup", "runs", "{}", "resume"}, action, steer(RunControl::run)},
      {"POST", {"inbox-setup", "runs", "{}", "terminate"}, action, steer(RunControl::terminated)},
      {"POST",
       {"inbox-setup", "runs", "{}", "retry"},
       action,
       [setupOf, answer](Call &call) {
         // The domain comes in the query and not in the body. Without one none is passed, so that
         // retry() can tell a retry of the whole run from that of a single domain.
         const QString domain = call.query.queryItemValue(QStringLiteral("domain"));
         return answer(setupOf(call).retry(
             call.argument(0), domain.isEmpty() ? std::nullopt : std::optional<QString>(domain)));
       }},
      {"GET",
       {"inbox-setup", "runs", "{}", "checks", "{}"},
       read,
       [setupOf](Call &call) {
         // Two arguments, in path order: the run's id, then the domain whose checks are asked for.
         // An unknown one of either kind gets the same 404.
         const std::optional<DomainChecks> checks =
             setupOf(call).checks(call.argument(0), call.argument(1));
         return checks ? json(200, checks->toJson()) : notFound(QStringLiteral("No such run."));
       }},
      {"GET",
       {"inbox-setup", "templates", "{}", "credentials.csv"},
       read,
       [setupOf](Call &call) {
         const std::optional<QByteArray> file = setupOf(call).credentials(call.argument(0));
         // The file is made from a run, so a project that has not been started has none; this is
         // told apart by its own message.
         if (!file) {
           return notFound(QStringLiteral("No run yet."));
         }
         test::ScriptedReply reply;
         reply.status = 200;
         reply.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "text/csv"));
         reply.body = *file;
         return reply;
       }},
  };
  workspace_.insert(workspace_.end(), rows.begin(), rows.end());
}

SeededMigrationRuns &SeededService::migrationRunsOf(const Call &call) {
  const QString slug = call.workspace->slug;
  // The moves are dated from the first request that asks for them, not from the start of the
  // service, and the later requests see that same set.
  if (!migrationRuns_.contains(slug)) {
    migrationRuns_.insert(slug, SeededMigrationRuns::seeded(slug, QDateTime::currentDateTimeUtc()));
  }
  return migrationRuns_[slug];
}

void SeededService::setupMigrationRuns() {
  const Expected read{Expected::Credential::session, Key::none, false};
  const std::vector<Endpoint> rows{
      {"GET",
       {"migrations", "receive"},
       read,
       [this](Call &call) { return json(200, migrationRunsOf(call).receive().toJson()); }},
      {"POST",
       {"migrations", "code"},
       read,
       [this](Call &call) {
         // The time is handed in, as it is for the seed, so the moves take no clock of their own.
         // The same stored set then answers "receive".
         return json(200, migrationRunsOf(call).newCode(QDateTime::currentDateTimeUtc()).toJson());
       }},
      {"GET",
       {"migrations"},
       read,
       [this](Call &call) { return json(200, migrationRunsOf(call).runs().toJson()); }},
      {"GET",
       {"migrations", "{}"},
       read,
       [this](Call &call) {
         // Has to stay below "migrations/receive", which has the same length and would otherwise
         // be looked up as a move with the id "receive".
         const std::optional<MigrationRunDetail> run = migrationRunsOf(call).run(call.argument(0));
         return run ? json(200, run->toJson()) : notFound(QStringLiteral("No such move."));
       }},
  };
  workspace_.insert(workspace_.end(), rows.begin(), rows.end());
}

} // namespace vto::e2e
