/*
 * Builds the requests for API keys, webhooks and registrars by pairing a path with a shared
 * builder for reading, writing or removing. The template argument names the type the answer is
 * read as, with Empty where no content is expected. The header only forward-declares the models,
 * so their full definitions are included here.
 */
#include "models/integrations/RequestsIntegrations.h"

#include "models/integrations/ApiKey.h"
#include "models/integrations/ConnectedRegistrar.h"
#include "models/integrations/Webhook.h"

namespace vto::Requests {

APIRequest<ApiKeyList> apiKeys() {
  return read<ApiKeyList>(path("/api-keys"));
}

APIRequest<ApiKeyMade> makeApiKey(const ApiKeyBody &body) {
  // Only this answer carries the token; the list from apiKeys() has just the last four characters.
  return write<ApiKeyMade>(HTTPMethod::post, path("/api-keys"), body);
}

APIRequest<Empty> revokeApiKey(const QString &id) {
  return remove(path("/api-keys/", id));
}

APIRequest<WebhookList> webhooks(bool archived) {
  return archivableList<WebhookList>(path("/webhooks"), archived);
}

APIRequest<Empty> addWebhook(const WebhookBody &body) {
  return write<Empty>(HTTPMethod::post, path("/webhooks"), body);
}

APIRequest<Empty> updateWebhook(const QString &id, const WebhookBody &body) {
  // The body has no notion of an unchanged field: a caller that fills in only the name also sends
  // an empty url, no events and `enabled` false, which pauses the webhook.
  return write<Empty>(HTTPMethod::patch, path("/webhooks/", id), body);
}

APIRequest<WebhookDelivery> testWebhook(const QString &id) {
  // Goes through write() with an empty object, unlike restoreWebhook(), which posts no body.
  return write<WebhookDelivery>(HTTPMethod::post, path("/webhooks/", id, "/test"), EmptyBody{});
}

APIRequest<WebhookSecret> webhookSecret(const QString &id) {
  return read<WebhookSecret>(path("/webhooks/", id, "/secret"));
}

APIRequest<Empty> restoreWebhook(const QString &id) {
  return bodilessPost<Empty>(path("/webhooks/", id, "/restore"));
}

APIRequest<Empty> deleteWebhook(const QString &id, bool permanent) {
  // With `permanent` false the webhook can still come back through restoreWebhook().
  return remove(path("/webhooks/", id), permanent);
}

APIRequest<QList<ConnectedRegistrar>> registrars() {
  return read<QList<ConnectedRegistrar>>(path("/registrars"));
}

APIRequest<RegistrarCatalog> registrarCatalog() {
  return read<RegistrarCatalog>(path("/registrars/catalog"));
}

APIRequest<ConnectedRegistrar> connectRegistrar(const QString &provider,
                                                const QMap<QString, QString> &credentials) {
  // The wrapper puts the map under "credentials"; the provider travels in the path alone.
  return write<ConnectedRegistrar>(HTTPMethod::put, path("/registrars/", provider),
                                   RegistrarKeys{credentials});
}

APIRequest<Empty> disconnectRegistrar(const QString &provider) {
  return remove(path("/registrars/", provider));
}

} // namespace vto::Requests
