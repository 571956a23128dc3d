/*
 * Checks how the records for API keys, webhooks and registrars are read from JSON and written
 * back, and how request bodies are encoded. Shared JSON fixtures come first, with minimal variants
 * for some records that have optional keys. The tests change single keys of these fixtures and
 * expect either the same JSON again or a failure that names the path of the bad key. The last test
 * checks that secrets stay out of the log, stream and GoogleTest text forms.
 */
#include "api/JSONCoding.h"
#include "models/integrations/ApiKey.h"
#include "models/integrations/ConnectedRegistrar.h"
#include "models/integrations/Webhook.h"
#include "support/RecordChecks.h"
#include "support/RecordFixtures.h"

#include <QDebug>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <sstream>

namespace vto {
namespace integrationrecordstest {

// Keys stand in alphabetical order, the order in which QJsonObject writes them.
const QByteArray fullApiKey =
    R"({"connectedVia":"Claude","createdAt":"2026-01-01T08:00:00Z",)"
    R"("createdBy":{"email":"ann@acme.test","id":"u1","name":"Ann Lee"},"id":"k1",)"
    R"("last4":"9f3a","lastUsedAt":"2026-01-05T08:00:00Z","name":"CRM sync","role":"member"})";
// Leaves out connectedVia, createdBy and lastUsedAt, the keys that an API key can do without.
const QByteArray requiredApiKey =
    R"({"createdAt":"2026-01-01T08:00:00Z","id":"k2","last4":"0000","name":"Zapier",)"
    R"("role":"viewer"})";

const QByteArray fullDelivery =
    R"({"createdAt":"2026-01-05T08:00:00Z","durationMs":182,"error":"Timed out",)"
    R"("event":"reply_received","id":"d1","statusCode":504,"test":true})";
// Built from fullDelivery, which has to be defined above it: namespace-scope objects in one source
// file are initialised in order of definition, so a later one would not be constructed yet. The
// same holds for the chain from fullRegistrarField through fullProvider to fullCatalog.
const QByteArray fullWebhook =
    R"({"archivedAt":"2026-01-06T00:00:00Z","createdAt":"2026-01-01T08:00:00Z","enabled":true,)"
    R"("events":["email_sent","reply_received"],"id":"w1","lastDelivery":)" +
    fullDelivery + R"(,"name":"CRM","url":"https://crm.acme.test/hook"})";
// An empty events list is still present, because the key is required; only archivedAt and
// lastDelivery are left out.
const QByteArray requiredWebhook =
    R"({"createdAt":"2026-01-01T08:00:00Z","enabled":false,"events":[],"id":"w2",)"
    R"("name":"Paused","url":"https://x.test"})";

const QByteArray fullRegistrarField = R"({"key":"apiToken","label":"API token","secret":true})";
// Carries two fields, one secret and one not, so both values of the flag are covered.
const QByteArray fullProvider =
    R"({"fields":[)" + fullRegistrarField +
    R"(,{"key":"account","label":"Account","secret":false}],"id":"cloudflare",)"
    R"("keysUrl":"https://dash.cloudflare.test/keys","name":"Cloudflare","needsIp":false,)"
    R"("note":"Give the token DNS edit rights."})";
const QByteArray fullCatalog =
    R"({"providers":[)" + fullProvider + R"(],"serverIp":"203.0.113.7"})";
const QByteArray fullConnectedRegistrar =
    R"({"connectedAt":"2026-01-02T08:00:00Z","domains":["acme.test","acme.io"],)"
    R"("label":"Cloudflare · ann@acme.test","provider":"cloudflare"})";

TEST(IntegrationRecords, FullAndMinimalAnswersRoundTrip) {
  EXPECT_TRUE(test::roundTrips<ApiKey>(fullApiKey));
  EXPECT_TRUE(test::roundTrips<ApiKey>(requiredApiKey));
  EXPECT_TRUE(test::roundTrips<ApiKeyList>(test::itemsOf({fullApiKey, requiredApiKey})));
  EXPECT_TRUE(test::roundTrips<ApiKeyList>(test::itemsOf({})));
  EXPECT_TRUE(test::roundTrips<ApiKeyMade>(R"({"token":"vto_live_abc123"})"));
  EXPECT_TRUE(test::roundTrips<WebhookDelivery>(fullDelivery));
  // A delivery has no required keys, so an empty object is a complete one.
  EXPECT_TRUE(test::roundTrips<WebhookDelivery>("{}"));
  EXPECT_TRUE(test::roundTrips<Webhook>(fullWebhook));
  EXPECT_TRUE(test::roundTrips<Webhook>(requiredWebhook));
  // The second argument of itemsOf is raw text that starts with a comma, because it adds
  // archivedCount as a key beside items.
  EXPECT_TRUE(test::roundTrips<WebhookList>(
      test::itemsOf({fullWebhook, requiredWebhook}, R"(,"archivedCount":2)")));
  EXPECT_TRUE(test::roundTrips<WebhookSecret>(R"({"secret":"whsec_abc"})"));
  EXPECT_TRUE(test::roundTrips<RegistrarCatalog>(fullCatalog));
  EXPECT_TRUE(test::roundTrips<RegistrarCatalog>(R"({"providers":[]})"));
  EXPECT_TRUE(test::roundTrips<ConnectedRegistrar>(fullConnectedRegistrar));
  // "c" is no date and must still survive, so connectedAt is carried as text.
  EXPECT_TRUE(test::roundTrips<ConnectedRegistrar>(
      R"({"connectedAt":"c","domains":[],"label":"Porkbun","provider":"porkbun"})"));
}

TEST(IntegrationRecords, StrictAtEveryKey) {
  // The first argument is the full JSON, the second has only the required keys. Where the same
  // JSON stands twice, as for Provider, Field and ConnectedRegistrar, no key is optional.
  EXPECT_TRUE(test::strictAtEveryKey<ApiKey>(fullApiKey, requiredApiKey));
  EXPECT_TRUE(test::strictAtEveryKey<ApiKey::Maker>(
      R"({"email":"ann@acme.test","id":"u1","name":"Ann"})", "{}"));
  EXPECT_TRUE(test::strictAtEveryKey<WebhookDelivery>(fullDelivery, "{}"));
  EXPECT_TRUE(test::strictAtEveryKey<Webhook>(fullWebhook, requiredWebhook));
  // An empty third argument to with() removes the key, so the minimal catalogue is the full one
  // without serverIp.
  EXPECT_TRUE(test::strictAtEveryKey<RegistrarCatalog>(fullCatalog,
                                                       test::with(fullCatalog, "serverIp", {})));
  EXPECT_TRUE(test::strictAtEveryKey<RegistrarCatalog::Provider>(fullProvider, fullProvider));
  EXPECT_TRUE(
      test::strictAtEveryKey<RegistrarCatalog::Field>(fullRegistrarField, fullRegistrarField));
  EXPECT_TRUE(
      test::strictAtEveryKey<ConnectedRegistrar>(fullConnectedRegistrar, fullConnectedRegistrar));
}

TEST(IntegrationRecords, ABadItemFailsItsAnswer) {
  // Drops one key from the full provider and decodes it inside a catalogue, so the reported path
  // has to start with providers[0].
  const auto provider = [](const char *key) {
    return test::failureOf<RegistrarCatalog>(R"({"providers":[)" +
                                             test::with(fullProvider, key, {}) + "]}");
  };
  // Each case pairs a decoding failure with the path it must name. A bad item is not skipped: with
  // a good webhook first and one without events second, the whole answer fails at items[1].events.
  // Indexes count from zero, and nested records add their own part, as in
  // providers[0].fields[0].secret.
  const std::vector<test::BadAnswer> cases = {
      {"a webhook without enabled",
       test::failureOf<WebhookList>(
           test::itemsOf({test::with(fullWebhook, "enabled", {})}, R"(,"archivedCount":0)")),
       "items[0].enabled"},
      {"a webhook without events",
       test::failureOf<WebhookList>(test::itemsOf(
           {fullWebhook, test::with(requiredWebhook, "events", {})}, R"(,"archivedCount":0)")),
       "items[1].events"},
      {"a list without its archived count",
       test::failureOf<WebhookList>(test::itemsOf({fullWebhook})), "archivedCount"},
      {"an event as a number",
       test::failureOf<Webhook>(test::with(fullWebhook, "events", QJsonArray{"email_sent", 3})),
       "events[1]"},
      {"a delivery status as text",
       test::failureOf<Webhook>(
           test::with(fullWebhook, "lastDelivery", QJsonObject{{"statusCode", "504"}})),
       "lastDelivery.statusCode"},
      {"a maker as text",
       test::failureOf<ApiKeyList>(test::itemsOf({test::with(fullApiKey, "createdBy", "Ann")})),
       "items[0].createdBy"},
      {"a null key", test::failureOf<ApiKeyList>(test::itemsOf({"null"})), "items[0]"},
      {"no token", test::failureOf<ApiKeyMade>("{}"), "token"},
      {"no secret", test::failureOf<WebhookSecret>(R"({"secret":null})"), "secret"},
      {"a provider without a note", provider("note"), "providers[0].note"},
      {"a provider without keysUrl", provider("keysUrl"), "providers[0].keysUrl"},
      {"a provider without needsIp", provider("needsIp"), "providers[0].needsIp"},
      {"a field without secret",
       test::failureOf<RegistrarCatalog>(
           R"({"providers":[)" +
           test::with(fullProvider, "fields",
                      QJsonArray{QJsonObject{{"key", "k"}, {"label", "K"}}}) +
           "]}"),
       "providers[0].fields[0].secret"},
      {"a registrar without domains",
       test::failureOf<ConnectedRegistrar>(test::with(fullConnectedRegistrar, "domains", {})),
       "domains"},
  };
  test::expectEachFailsAtItsKey(cases);
}

TEST(IntegrationRecords, AbsentAndUnknownValuesStayAsTheyCame) {
  // Missing or null, the three optional fields of a key are absent and written back without
  // their keys.
  for (const auto &absent :
       {std::optional<QJsonValue>(), std::optional<QJsonValue>(QJsonValue())}) {
    // Each pass starts from the full key again, so the pass with null values does not work on JSON
    // from which the first pass has already removed the keys.
    QByteArray json = fullApiKey;
    for (const char *key : {"createdBy", "lastUsedAt", "connectedVia"})
      json = test::with(json, key, absent);
    const auto key = JSONCoding::decode<ApiKey>(json);
    ASSERT_TRUE(key);
    EXPECT_FALSE(key->createdBy || key->lastUsedAt || key->connectedVia);
    // keys() comes back sorted, so the five required keys can be compared as one list. An absent
    // field written back as null would show up here as an extra key.
    EXPECT_EQ(key->toJson().keys(), (QStringList{"createdAt", "id", "last4", "name", "role"}));
  }
  // An empty maker has its three fields absent.
  const auto anonymous =
      JSONCoding::decode<ApiKey>(test::with(requiredApiKey, "createdBy", QJsonObject()));
  // An empty object is a maker without details, which is not the same as no maker, so the optional
  // has to be set.
  ASSERT_TRUE(anonymous && anonymous->createdBy);
  EXPECT_EQ(*anonymous->createdBy, ApiKey::Maker{});

  // Roles, event keys and provider ids outside the known lists, and an address that is not
  // "https", survive.
  EXPECT_TRUE(test::roundTrips<ApiKey>(test::with(fullApiKey, "role", "owner")));
  EXPECT_TRUE(test::roundTrips<ApiKey>(test::with(fullApiKey, "role", "robot")));
  EXPECT_TRUE(test::roundTrips<Webhook>(
      test::with(fullWebhook, "events", QJsonArray{"email_sent", "meeting_booked"})));
  EXPECT_TRUE(test::roundTrips<WebhookDelivery>(R"({"event":"meeting_booked"})"));
  // The inner with() swaps the id and the outer one the address, so one provider carries both
  // changes.
  EXPECT_TRUE(test::roundTrips<RegistrarCatalog::Provider>(
      test::with(test::with(fullProvider, "id", "dynadot"), "keysUrl", "http://x")));
  EXPECT_TRUE(test::roundTrips<RegistrarCatalog::Provider>(
      test::with(fullProvider, "keysUrl", "not an address")));

  // A catalogue without a server address, missing or null.
  for (const auto &absent : {std::optional<QJsonValue>(), std::optional<QJsonValue>(QJsonValue())})
    EXPECT_FALSE(JSONCoding::decode<RegistrarCatalog>(test::with(fullCatalog, "serverIp", absent))
                     ->serverIp.has_value());

  // Identities for lists.
  const auto registrar = JSONCoding::decode<ConnectedRegistrar>(fullConnectedRegistrar);
  ASSERT_TRUE(registrar);
  // The provider serves as the identity, so two records for the same provider would share an id.
  EXPECT_EQ(registrar->id(), QStringLiteral("cloudflare"));
}

TEST(WebhookEvent, TheTenKeysInCatalogueOrder) {
  // List equality depends on order, so moving a key fails this just as dropping one does.
  EXPECT_EQ(WebhookEvent::all,
            (QList<QString>{"email_sent", "email_opened", "link_clicked", "reply_received",
                            "auto_reply_received", "email_bounced", "lead_unsubscribed",
                            "lead_interest_changed", "campaign_completed", "account_error"}));
  EXPECT_EQ(WebhookEvent::replyReceived, QStringLiteral("reply_received"));
}

TEST(IntegrationBodies, WriteExactlyTheirKeys) {
  // secretKey goes in first, yet apiKey is written first, because QMap and QJsonObject both keep
  // their keys sorted. The spaces around "sk 1" must survive, since credentials are not trimmed.
  QMap<QString, QString> credentials;
  credentials.insert(QStringLiteral("secretKey"), QStringLiteral("  sk 1 "));
  credentials.insert(QStringLiteral("apiKey"), QStringLiteral("pk_1"));
  // The bodies are encoded while the table is built, and the loop only compares bytes. An empty
  // name, list or map is still written under its key.
  const struct {
    const char *label;
    QByteArray encoded;
    const char *expected;
  } cases[] = {
      {"an empty body", test::bodyBytes(EmptyBody{}), "{}"},
      {"a key with an empty name", test::bodyBytes(ApiKeyBody{QString(), QStringLiteral("member")}),
       R"({"name":"","role":"member"})"},
      {"a paused webhook without events",
       test::bodyBytes(
           WebhookBody{QStringLiteral("CRM"), QStringLiteral("https://x.test"), {}, false}),
       R"({"enabled":false,"events":[],"name":"CRM","url":"https://x.test"})"},
      {"a webhook in catalogue order",
       test::bodyBytes(WebhookBody{QStringLiteral("CRM"),
                                   QStringLiteral("https://x.test"),
                                   {WebhookEvent::emailSent, WebhookEvent::replyReceived},
                                   true}),
       R"({"enabled":true,"events":["email_sent","reply_received"],"name":"CRM",)"
       R"("url":"https://x.test"})"},
      {"credentials as typed, spaces kept", test::bodyBytes(RegistrarKeys{credentials}),
       R"({"credentials":{"apiKey":"pk_1","secretKey":"  sk 1 "}})"},
      {"no credentials", test::bodyBytes(RegistrarKeys{}), R"({"credentials":{}})"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.encoded, QByteArray(c.expected)) << c.label;
}

TEST(IntegrationSecrets, NeverShowInTextForms) {
  // The three values share the word SECRET, so a single search below covers them.
  const auto made = *JSONCoding::decode<ApiKeyMade>(R"({"token":"vto_live_SECRET1"})");
  const auto secret = *JSONCoding::decode<WebhookSecret>(R"({"secret":"whsec_SECRET2"})");
  QMap<QString, QString> typed;
  typed.insert(QStringLiteral("apiToken"), QStringLiteral("cf_SECRET3"));
  const RegistrarKeys keys{typed};

  QString logged;
  // The QDebug is a temporary that ends with the statement, so logged is complete when it is read.
  QDebug(&logged) << made << secret << keys;
  std::ostringstream printed;
  printed << made << secret << keys;
  // Covers three ways to text: QDebug, std::ostream and PrintToString, which GoogleTest uses for
  // values in failure messages.
  for (const std::string &text :
       {logged.toStdString(), printed.str(), ::testing::PrintToString(made),
        ::testing::PrintToString(secret), ::testing::PrintToString(keys)}) {
    EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
    // Without this check, a form that printed nothing would pass as well; the marker shows that a
    // value was held back.
    EXPECT_NE(text.find("[redacted]"), std::string::npos) << text;
  }
  // Which field a credential was still shows.
  EXPECT_NE(::testing::PrintToString(keys).find("apiToken"), std::string::npos);
}

} // namespace integrationrecordstest
} // namespace vto
