/*
 * Stacks the integration cards in one column and works out once, when it is built, whether the
 * user may edit; the cards load and act on their own.
 */
#include "settings/connections/IntegrationsTab.h"

#include "settings/connections/ApiKeysCard.h"
#include "settings/connections/RegistrarsCard.h"
#include "settings/connections/WebhooksCard.h"

#include "core/AppModel.h"
#include "core/WorkspaceSession.h"

#include <QVBoxLayout>

namespace vto {

IntegrationsTab::IntegrationsTab(WorkspaceSession *session, AppModel *model, QWidget *parent)
    : QWidget(parent) {
  // The null test comes first, so without a session the role is not read and the tab is built
  // read-only.
  const bool canEdit = session != nullptr && session->workspace().role.atLeast(Role::admin);
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(spacing);
  registrars_ = new RegistrarsCard(session, canEdit, model);
  column->addWidget(registrars_);
  apiKeys_ = new ApiKeysCard(session, canEdit, model);
  column->addWidget(apiKeys_);
  if (canEdit) {
    webhooks_ = new WebhooksCard(session, model);
    column->addWidget(webhooks_);
  }
  // The cards keep their own heights at the top of whatever room the tab is given.
  column->addStretch(1);
}

IntegrationsTab::~IntegrationsTab() = default;

} // namespace vto
