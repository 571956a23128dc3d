#pragma once

#include "api/Requests.h"

#include <QList>
#include <QMap>
#include <QString>

namespace vto {

struct ApiKeyBody;
struct ApiKeyList;
struct ApiKeyMade;
struct ConnectedRegistrar;
struct RegistrarCatalog;
struct WebhookBody;
struct WebhookDelivery;
struct WebhookList;
struct WebhookSecret;

// The workspace's integrations: API keys, webhooks and domain registrars. Every id is one
// path segment; "", "." and ".." send nothing.
namespace Requests {

// GET "/api-keys".
APIRequest<ApiKeyList> apiKeys();
// POST "/api-keys" with the body; the answer holds the whole new key.
APIRequest<ApiKeyMade> makeApiKey(const ApiKeyBody &body);
// DELETE "/api-keys/{id}": the key stops working at once.
APIRequest<Empty> revokeApiKey(const QString &id);

// GET "/webhooks", "archived" = "1" only for the archived ones.
APIRequest<WebhookList> webhooks(bool archived);
// POST "/webhooks" with the body.
APIRequest<Empty> addWebhook(const WebhookBody &body);
// PATCH "/webhooks/{id}" with the whole body.
APIRequest<Empty> updateWebhook(const QString &id, const WebhookBody &body);
// POST "/webhooks/{id}/test" with "{}" and a key.
APIRequest<WebhookDelivery> testWebhook(const QString &id);
// GET "/webhooks/{id}/secret".
APIRequest<WebhookSecret> webhookSecret(const QString &id);
// POST "/webhooks/{id}/restore" without body or key.
APIRequest<Empty> restoreWebhook(const QString &id);
// DELETE "/webhooks/{id}": to Archived, or for good with "permanent" = "1".
APIRequest<Empty> deleteWebhook(const QString &id, bool permanent);

// GET "/registrars": a bare JSON array.
APIRequest<QList<ConnectedRegistrar>> registrars();
// GET "/registrars/catalog".
APIRequest<RegistrarCatalog> registrarCatalog();
// PUT "/registrars/{provider}" with {"credentials": {...}}: connects the registrar, or
// replaces the keys of one already connected.
APIRequest<ConnectedRegistrar> connectRegistrar(const QString &provider,
                                                const QMap<QString, QString> &credentials);
// DELETE "/registrars/{provider}": the service deletes the saved keys.
APIRequest<Empty> disconnectRegistrar(const QString &provider);

} // namespace Requests
} // namespace vto
