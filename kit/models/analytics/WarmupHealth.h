#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// The warm-up health report: each mailbox's warm-up figures of today and the last seven days,
// whether it is ready for campaigns, its health word, and the counts by health. Every figure
// is the service's; nothing is derived or checked here.
struct WarmupHealth {
  struct Account {
    QString id;
    QString address;
    QString displayName;
    QString provider;
    QString role;
    QString status;
    qint64 dailyCap = 0;
    qint64 rampDay = 0;
    std::optional<qint64> plannedToday;
    qint64 sentToday = 0;
    qint64 sent7d = 0;
    qint64 received7d = 0;
    qint64 failed7d = 0;
    qint64 placed7d = 0;
    qint64 inbox7d = 0;
    qint64 spam7d = 0;
    qint64 rescued7d = 0;
    std::optional<qint64> inboxPct7d;
    bool ready = false;
    std::optional<QString> readyReason;
    QString health;

    VTO_RECORD(Account);
  };

  struct Summary {
    qint64 healthy = 0;
    qint64 watch = 0;
    qint64 atRisk = 0;
    qint64 off = 0;
    qint64 ready = 0;

    VTO_RECORD(Summary);
  };

  QList<Account> items;
  Summary summary;
  std::optional<bool> sample;

  VTO_RECORD(WarmupHealth);
};

size_t qHash(const WarmupHealth::Account &account, size_t seed = 0);
size_t qHash(const WarmupHealth::Summary &summary, size_t seed = 0);
size_t qHash(const WarmupHealth &health, size_t seed = 0);

} // namespace vto
