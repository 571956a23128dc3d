#pragma once

#include "api/JSONValue.h"
#include "api/Record.h"
#include "models/campaigns/CampaignStatus.h"

#include <QList>
#include <QMap>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One lead as a member of one campaign. Its identity is `id`; times stay the service's text.
struct CampaignLead {
  QString id;
  QString email;
  // The address check's word; absent reads as unverified.
  std::optional<QString> verification;
  // The address's e-mail provider.
  std::optional<QString> esp;
  std::optional<QString> website;
  std::optional<QString> firstName;
  std::optional<QString> lastName;
  std::optional<QString> company;
  std::optional<QString> title;
  // The lead's other columns by name, any JSON value (a null member stays and is written back).
  std::optional<QMap<QString, JSONValue>> data;
  LeadStatus status;
  std::optional<QString> stopReason;
  std::optional<QString> sentiment;
  std::optional<qint64> currentStep;
  std::optional<QString> nextSendAt;
  // The mailbox that writes to the lead, once one is picked.
  std::optional<QString> senderAddress;
  std::optional<QString> source;
  std::optional<QString> enrolledAt;
  std::optional<QString> firstSentAt;
  std::optional<QString> lastSentAt;
  std::optional<QString> repliedAt;
  // The lead's conversation in the unified inbox.
  std::optional<QString> inboxThreadId;
  std::optional<QString> interest;
  // Set on removed (archived) leads.
  std::optional<QString> removedAt;

  // First and last name joined by one space, leaving out an absent or empty one (spaces are
  // kept as they are); "" when neither has text. Never the e-mail: screens choose their own
  // fallback.
  QString name() const;

  VTO_RECORD(CampaignLead);
};

// One page of a campaign's leads.
struct LeadPage {
  QList<CampaignLead> items;
  // Absent on the last page.
  std::optional<QString> nextCursor;
  // Leads by state under the raw LeadStatus value, and "total"; every key the service sends is
  // kept. A state without an entry has no count, which is not zero.
  std::optional<QMap<QString, qint64>> counts;
  std::optional<qint64> archivedCount;

  VTO_RECORD(LeadPage);
};

// One event in a lead's history. `kind` is an open word ("sent", "auto_reply", ...).
struct LeadActivity {
  QString kind;
  QString at;
  std::optional<qint64> step;
  std::optional<QString> variant;
  std::optional<QString> subject;
  std::optional<QString> detail;
  // The sending account concerned.
  std::optional<QString> account;
  std::optional<QString> messageId;

  VTO_RECORD(LeadActivity);
};

// One lead with where it stands in the sequence and its history.
struct LeadDetail {
  // The next planned send.
  struct Next {
    qint64 step = 0;
    std::optional<QString> at;

    VTO_RECORD(Next);
  };

  CampaignLead lead;
  // Steps in the sequence.
  std::optional<qint64> steps;
  std::optional<Next> next;
  QList<LeadActivity> activity;

  VTO_RECORD(LeadDetail);
};

size_t qHash(const CampaignLead &lead, size_t seed = 0);
size_t qHash(const LeadPage &page, size_t seed = 0);
size_t qHash(const LeadActivity &activity, size_t seed = 0);
size_t qHash(const LeadDetail::Next &next, size_t seed = 0);
size_t qHash(const LeadDetail &detail, size_t seed = 0);

} // namespace vto
