#pragma once

#include "models/mailboxes/Mailbox.h"
#include "models/mailboxes/MailboxPage.h"

#include <QList>
#include <QString>

#include <optional>

namespace vto::e2e {

// The sending mailboxes of one seeded workspace, live and archived, and the changes the
// service's mailbox actions make to them. North has one of every state (a warm-up-only pool
// mailbox among them) and one paused mailbox whose resume the service refuses, as it does for
// a sign-in that stopped working; other workspaces have the two mailboxes their campaigns
// send from.
class SeededMailboxes {
public:
  static SeededMailboxes of(const QString &slug);

  struct Change {
    enum class Outcome { done, missing, refused, conflict };
    Outcome outcome = Outcome::done;
    Mailbox mailbox;
  };

  MailboxPage page(bool archived) const;
  std::optional<Mailbox> find(const QString &id) const;
  Change pause(const QString &id);
  Change resume(const QString &id);
  // Into the archive, or gone for good. False when the id names no mailbox.
  bool remove(const QString &id, bool permanent);
  Change restore(const QString &id);

  // The last `days` days of sending, the same numbers on every run; none for an unknown id.
  std::optional<MailboxHistory> history(const QString &id, qint64 days) const;
  // The account settings of `patch` ("trackingDomain" null clears it); a conflict when
  // `version` is given and the mailbox has moved on.
  Change update(const QString &id, const QJsonObject &patch, std::optional<qint64> version);

  // A new mailbox from a create body ("address", "displayName", "connection"), first in the
  // list and checking its connection; the password in the body is not kept.
  Mailbox create(const QJsonObject &body);

private:
  Mailbox *live(const QString &id);

  QList<Mailbox> live_;
  QList<Mailbox> archived_;
};

} // namespace vto::e2e
