#pragma once

#include "models/campaigns/Campaign.h"
#include "models/campaigns/CampaignLead.h"
#include "models/campaigns/CampaignList.h"
#include "models/workspace/Role.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>

#include <optional>

namespace vto::e2e {

// One workspace of the seeded service: its campaigns, live and archived, with their sequences
// and leads, and the changes the service's campaign actions make to them. Every change bumps
// the campaign's version; a change that names another version than the one held is refused.
// Times are written relative to the moment the workspace is made.
class SeededWorkspace {
public:
  // "north": a busy workspace of every campaign state, two of them archived.
  static SeededWorkspace north();
  // "south": a small one, for switching workspaces.
  static SeededWorkspace south();

  QString slug;
  QString name;
  Role role;

  // The outcome of a change: the changed campaign, none when the id names no campaign, or a
  // conflict when the version given is not the one held.
  struct Change {
    enum class Outcome { done, missing, conflict };
    Outcome outcome = Outcome::done;
    Campaign campaign;
  };

  CampaignList list(bool archived) const;
  // A live or archived campaign.
  std::optional<Campaign> campaign(const QString &id) const;
  LeadPage leads(const QString &id) const;
  std::optional<CampaignLead> lead(const QString &id, const QString &leadId) const;
  QList<Campaign> subsequences(const QString &id) const;
  QStringList tags() const;

  Campaign create(const QString &name);
  // The keys of a campaign patch that the service applies: "name", "tags", "dailyCapPerInbox",
  // "gapSeconds", "stopOnReply".
  Change patch(const QString &id, const QJsonObject &patch, std::optional<qint64> version);
  // The sequence from the steps of a steps body.
  Change putSteps(const QString &id, const QJsonObject &body, std::optional<qint64> version);
  Change pause(const QString &id);
  Change launch(const QString &id);
  // A copy as a draft, without its leads.
  Change duplicate(const QString &id);
  // Into the archive, or gone for good. False when the id names no campaign.
  bool remove(const QString &id, bool permanent);
  // Back from the archive; a campaign that was running comes back paused.
  Change restore(const QString &id);
  Campaign addSubsequence(const QString &id, const QJsonObject &body);

private:
  struct Stored {
    Campaign campaign;
    QList<CampaignLead> leads;
    std::optional<QString> archivedAt;
  };

  Stored *find(const QString &id);
  const Stored *find(const QString &id) const;
  // A change of a live campaign; `version`, when given, must be the one held.
  Change change(const QString &id, std::optional<qint64> version,
                const std::function<void(Campaign &)> &apply);
  QString nextId();
  static CampaignSummary summaryOf(const Stored &stored);

  QList<Stored> campaigns_;
  qint64 nextNumber_ = 1;
};

} // namespace vto::e2e
