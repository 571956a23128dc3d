#pragma once

#include "campaigns/CampaignTab.h"

#include <QString>

#include <memory>

class QWidget;

namespace vto {

class AppModel;
class CampaignStore;
struct Campaign;

// The tab's label and icon key in an open campaign's tab bar.
QString campaignTabLabel(CampaignTab tab);
QString campaignTabIcon(CampaignTab tab);

// The body of one tab of an open campaign, built from its store and the campaign as held now.
// Each tab view loads what it needs itself.
QWidget *makeCampaignTab(CampaignTab tab, const std::shared_ptr<CampaignStore> &store,
                         const Campaign &campaign, AppModel *model, QWidget *parent);

} // namespace vto
