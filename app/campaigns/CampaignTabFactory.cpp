/*
 * Turns a tab into its label, its icon key and its body widget. The label and icon come from
 * switches that give an empty string for a value outside the enum; the body is picked by a chain
 * of tests that ends in a placeholder made from those two lookups. Nothing is cached, so a call
 * makes a new widget, owned by the parent if one is given and otherwise by the caller.
 */
#include "campaigns/CampaignTabFactory.h"

#include "campaigns/leads/LeadsTab.h"
#include "campaigns/sequence/SequenceTab.h"
#include "campaigns/sequence/SubsequencesTab.h"
#include "campaigns/settings/CampaignSettingsTab.h"
#include "campaigns/stats/StatsTab.h"

#include "design/controls/VtoEmptyState.h"
#include "design/foundation/Icons.h"
#include "models/campaigns/Campaign.h"

namespace vto {

QString campaignTabLabel(CampaignTab tab) {
  switch (tab) {
  case CampaignTab::sequence:
    return QStringLiteral("Sequence");
  case CampaignTab::leads:
    return QStringLiteral("Leads");
  case CampaignTab::settings:
    return QStringLiteral("Settings");
  case CampaignTab::subsequences:
    return QStringLiteral("Subsequences");
  case CampaignTab::stats:
    return QStringLiteral("Stats");
  }
  return {};
}

QString campaignTabIcon(CampaignTab tab) {
  switch (tab) {
  case CampaignTab::sequence:
    return QString(Icons::accounts); // the envelope
  case CampaignTab::leads:
    return QString(Icons::leads);
  case CampaignTab::settings:
    return QString(Icons::settings2);
  case CampaignTab::subsequences:
    return QString(Icons::gitBranch);
  case CampaignTab::stats:
    return QString(Icons::chart);
  }
  return {};
}

QWidget *makeCampaignTab(CampaignTab tab, const std::shared_ptr<CampaignStore> &store,
                         const Campaign &campaign, AppModel *model, QWidget *parent) {
  if (tab == CampaignTab::sequence) {
    // The one view built without the campaign: it gets the store, the model and the parent.
    return new SequenceTab(store, model, parent);
  }
  if (tab == CampaignTab::leads) {
    return new LeadsTab(store, campaign, model, parent);
  }
  if (tab == CampaignTab::settings) {
    return new CampaignSettingsTab(store, campaign, model, parent);
  }
  if (tab == CampaignTab::subsequences) {
    return new SubsequencesTab(store, campaign, model, parent);
  }
  if (tab == CampaignTab::stats) {
    return new StatsTab(store, campaign, model, parent);
  }
  // Every tab shows its name over the campaign's until its own view is built here.
  auto *placeholder = new VtoEmptyState(campaignTabIcon(tab), campaignTabLabel(tab), campaign.name,
                                        nullptr, parent);
  // Named by the raw value and not the label, in the form "tab-stats", so rewording a label leaves
  // the name alone.
  placeholder->setObjectName(QStringLiteral("tab-") + CampaignTabs::rawValue(tab));
  return placeholder;
}

} // namespace vto
