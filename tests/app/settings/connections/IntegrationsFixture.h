/*
 * Gives the tests of the Integrations tab their server paths, JSON builders, a log capture and a
 * fixture that hosts the tab. A test calls serveAll() to set the replies and then openTab(), which
 * builds the tab and returns when its lists have stopped loading; a single reply can be replaced
 * in between or later. The builders fill in fixed dates and values, so tests can compare exact
 * texts.
 */
#pragma once

#include "settings/MembersTabFixture.h"

#include "settings/connections/ApiKeysCard.h"
#include "settings/connections/IntegrationsTab.h"
#include "settings/connections/RegistrarsCard.h"
#include "settings/connections/WebhooksCard.h"

#include "api/Format.h"
#include "design/controls/VtoTextField.h"
#include "overlays/host/Overlays.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMutex>

namespace vto::test {

inline const QByteArray catalogPath = "/api/v1/w/north/registrars/catalog";
inline const QByteArray registrarsPath = "/api/v1/w/north/registrars";
inline const QByteArray apiKeysPath = "/api/v1/w/north/api-keys";
inline const QByteArray webhooksPath = "/api/v1/w/north/webhooks";
// The query is part of the key, so live and archived webhooks are answered separately.
inline const QByteArray archivedWebhooksPath = "/api/v1/w/north/webhooks?archived=1";

inline QJsonObject fieldJson(const QString &key, const QString &label, bool secret) {
  return {{"key", key}, {"label", label}, {"secret", secret}};
}

inline QJsonObject providerJson(const QString &id, const QString &name,
                                const QJsonArray &fields = {},
                                const QString &keysUrl = QStringLiteral("https://keys.example"),
                                bool needsIp = false) {
  return {{"id", id},           {"name", name},          {"fields", fields},
          {"keysUrl", keysUrl}, {"note", "Make a key."}, {"needsIp", needsIp}};
}

// Without an address the "serverIp" key is left out altogether, not sent as null.
inline QJsonObject catalogJson(const QJsonArray &providers,
                               std::optional<QString> serverIp = std::nullopt) {
  QJsonObject json{{"providers", providers}};
  if (serverIp) {
    json.insert("serverIp", *serverIp);
  }
  return json;
}

inline QJsonObject connectedJson(const QString &provider, const QString &label,
                                 const QStringList &domains) {
  return {{"provider", provider},
          {"label", label},
          {"domains", QJsonArray::fromStringList(domains)},
          {"connectedAt", "2026-03-02T10:00:00Z"}};
}

// The fixed "a1b2" is what the display form of a key ends in. A key without `lastUsed` has no
// "lastUsedAt" at all and counts as never used.
inline QJsonObject apiKeyJson(const QString &id, const QString &name, const QString &role,
                              std::optional<QString> lastUsed = std::nullopt) {
  QJsonObject json{{"id", id},
                   {"name", name},
                   {"role", role},
                   {"last4", "a1b2"},
                   {"createdAt", "2026-01-05T09:00:00Z"},
                   {"createdBy", QJsonObject{{"name", "Ada"}}}};
  if (lastUsed) {
    json.insert("lastUsedAt", *lastUsed);
  }
  return json;
}

// The address ends in the id, so hooks with different ids differ in it too. Without `delivery` the
// hook has no last delivery.
inline QJsonObject webhookJson(const QString &id, const QString &name,
                               const QStringList &events = {"reply_received"},
                               std::optional<QJsonObject> delivery = std::nullopt) {
  QJsonObject json{{"id", id},
                   {"name", name},
                   {"url", "https://hooks.example/" + id},
                   {"events", QJsonArray::fromStringList(events)},
                   {"enabled", true},
                   {"createdAt", "2026-01-05T09:00:00Z"}};
  if (delivery) {
    json.insert("lastDelivery", *delivery);
  }
  return json;
}

inline QJsonObject webhookListJson(const QJsonArray &items, qint64 archived = 0) {
  return {{"items", items}, {"archivedCount", archived}};
}

// Every message Qt's logging sees while it lives, debug output included.
class LogCapture {
public:
  // The lines are static and outlive a capture, so those of an earlier one are cleared first. For
  // the same reason two captures must not live at once: they would share one list.
  LogCapture() {
    lines().clear();
    // Turns on debug output for every category, or a leak in a debug line would go unseen.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    // Qt takes a plain function here, so the lambda can't capture `this`; that is why the list and
    // its mutex are static. The previous handler isn't called, so messages are not printed during
    // the capture.
    previous_ =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
          // Messages can come from any thread.
          QMutexLocker lock(&mutex());
          lines() << message;
        });
  }
  ~LogCapture() {
    // Puts back the handler that was in place before, then clears the rule the constructor set.
    qInstallMessageHandler(previous_);
    QLoggingCategory::setFilterRules(QString());
  }
  // Whether any line holds `text`.
  bool holds(const QString &text) const {
    QMutexLocker lock(&mutex());
    return std::any_of(lines().cbegin(), lines().cend(),
                       [&](const QString &line) { return line.contains(text); });
  }
  // The lines that hold `text`, to name them in a failure.
  QString linesHolding(const QString &text) const {
    QMutexLocker lock(&mutex());
    QStringList out;
    for (const QString &line : lines()) {
      if (line.contains(text)) {
        out << line;
      }
    }
    return out.join(QLatin1Char('\n'));
  }
  // Lets a test show that something was captured at all before it relies on a text being absent.
  qsizetype size() const {
    QMutexLocker lock(&mutex());
    return lines().size();
  }

private:
  static QMutex &mutex() {
    static QMutex shared;
    return shared;
  }
  // Use it under mutex() while the handler is installed. The constructor clears it before that.
  static QStringList &lines() {
    static QStringList shared;
    return shared;
  }
  QtMessageHandler previous_ = nullptr;
};

// The Integrations tab alone in the window's frame, dates read in en_US and UTC.
class IntegrationsFixture : public MembersTabFixture {
protected:
  // The format comes after the base set-up and is reset after the base tear-down, so it holds for
  // the tab's whole life. Expected dates don't depend on the machine's locale or zone.
  void SetUp() override {
    MembersTabFixture::SetUp();
    Format::setEnvironment({QLocale(QStringLiteral("en_US")), QTimeZone::utc(), {}});
  }
  void TearDown() override {
    MembersTabFixture::TearDown();
    Format::resetEnvironment();
  }

  // Answers every list of the tab: the catalogue, the connected registrars, the keys and the
  // live and archived webhooks.
  void serveAll(const QJsonObject &catalog = catalogJson({}),
                const QJsonArray &connected = QJsonArray(), const QJsonArray &keys = QJsonArray(),
                const QJsonObject &webhooks = webhookListJson({}),
                const QJsonObject &archived = webhookListJson({})) {
    server.on("GET", catalogPath).json(200, catalog);
    // The registrars come as a bare array, while the keys are wrapped in "items".
    server.on("GET", registrarsPath).json(200, connected);
    server.on("GET", apiKeysPath).json(200, QJsonObject{{"items", keys}});
    server.on("GET", webhooksPath).json(200, webhooks);
    server.on("GET", archivedWebhooksPath).json(200, archived);
  }

  // The tab of the signed-in session (or `session`), shown with its loads ended.
  IntegrationsTab &openTab(WorkspaceSession *session = nullptr, QSize size = QSize(1000, 1400)) {
    // A session passed in has to outlive the use of the tab, which gets its plain pointer.
    WorkspaceSession *in = session != nullptr ? session : model->session().get();
    // Set before settleLoads(), which reads the cards through this member.
    integrations = new IntegrationsTab(in, model.get());
    host(integrations, size);
    settleLoads();
    return *integrations;
  }

  // Waits until no list of the tab is loading.
  void settleLoads() {
    // Looks at the resources behind the cards and not at the requests, so it works after any step
    // that reloads a list. The webhooks card can be missing, and then its two lists don't count. A
    // load that never ends fails the test here.
    EXPECT_TRUE(waitUntil([&] {
      const auto idle = [](const ResourceBase &resource) { return !resource.refreshing(); };
      const RegistrarsCard *registrars = integrations->registrars();
      const WebhooksCard *webhooks = integrations->webhooks();
      return idle(registrars->catalog()) && idle(registrars->connected()) &&
             idle(integrations->apiKeys()->list()) &&
             (webhooks == nullptr || (idle(webhooks->live()) && idle(webhooks->old())));
    }));
    settle();
  }

  // The cast gives null if the open modal holds another kind of content, so callers can ask for
  // the one they expect and check the result.
  template <typename Content> Content *modalOf() const {
    const auto &modal = model->overlays()->modal();
    return modal ? qobject_cast<Content *>(modal->content()) : nullptr;
  }

  // Replaces the text through real key events, so length limits and handlers run as they do for a
  // user.
  static void type(VtoTextField *field, const QString &text) {
    field->editor()->clear();
    QTest::keyClicks(field->editor(), text);
  }

  // Gives an empty object when no such request was sent or its body isn't a JSON object, so a
  // comparison fails instead of crashing.
  QJsonObject lastBody(const QByteArray &method, const QByteArray &path) const {
    const RecordedRequest *request = last(method, path);
    return request != nullptr ? QJsonDocument::fromJson(request->body).object() : QJsonObject();
  }

  // Saves the window, or `what` if given, beside the test program under a name such as
  // "integrations-key-form-dark.png". It settles first so that pending layout is in the picture.
  void picture(const QString &state, ColorScheme scheme, QWidget *what = nullptr) {
    settle();
    const QString name = QStringLiteral("integrations-%1-%2.png")
                             .arg(state, scheme == ColorScheme::dark ? "dark" : "light");
    QWidget *shot = what != nullptr ? what : static_cast<QWidget *>(window.get());
    EXPECT_TRUE(
        shot->grab().toImage().save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
  }

  // The picture, and what every picture of the window passes.
  void checkedPicture(const QString &state, ColorScheme scheme, QWidget *what = nullptr) {
    picture(state, scheme, what);
    SCOPED_TRACE(state.toStdString());
    expectShownRight();
  }

  // The tab opened last; null until openTab() has run, so card accessors and settleLoads() need
  // that call first.
  IntegrationsTab *integrations = nullptr;
};

} // namespace vto::test
