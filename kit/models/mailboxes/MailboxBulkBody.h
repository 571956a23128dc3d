#pragma once

#include "api/Record.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One action on many mailboxes: "pause", "resume", "verify", "delete", "set_limit" (with
// `sendLimit`), "set_sending_gap" (with `sendingGapMinutes`; 0 leaves it to each campaign),
// "add_tags", "remove_tags", "add_to_bison" (each with `tags`) or "set_tracking_domain".
// `ids` is always written, an empty list included; the optional values only when present.
// `trackingDomain` is written for "set_tracking_domain" alone, and then always: null removes
// the tracking domain. For every other action it is never written, whatever it holds.
struct MailboxBulkBody {
  QString action;
  QList<QString> ids;
  std::optional<qint64> sendLimit;
  std::optional<qint64> sendingGapMinutes;
  std::optional<QList<QString>> tags;
  std::optional<QString> trackingDomain;

  VTO_BODY(MailboxBulkBody);
};

// The outcome of a bulk action.
struct MailboxBulkResult {
  // A mailbox the action failed on, with the service's reason, shown as it is.
  struct Failed {
    QString id;
    QString message;

    VTO_RECORD(Failed);
  };

  // Mailboxes the action was applied to.
  qint64 ok = 0;
  QList<Failed> failed;
  // An extra count the service may add (read after "set_tracking_domain").
  std::optional<qint64> verified;

  VTO_RECORD(MailboxBulkResult);
};

size_t qHash(const MailboxBulkResult::Failed &failed, size_t seed = 0);
size_t qHash(const MailboxBulkResult &result, size_t seed = 0);

} // namespace vto
