#pragma once

#include "models/integrations/ApiKey.h"
#include "models/integrations/ConnectedRegistrar.h"
#include "models/integrations/Webhook.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace vto::e2e {

// The integrations of one seeded workspace: a catalogue of four registrars with Cloudflare
// connected, two API keys, and two live webhooks with one waiting in Archived. Connecting
// accepts any filled-in keys except "bad"; a test delivery answers 200.
class SeededIntegrations {
public:
  static SeededIntegrations seeded();

  const RegistrarCatalog &catalog() const { return catalog_; }
  const QList<ConnectedRegistrar> &connected() const { return connected_; }
  // None when the provider is unknown or a key is "bad".
  std::optional<ConnectedRegistrar> connect(const QString &provider,
                                            const QMap<QString, QString> &credentials);
  bool disconnect(const QString &provider);

  ApiKeyList keys() const { return {keys_}; }
  ApiKeyMade makeKey(const QString &name, const QString &role);
  bool revokeKey(const QString &id);

  WebhookList webhooks(bool archived) const;
  void addWebhook(const WebhookBody &body);
  bool updateWebhook(const QString &id, const WebhookBody &body);
  std::optional<WebhookDelivery> testWebhook(const QString &id);
  std::optional<WebhookSecret> secret(const QString &id) const;
  bool restoreWebhook(const QString &id);
  bool deleteWebhook(const QString &id, bool permanent);

private:
  Webhook *findWebhook(const QString &id);

  RegistrarCatalog catalog_;
  QList<ConnectedRegistrar> connected_;
  QList<ApiKey> keys_;
  QList<Webhook> webhooks_;
  int next_ = 1;
};

} // namespace vto::e2e
