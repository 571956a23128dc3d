#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// The four counters of one step or variant.
struct Stats4 {
  qint64 sent = 0;
  qint64 replied = 0;
  qint64 positive = 0;
  qint64 bounced = 0;

  // All four 0: what screens show for a step or variant without counters.
  static const Stats4 zero;

  VTO_RECORD(Stats4);
};

// One text of a step (an A/B variant). Its identity is `id`.
struct CampaignVariant {
  QString id;
  // One capital letter from A in the editor.
  QString label;
  // Subject and body as written, variables and spin syntax included.
  QString subject;
  QString body;
  qint64 weight = 0;
  bool enabled = false;
  std::optional<Stats4> stats;

  VTO_RECORD(CampaignVariant);
};

// One e-mail of the sequence. Its identity is `id`.
struct CampaignStep {
  QString id;
  qint64 position = 0;
  // The wait after the step before, in minutes (the editor offers whole days of 1440).
  qint64 delayMinutes = 0;
  // Goes out as a reply in the thread of the step before.
  bool sameThread = false;
  QList<CampaignVariant> variants;
  std::optional<Stats4> stats;

  VTO_RECORD(CampaignStep);
};

// One inbox that sends for the campaign, with today's figures. Its identity is `mailboxId`;
// two senders are equal only when every field is.
struct CampaignSender {
  QString mailboxId;
  QString address;
  QString displayName;
  // The mailbox's own status word, as the service sends it.
  QString status;
  bool ready = false;
  // Why it cannot send, when it cannot.
  std::optional<QString> reason;
  qint64 capToday = 0;
  std::optional<qint64> rampToday;
  qint64 sentToday = 0;
  // It sends because it carries one of the campaign's sender tags, not because it was picked.
  bool viaTag = false;
  std::optional<QString> signature;

  const QString &id() const { return mailboxId; }

  VTO_RECORD(CampaignSender);
};

// A campaign's leads: all of them, and one count per lead state in the order of
// LeadStatus::all().
struct LeadCounts {
  qint64 total = 0;
  qint64 queued = 0;
  qint64 active = 0;
  qint64 paused = 0;
  qint64 completed = 0;
  qint64 replied = 0;
  qint64 bounced = 0;
  qint64 unsubscribed = 0;
  qint64 stopped = 0;

  VTO_RECORD(LeadCounts);
};

// A whole campaign's counters.
struct CampaignStats {
  LeadCounts leads;
  qint64 sent = 0;
  qint64 delivered = 0;
  qint64 bounced = 0;
  qint64 replied = 0;
  qint64 positive = 0;
  // Sends booked and not yet made.
  qint64 scheduled = 0;
  qint64 failed = 0;

  VTO_RECORD(CampaignStats);
};

size_t qHash(const Stats4 &stats, size_t seed = 0);
size_t qHash(const CampaignVariant &variant, size_t seed = 0);
size_t qHash(const CampaignStep &step, size_t seed = 0);
size_t qHash(const CampaignSender &sender, size_t seed = 0);
size_t qHash(const LeadCounts &counts, size_t seed = 0);
size_t qHash(const CampaignStats &stats, size_t seed = 0);

} // namespace vto
