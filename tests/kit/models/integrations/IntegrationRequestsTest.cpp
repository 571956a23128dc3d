/*
 * Checks the requests for API keys, webhooks and registrars against a test server. Answer types
 * are pinned at compile time, then a table of rows feeds a parameterised test whose steps come
 * from the shared RequestRowTest fixture. The end-to-end tests cover ids that must fail before
 * anything is sent, and how the answers to registrars and testWebhook decode. The add and update
 * rows share one webhook body and its expected bytes, so those two constants must change together.
 */
#include "models/integrations/ApiKey.h"
#include "models/integrations/ConnectedRegistrar.h"
#include "models/integrations/RequestsIntegrations.h"
#include "models/integrations/Webhook.h"
#include "support/RequestRows.h"

#include <gtest/gtest.h>

#include <vector>

namespace vto {
namespace integrationrequeststest {

// decltype never runs these calls, so the {} arguments need only convert to the parameter types.
static_assert(test::answers<decltype(Requests::apiKeys()), ApiKeyList>);
static_assert(test::answers<decltype(Requests::makeApiKey({})), ApiKeyMade>);
static_assert(test::answers<decltype(Requests::revokeApiKey({})), Empty>);
static_assert(test::answers<decltype(Requests::webhooks(false)), WebhookList>);
static_assert(test::answers<decltype(Requests::addWebhook({})), Empty>);
static_assert(test::answers<decltype(Requests::updateWebhook({}, {})), Empty>);
static_assert(test::answers<decltype(Requests::testWebhook({})), WebhookDelivery>);
static_assert(test::answers<decltype(Requests::webhookSecret({})), WebhookSecret>);
static_assert(test::answers<decltype(Requests::restoreWebhook({})), Empty>);
static_assert(test::answers<decltype(Requests::deleteWebhook({}, false)), Empty>);
// A plain list, because the service answers this request with a JSON array and no object around
// it.
static_assert(test::answers<decltype(Requests::registrars()), QList<ConnectedRegistrar>>);
static_assert(test::answers<decltype(Requests::registrarCatalog()), RegistrarCatalog>);
static_assert(test::answers<decltype(Requests::connectRegistrar({}, {})), ConnectedRegistrar>);
static_assert(test::answers<decltype(Requests::disconnectRegistrar({})), Empty>);

// Sent by both AddWebhook and UpdateWebhook: the PATCH carries the same four keys as the POST, not
// just changed ones.
const WebhookBody crmWebhook{QStringLiteral("CRM"),
                             QStringLiteral("https://crm.acme.test/hook"),
                             {WebhookEvent::emailSent, WebhookEvent::replyReceived},
                             true};
// Written out instead of encoded from crmWebhook, so a change in the encoding shows up. Keys are
// alphabetical, while the events keep the order of their list.
const QByteArray crmWebhookBytes =
    R"({"enabled":true,"events":["email_sent","reply_received"],"name":"CRM",)"
    R"("url":"https://crm.acme.test/hook"})";

// Ids with "/", "?" or a space check the path encoding: k/1 arrives as k%2F1 and "w 1" as w%201. A
// flag adds its query only when true, so webhooks(false) sends no archived=0. RestoreWebhook is
// the one POST here that expects no body and no key, whereas TestWebhook sends "{}" with a key.
std::vector<test::RequestRow> integrationRequestRows() {
  using namespace Requests;
  return {
      {"ApiKeys", [] { return apiKeys(); }, "GET", "/api-keys", {}, false},
      {"MakeApiKey",
       [] {
         return makeApiKey({QStringLiteral("CRM sync"), QStringLiteral("member")});
       },
       "POST", "/api-keys", R"({"name":"CRM sync","role":"member"})", true},
      {"RevokeApiKey",
       [] { return revokeApiKey(QStringLiteral("k/1")); },
       "DELETE",
       "/api-keys/k%2F1",
       {},
       false},
      {"Webhooks", [] { return webhooks(false); }, "GET", "/webhooks", {}, false},
      {"WebhooksArchived", [] { return webhooks(true); }, "GET", "/webhooks?archived=1", {}, false},
      {"AddWebhook", [] { return addWebhook(crmWebhook); }, "POST", "/webhooks", crmWebhookBytes,
       true},
      {"UpdateWebhook", [] { return updateWebhook(QStringLiteral("w1"), crmWebhook); }, "PATCH",
       "/webhooks/w1", crmWebhookBytes, true},
      {"TestWebhook", [] { return testWebhook(QStringLiteral("w 1")); }, "POST",
       "/webhooks/w%201/test", "{}", true},
      {"WebhookSecret",
       [] { return webhookSecret(QStringLiteral("w1")); },
       "GET",
       "/webhooks/w1/secret",
       {},
       false},
      {"RestoreWebhook",
       [] { return restoreWebhook(QStringLiteral("w1")); },
       "POST",
       "/webhooks/w1/restore",
       {},
       false},
      {"DeleteWebhook",
       [] { return deleteWebhook(QStringLiteral("w1"), false); },
       "DELETE",
       "/webhooks/w1",
       {},
       false},
      {"DeleteWebhookForGood",
       [] { return deleteWebhook(QStringLiteral("w1"), true); },
       "DELETE",
       "/webhooks/w1?permanent=1",
       {},
       false},
      {"Registrars", [] { return registrars(); }, "GET", "/registrars", {}, false},
      {"RegistrarCatalog",
       [] { return registrarCatalog(); },
       "GET",
       "/registrars/catalog",
       {},
       false},
      {"ConnectRegistrar",
       [] {
         // secretKey is inserted first but arrives second, because the keys are sorted. The spaces
         // around "sk" must reach the service.
         QMap<QString, QString> credentials;
         credentials.insert(QStringLiteral("secretKey"), QStringLiteral(" sk "));
         credentials.insert(QStringLiteral("apiKey"), QStringLiteral("pk"));
         return connectRegistrar(QStringLiteral("porkbun"), credentials);
       },
       "PUT", "/registrars/porkbun", R"({"credentials":{"apiKey":"pk","secretKey":" sk "}})", true},
      {"ConnectRegistrarWithoutFields", [] { return connectRegistrar(QStringLiteral("x?y"), {}); },
       "PUT", "/registrars/x%3Fy", R"({"credentials":{}})", true},
      {"DisconnectRegistrar",
       [] { return disconnectRegistrar(QStringLiteral("route53")); },
       "DELETE",
       "/registrars/route53",
       {},
       false},
  };
}

// Adds nothing to its base; its own name gives these rows a suite of their own.
class IntegrationRequestRow : public test::RequestRowTest {};

TEST_P(IntegrationRequestRow, ArrivesAsItsRowSays) {
  arrivesAsItsRowSays();
}

INSTANTIATE_TEST_SUITE_P(Catalogue, IntegrationRequestRow,
                         ::testing::ValuesIn(integrationRequestRows()), test::rowName);

class IntegrationEndToEnd : public test::EndToEnd {};

TEST_F(IntegrationEndToEnd, DotSegmentsNeverLeaveTheClient) {
  // Dots pass through percent-encoding unchanged, so an id of ".." could turn /webhooks/../test
  // into a path to something else, and an empty one would leave DELETE /api-keys/ without an id.
  for (const QString &id : {QStringLiteral(".."), QStringLiteral("."), QString()}) {
    EXPECT_FALSE(send(Requests::revokeApiKey(id)));
    EXPECT_FALSE(send(Requests::updateWebhook(id, crmWebhook)));
    EXPECT_FALSE(send(Requests::testWebhook(id)));
    EXPECT_FALSE(send(Requests::webhookSecret(id)));
    EXPECT_FALSE(send(Requests::restoreWebhook(id)));
    EXPECT_FALSE(send(Requests::deleteWebhook(id, true)));
    EXPECT_FALSE(send(Requests::connectRegistrar(id, {})));
    EXPECT_FALSE(send(Requests::disconnectRegistrar(id)));
  }
  // Shows that the calls failed in the client and were not merely refused by the server.
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(IntegrationEndToEnd, RegistrarsAnswerABareArray) {
  // Marked once() because this test answers the same route four times, each time with a different
  // body.
  answer("GET", "/registrars", "[]").once();
  const auto none = send(Requests::registrars());
  ASSERT_TRUE(none) << qPrintable(none.error().userMessage());
  EXPECT_TRUE(none->isEmpty());

  answer("GET", "/registrars",
         R"([{"connectedAt":"c","domains":["acme.test"],"label":"Cloudflare · Ann",)"
         R"("provider":"cloudflare"},{"connectedAt":"c","domains":[],"label":"Gandi",)"
         R"("provider":"gandi"}])")
      .once();
  const auto two = send(Requests::registrars());
  ASSERT_TRUE(two) << qPrintable(two.error().userMessage());
  // Stops the test on a wrong size, as at(1) needs two elements.
  ASSERT_EQ(two->size(), 2);
  EXPECT_EQ(two->at(1).provider, QStringLiteral("gandi"));

  // Wrapped in an object, or with one bad item, the answer is not the list.
  answer("GET", "/registrars", R"({"items":[]})").once();
  EXPECT_EQ(send(Requests::registrars()).error().kind(), APIError::Kind::invalidResponse);
  // The item lacks domains, a key that must be there even when its list is empty, and that one
  // item fails the whole answer.
  answer("GET", "/registrars", R"([{"connectedAt":"c","label":"Gandi","provider":"gandi"}])")
      .once();
  EXPECT_EQ(send(Requests::registrars()).error().kind(), APIError::Kind::invalidResponse);
}

TEST_F(IntegrationEndToEnd, ATestDeliveryDecodesEvenWhenEmpty) {
  // The fields of a delivery are optional, so "{}" must give a record equal to a default one
  // instead of an invalidResponse error.
  answer("POST", "/webhooks/w1/test", "{}");
  const auto delivery = send(Requests::testWebhook(QStringLiteral("w1")));
  ASSERT_TRUE(delivery) << qPrintable(delivery.error().userMessage());
  EXPECT_EQ(*delivery, WebhookDelivery{});
}

} // namespace integrationrequeststest
} // namespace vto
