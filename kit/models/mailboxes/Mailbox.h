#pragma once

#include "api/Record.h"
#include "api/StringEnum.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// Where a mailbox is in its life. A status the service adds later still decodes, is written
// back unchanged and equals none of the constants. `new` is spelled `new_` here.
struct MailboxStatus : StringEnum<MailboxStatus> {
  using StringEnum::StringEnum;

  static const MailboxStatus new_, verifying, active, paused, failed, disabled;
};

inline const MailboxStatus MailboxStatus::new_{QStringLiteral("new")};
inline const MailboxStatus MailboxStatus::verifying{QStringLiteral("verifying")};
inline const MailboxStatus MailboxStatus::active{QStringLiteral("active")};
inline const MailboxStatus MailboxStatus::paused{QStringLiteral("paused")};
inline const MailboxStatus MailboxStatus::failed{QStringLiteral("failed")};
inline const MailboxStatus MailboxStatus::disabled{QStringLiteral("disabled")};

// One sending e-mail account of the workspace (an "account" on screen). Its identity is
// `id`; times stay the service's text. Every field can be changed on a copy: stores patch
// rows locally while an action runs.
struct Mailbox {
  // How the account signs in.
  struct Connection {
    // "google_oauth", "google_dwd", "ms_oauth", "ms_graph_app", "smtp_imap", or another.
    QString kind;
    // The service's own word for the connection's state.
    QString status;
    std::optional<QString> lastError;
    std::optional<QString> lastVerifiedAt;
    // The outgoing host of an SMTP/IMAP connection.
    std::optional<QString> host;

    VTO_RECORD(Connection);
  };

  // Warm-up counters of today and of the last 7 days.
  struct Warmup {
    std::optional<qint64> rampDay;
    qint64 sentToday = 0;
    std::optional<qint64> plannedToday;
    qint64 receivedToday = 0;
    qint64 replies7d = 0;
    qint64 placed7d = 0;
    // Percent of the placement checks that landed in the inbox, 0 to 100.
    std::optional<double> inboxPct7d;
    qint64 spam7d = 0;

    VTO_RECORD(Warmup);
  };

  // The linear ramp of the daily volume.
  struct Ramp {
    qint64 startPerDay = 0;
    qint64 stepPerDay = 0;
    std::optional<qint64> level;
    std::optional<qint64> next;

    VTO_RECORD(Ramp);
  };

  // Whether campaigns may use the account today.
  struct SendReady {
    bool ready = false;
    QString mode;
    std::optional<QString> reason;
    qint64 warmDays = 0;
    qint64 minWarmDays = 0;

    VTO_RECORD(SendReady);
  };

  struct CampaignToday {
    qint64 sentToday = 0;

    VTO_RECORD(CampaignToday);
  };

  // Today's place on a ramp-up roadmap.
  struct RampupToday {
    // "scheduled", "paused", "live"; anything else means ramping.
    QString state;
    std::optional<qint64> dayIndex;
    std::optional<QString> stageKey;
    std::optional<QString> stageName;
    std::optional<qint64> stageDay;
    std::optional<qint64> stageDays;
    std::optional<qint64> warmupToday;
    qint64 campaignCapToday = 0;

    VTO_RECORD(RampupToday);
  };

  QString id;
  std::optional<qint64> number;
  QString address;
  // The sender name; may be empty.
  QString displayName;
  // "google", "microsoft", "smtp_imap", or another.
  QString provider;
  // "pool" marks an account that only warms up the others.
  QString role;
  MailboxStatus status;
  std::optional<QString> pausedReason;
  qint64 dailyCap = 0;
  std::optional<Connection> connection;
  Warmup warmup;
  std::optional<Ramp> ramp;
  std::optional<SendReady> sendReady;
  // Takes the place of `dailyCap` as the daily limit when present.
  std::optional<qint64> sendLimit;
  std::optional<qint64> sendingGapMinutes;
  std::optional<QString> signature;
  std::optional<QString> signatureHtml;
  std::optional<QList<QString>> tags;
  std::optional<QString> trackingDomain;
  std::optional<QString> trackingDomainVerifiedAt;
  std::optional<CampaignToday> campaign;
  // "healthy", "warning", "error", or another.
  std::optional<QString> health;
  std::optional<RampupToday> rampup;
  // Sent back as If-Match by the update and ready-mode requests.
  std::optional<qint64> version;
  QString createdAt;
  std::optional<QString> archivedAt;

  // Which actions a screen offers; each reads `status` alone. Pause: anything but paused
  // and disabled. Resume: paused only. Verify (test the connection): active or failed.
  bool canPause() const;
  bool canResume() const;
  bool canVerify() const;

  VTO_RECORD(Mailbox);
};

size_t qHash(const Mailbox::Connection &connection, size_t seed = 0);
size_t qHash(const Mailbox::Warmup &warmup, size_t seed = 0);
size_t qHash(const Mailbox::Ramp &ramp, size_t seed = 0);
size_t qHash(const Mailbox::SendReady &ready, size_t seed = 0);
size_t qHash(const Mailbox::CampaignToday &today, size_t seed = 0);
size_t qHash(const Mailbox::RampupToday &today, size_t seed = 0);
size_t qHash(const Mailbox &mailbox, size_t seed = 0);

} // namespace vto
