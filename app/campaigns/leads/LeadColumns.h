#pragma once

#include "tables/table/VtoColumn.h"

#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>

namespace vto {

class CompanyLogoSource;
struct CampaignLead;

// The thirteen columns of a campaign's leads table and the words of their cells. The cells read
// what the tab shows them through `State`, which the tab replaces before it sets the rows again.
namespace LeadColumns {

struct State {
  // The ticked leads.
  QSet<QString> selected;
  // The steps of the campaign.
  qint64 steps = 0;
  // Where company logos come from (the leads page's store), while it lives.
  CompanyLogoSource *logos = nullptr;
  QPointer<QObject> logosOwner;
};

// The click target of the tick box, and of the cell pieces that explain themselves.
inline constexpr char pickTarget[] = "pick";

QList<VtoColumn<CampaignLead>> columns(std::shared_ptr<const State> state);

// "k of t" with k the current step clamped to 0…t, or "-" without steps.
QString stepText(const CampaignLead &lead, qint64 steps);
// "Soon" for queued and active leads without a time, their time when they have one, else "-".
QString nextSendText(const CampaignLead &lead);
// "not_sure" reads "Not Sure".
QString interestText(const QString &interest);
// The verification key shown: the lead's, or "unverified".
QString verificationKey(const CampaignLead &lead);
// The dot's tooltip: "Valid: Safe to send".
QString verificationTip(const CampaignLead &lead);

} // namespace LeadColumns

} // namespace vto
