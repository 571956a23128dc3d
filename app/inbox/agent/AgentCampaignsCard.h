#pragma once

#include "models/agent/SetterSettings.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace vto {

class AgentCampaignColumn;
class AgentSettingsStore;
class VtoSelect;
struct VtoMenuItem;

// The General tab's campaigns card: the "New campaigns" select (sent at once, for every role:
// the service decides) over the Active and Inactive columns of the session's campaign list,
// archived campaigns left out. A click on a campaign moves it to the other column at once and
// sends the change; the store puts it back when the service refuses.
class AgentCampaignsCard final : public QWidget {
  Q_OBJECT

public:
  static constexpr int selectWidth = 220;

  AgentCampaignsCard(AgentSettingsStore *store, std::function<bool()> locked,
                     QWidget *parent = nullptr);

  // "Inactive by default" for the default mode "off", else "Active by default".
  static QString defaultLabel(const SetterSettings *record);
  QList<VtoMenuItem> newCampaignsItems() const;

  // Everything shown, from the store as it is now.
  void refresh();

  VtoSelect *newCampaignsSelect() const { return select_; }
  AgentCampaignColumn *activeColumn() const { return active_; }
  AgentCampaignColumn *inactiveColumn() const { return inactive_; }

private:
  void move(const QString &campaignId, bool toActive);

  QPointer<AgentSettingsStore> store_;
  std::function<bool()> locked_;
  VtoSelect *select_ = nullptr;
  AgentCampaignColumn *active_ = nullptr;
  AgentCampaignColumn *inactive_ = nullptr;
  // The campaign the user just moved, which fades in where it lands.
  QString arrived_;
};

} // namespace vto
