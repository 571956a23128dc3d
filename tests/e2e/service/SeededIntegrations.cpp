/*
 * Keeps the registrars, API keys and webhooks of one seeded workspace in memory. The lists start
 * from fixed samples, and later calls add, edit or remove entries, with false or none as the
 * answer when the id or provider isn't found. New keys, new webhooks and test deliveries draw
 * their numbers from one shared counter. Archived webhooks stay in the same list as live ones:
 * whether the archive time is set decides which listing shows them and whether they can be tested,
 * archived or restored.
 */
#include "e2e/service/SeededIntegrations.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>

namespace vto::e2e {

namespace {

// Ages count back from now, so the samples look equally old whenever they are seeded; 0 gives the
// present moment.
QString seededIntegrationsAgo(int days) {
  return QDateTime::currentDateTimeUtc().addDays(-days).toString(Qt::ISODate);
}

RegistrarCatalog::Provider seededIntegrationsProvider(const QString &id, const QString &name,
                                                      QList<RegistrarCatalog::Field> fields,
                                                      bool needsIp) {
  RegistrarCatalog::Provider provider;
  provider.id = id;
  provider.name = name;
  provider.fields = std::move(fields);
  provider.keysUrl = QStringLiteral("https://") + id + QStringLiteral(".example/api-keys");
  provider.note = QStringLiteral("Make an API key with DNS edit rights in your ") + name +
                  QStringLiteral(" account.");
  provider.needsIp = needsIp;
  return provider;
}

// The address made from the id and the age of 20 days suit the samples; addWebhook() overwrites
// both.
Webhook seededIntegrationsWebhook(const QString &id, const QString &name, QList<QString> events,
                                  bool enabled) {
  Webhook webhook;
  webhook.id = id;
  webhook.name = name;
  webhook.url = QStringLiteral("https://hooks.example/") + id;
  webhook.events = std::move(events);
  webhook.enabled = enabled;
  webhook.createdAt = seededIntegrationsAgo(20);
  return webhook;
}

// Each random byte turns into two hex digits, so 16 bytes give 32 characters.
QString seededIntegrationsSecret(int bytes) {
  // The bytes may start uninitialized because the loop below fills each one before it is read.
  QByteArray raw(bytes, Qt::Uninitialized);
  for (char &c : raw) {
    // The bound is exclusive, so the values run from 0 to 255.
    c = char(QRandomGenerator::system()->bounded(256));
  }
  return QString::fromLatin1(raw.toHex());
}

} // namespace

SeededIntegrations SeededIntegrations::seeded() {
  SeededIntegrations seeded;
  const RegistrarCatalog::Field token{QStringLiteral("token"), QStringLiteral("API token"), true};
  seeded.catalog_.serverIp = QStringLiteral("203.0.113.7");
  seeded.catalog_.providers = {
      seededIntegrationsProvider(QStringLiteral("cloudflare"), QStringLiteral("Cloudflare"),
                                 {token}, false),
      seededIntegrationsProvider(QStringLiteral("namecheap"), QStringLiteral("Namecheap"),
                                 {{QStringLiteral("user"), QStringLiteral("API user"), false},
                                  {QStringLiteral("key"), QStringLiteral("API key"), true}},
                                 true),
      seededIntegrationsProvider(QStringLiteral("porkbun"), QStringLiteral("Porkbun"),
                                 {{QStringLiteral("key"), QStringLiteral("API key"), true}}, false),
      seededIntegrationsProvider(QStringLiteral("route53"), QStringLiteral("Amazon Route 53"),
                                 {{QStringLiteral("access"), QStringLiteral("Access key"), false},
                                  {QStringLiteral("secret"), QStringLiteral("Secret key"), true}},
                                 false)};
  seeded.connected_ << ConnectedRegistrar{QStringLiteral("cloudflare"),
                                          QStringLiteral("ada@north.example \u00B7 3 zones"),
                                          {QStringLiteral("north.example"),
                                           QStringLiteral("north-mail.example"),
                                           QStringLiteral("get-north.example")},
                                          seededIntegrationsAgo(40)};

  ApiKey zapier;
  zapier.id = QStringLiteral("key-1");
  zapier.name = QStringLiteral("Zapier");
  zapier.role = QStringLiteral("member");
  zapier.last4 = QStringLiteral("7f3a");
  zapier.createdBy = ApiKey::Maker{QStringLiteral("u1"), QStringLiteral("Ada Lovelace"),
                                   QStringLiteral("ada@example.com")};
  zapier.createdAt = seededIntegrationsAgo(30);
  zapier.lastUsedAt = seededIntegrationsAgo(1);
  // Starting from a copy keeps the same maker and creation time; only what differs is set below.
  ApiKey claude = zapier;
  claude.id = QStringLiteral("key-2");
  claude.name = QStringLiteral("Claude");
  claude.role = QStringLiteral("admin");
  claude.last4 = QStringLiteral("c0de");
  // Without the reset this key would carry over the last use of the one it was copied from.
  claude.lastUsedAt.reset();
  claude.connectedVia = QStringLiteral("Claude");
  seeded.keys_ << zapier << claude;

  Webhook crm = seededIntegrationsWebhook(
      QStringLiteral("wh-1"), QStringLiteral("CRM sync"),
      {WebhookEvent::replyReceived, WebhookEvent::leadInterestChanged}, true);
  WebhookDelivery delivered;
  delivered.statusCode = 200;
  delivered.createdAt = seededIntegrationsAgo(0);
  crm.lastDelivery = delivered;
  Webhook alerts = seededIntegrationsWebhook(QStringLiteral("wh-2"), QStringLiteral("Slack alerts"),
                                             WebhookEvent::all, false);
  Webhook old = seededIntegrationsWebhook(QStringLiteral("wh-3"), QStringLiteral("Old CRM"),
                                          {WebhookEvent::emailSent}, true);
  // The archive time alone makes this webhook an archived one; it sits in the same list as the
  // live two.
  old.archivedAt = seededIntegrationsAgo(6);
  seeded.webhooks_ << crm << alerts << old;
  // The samples take wh-1 to wh-3, so the first webhook added after seeding can be wh-4.
  seeded.next_ = 4;
  return seeded;
}

// The credentials are only checked, not stored. One value equal to "bad" after trimming is enough
// to refuse, and an empty map passes.
std::optional<ConnectedRegistrar>
SeededIntegrations::connect(const QString &provider, const QMap<QString, QString> &credentials) {
  const auto known =
      std::find_if(catalog_.providers.cbegin(), catalog_.providers.cend(),
                   [&](const RegistrarCatalog::Provider &p) { return p.id == provider; });
  if (known == catalog_.providers.cend() ||
      std::any_of(credentials.cbegin(), credentials.cend(),
                  [](const QString &value) { return value.trimmed() == QLatin1String("bad"); })) {
    return std::nullopt;
  }
  // Dropping the earlier connection keeps one entry per provider. It comes after the checks, so a
  // refused attempt leaves an existing connection as it was.
  disconnect(provider);
  ConnectedRegistrar made{
      provider,
      QStringLiteral("ada@north.example \u00B7 2 zones"),
      {provider + QStringLiteral("-one.example"), provider + QStringLiteral("-two.example")},
      seededIntegrationsAgo(0)};
  connected_ << made;
  return made;
}

bool SeededIntegrations::disconnect(const QString &provider) {
  // removeIf answers how many entries it took out, so a provider that wasn't connected gives
  // false.
  return connected_.removeIf([&](const ConnectedRegistrar &r) { return r.provider == provider; }) >
         0;
}

// The full token goes out only in this answer. The stored key keeps its last four characters, so
// the token can't be read back from the list later.
ApiKeyMade SeededIntegrations::makeKey(const QString &name, const QString &role) {
  const QString token = QStringLiteral("vto_key_") + seededIntegrationsSecret(16);
  ApiKey key;
  // Adding 100 keeps new ids clear of the seeded key-1 and key-2. With the counter at 4 the key
  // becomes key-104, and the counter moves on to 5 for whatever is made next.
  key.id = QStringLiteral("key-") + QString::number(100 + next_++);
  key.name = name;
  key.role = role;
  key.last4 = token.right(4);
  key.createdBy = ApiKey::Maker{QStringLiteral("u1"), QStringLiteral("Ada Lovelace"),
                                QStringLiteral("ada@example.com")};
  key.createdAt = seededIntegrationsAgo(0);
  keys_.prepend(key);
  return ApiKeyMade{token};
}

bool SeededIntegrations::revokeKey(const QString &id) {
  return keys_.removeIf([&](const ApiKey &key) { return key.id == id; }) > 0;
}

// The archived count covers the whole list, whichever half is asked for. Right after seeding, the
// live listing has two items and the archived one has one, and both report a count of 1.
WebhookList SeededIntegrations::webhooks(bool archived) const {
  WebhookList list;
  for (const Webhook &webhook : webhooks_) {
    if (webhook.archivedAt.has_value() == archived) {
      list.items << webhook;
    }
    list.archivedCount += webhook.archivedAt.has_value() ? 1 : 0;
  }
  return list;
}

void SeededIntegrations::addWebhook(const WebhookBody &body) {
  Webhook webhook = seededIntegrationsWebhook(QStringLiteral("wh-") + QString::number(next_++),
                                              body.name, body.events, body.enabled);
  webhook.url = body.url;
  webhook.createdAt = seededIntegrationsAgo(0);
  // Added at the front, so the listing shows the newest webhook first.
  webhooks_.prepend(webhook);
}

// All four editable fields are replaced together, so the body must carry the ones that stay the
// same too. The id, creation time, last delivery and archive state are kept, and an archived
// webhook can be edited as well.
bool SeededIntegrations::updateWebhook(const QString &id, const WebhookBody &body) {
  Webhook *webhook = findWebhook(id);
  if (webhook == nullptr) {
    return false;
  }
  webhook->name = body.name;
  webhook->url = body.url;
  webhook->events = body.events;
  webhook->enabled = body.enabled;
  return true;
}

// Nothing is sent: the delivery is made up here with a fixed status and duration. An archived
// webhook is refused, but a disabled one can still be tested.
std::optional<WebhookDelivery> SeededIntegrations::testWebhook(const QString &id) {
  Webhook *webhook = findWebhook(id);
  if (webhook == nullptr || webhook->archivedAt) {
    return std::nullopt;
  }
  WebhookDelivery delivery;
  delivery.id = QStringLiteral("dl-") + QString::number(next_++);
  delivery.event = QStringLiteral("test");
  delivery.test = true;
  delivery.statusCode = 200;
  delivery.durationMs = 84;
  delivery.createdAt = seededIntegrationsAgo(0);
  // Only the latest delivery is kept, so each test replaces the one before.
  webhook->lastDelivery = delivery;
  return delivery;
}

// The hash has 64 hex digits and the first 32 are used, which makes 38 characters with the prefix.
// Renaming a webhook or changing its address leaves its secret alone, and archived webhooks have
// one too.
std::optional<WebhookSecret> SeededIntegrations::secret(const QString &id) const {
  const auto found = std::find_if(webhooks_.cbegin(), webhooks_.cend(),
                                  [&](const Webhook &webhook) { return webhook.id == id; });
  if (found == webhooks_.cend()) {
    return std::nullopt;
  }
  // A stable stand-in derived from the id: the seeded service keeps no secrets of its own.
  return WebhookSecret{
      QStringLiteral("whsec_") +
      QString::fromLatin1(
          QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha256).toHex().left(32))};
}

// Only an archived webhook can be restored; a live one answers false, like an unknown id.
bool SeededIntegrations::restoreWebhook(const QString &id) {
  Webhook *webhook = findWebhook(id);
  if (webhook == nullptr || !webhook->archivedAt) {
    return false;
  }
  webhook->archivedAt.reset();
  return true;
}

// A permanent deletion drops the webhook whether it is live or archived. The other kind only marks
// it, and marking it twice answers false and keeps the first archive time.
bool SeededIntegrations::deleteWebhook(const QString &id, bool permanent) {
  if (permanent) {
    return webhooks_.removeIf([&](const Webhook &webhook) { return webhook.id == id; }) > 0;
  }
  Webhook *webhook = findWebhook(id);
  if (webhook == nullptr || webhook->archivedAt) {
    return false;
  }
  webhook->archivedAt = seededIntegrationsAgo(0);
  return true;
}

// The pointer leads into the list, so it must not be used after a webhook is added or removed.
Webhook *SeededIntegrations::findWebhook(const QString &id) {
  for (Webhook &webhook : webhooks_) {
    if (webhook.id == id) {
      return &webhook;
    }
  }
  return nullptr;
}

} // namespace vto::e2e
