#pragma once

#include "api/Record.h"
#include "models/campaigns/CampaignSchedule.h"
#include "models/campaigns/CampaignStatus.h"
#include "models/campaigns/CampaignStep.h"
#include "models/campaigns/CampaignTrigger.h"
#include "models/campaigns/Qc.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One campaign as the service returns it from a read and from every call that changes it.
// Only `id`, `name` and `status` are always there. A subsequence is a campaign too, with a
// `parent` and a `trigger`. Its identity is `id`; times stay the service's text.
struct Campaign {
  // The service's last planning pass.
  struct Plan {
    QString at;
    qint64 planned = 0;
    std::optional<QString> note;

    VTO_RECORD(Plan);
  };

  // The campaign a subsequence belongs to.
  struct Parent {
    QString id;
    std::optional<qint64> number;
    QString name;

    VTO_RECORD(Parent);
  };

  QString id;
  // Its short number in the workspace.
  std::optional<qint64> number;
  QString name;
  CampaignStatus status;
  std::optional<CampaignSchedule> schedule;
  std::optional<qint64> dailyCapPerInbox;
  std::optional<qint64> gapSeconds;
  std::optional<bool> stopOnReply;
  std::optional<CampaignOptions> settings;
  std::optional<QList<QString>> tags;
  std::optional<QList<CampaignSender>> senders;
  std::optional<QList<CampaignStep>> steps;
  std::optional<CampaignStats> stats;
  // The last pre-launch check.
  std::optional<Qc> qc;
  std::optional<Plan> lastPlan;
  std::optional<QString> launchedAt;
  std::optional<QString> pausedAt;
  std::optional<QString> completedAt;
  std::optional<QString> createdAt;
  // Sent back as If-Match by updates.
  std::optional<qint64> version;
  std::optional<Parent> parent;
  std::optional<CampaignTrigger> trigger;

  // The senders, or none when the service sent no list.
  QList<CampaignSender> senderList() const;
  // The steps in the service's order, or none when it sent no list.
  QList<CampaignStep> stepList() const;
  // What names the campaign in links: its number in decimal, else its id.
  QString link() const;
  bool isSubsequence() const { return parent.has_value(); }
  // The leads the campaign will still reach: queued plus active, 0 without stats. The sum
  // saturates: counters from the service never overflow.
  qint64 waitingLeads() const;

  VTO_RECORD(Campaign);
};

size_t qHash(const Campaign::Plan &plan, size_t seed = 0);
size_t qHash(const Campaign::Parent &parent, size_t seed = 0);
size_t qHash(const Campaign &campaign, size_t seed = 0);

} // namespace vto
