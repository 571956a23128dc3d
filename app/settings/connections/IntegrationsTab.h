#pragma once

#include <QPointer>
#include <QWidget>

namespace vto {

class ApiKeysCard;
class AppModel;
class RegistrarsCard;
class WebhooksCard;
class WorkspaceSession;

// The Integrations tab: the domain registrars, the API keys and, for owners and admins, the
// webhooks, one card over the other. The role is the tab's only gate: below admin the first
// two cards are read-only and the webhooks card is not there.
class IntegrationsTab final : public QWidget {
  Q_OBJECT

public:
  static constexpr int spacing = 20;

  IntegrationsTab(WorkspaceSession *session, AppModel *model, QWidget *parent = nullptr);
  ~IntegrationsTab() override;

  RegistrarsCard *registrars() const { return registrars_; }
  ApiKeysCard *apiKeys() const { return apiKeys_; }
  // None below admin.
  WebhooksCard *webhooks() const { return webhooks_; }

private:
  RegistrarsCard *registrars_ = nullptr;
  ApiKeysCard *apiKeys_ = nullptr;
  WebhooksCard *webhooks_ = nullptr;
};

} // namespace vto
