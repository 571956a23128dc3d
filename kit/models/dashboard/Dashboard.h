#pragma once

#include "api/Record.h"

#include <QString>

#include <cstddef>
#include <expected>
#include <optional>

class QJsonObject;
class QJsonValue;

namespace vto {

struct DecodeError;

// The figures of one day. A part that is present must carry every required
// key of its own, or the whole answer fails.
struct Dashboard {
  // Messages sent that day.
  struct Sends {
    qint64 warmup = 0;
    qint64 campaigns = 0;

    // The sum, held at the largest (or smallest) 64-bit integer rather than overflowing.
    qint64 total() const;

    VTO_RECORD(Sends);
  };

  // The workspace's sending accounts, counted by state.
  struct InboxHealth {
    qint64 total = 0;
    qint64 active = 0;
    qint64 paused = 0;
    qint64 failed = 0;
    qint64 verifying = 0;
    std::optional<qint64> ready;

    VTO_RECORD(InboxHealth);
  };

  // The workspace's leads and lead lists.
  struct Leads {
    qint64 total = 0;
    qint64 lists = 0;

    VTO_RECORD(Leads);
  };

  QString day;
  // The time zone in which the day is counted.
  QString timeZone;
  std::optional<Sends> sends;
  std::optional<qint64> replies;
  std::optional<InboxHealth> inbox;
  std::optional<Leads> leads;

  VTO_RECORD(Dashboard);
};

size_t qHash(const Dashboard::Sends &sends, size_t seed = 0);
size_t qHash(const Dashboard::InboxHealth &inbox, size_t seed = 0);
size_t qHash(const Dashboard::Leads &leads, size_t seed = 0);
size_t qHash(const Dashboard &dashboard, size_t seed = 0);

} // namespace vto
