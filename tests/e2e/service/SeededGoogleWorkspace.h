#pragma once

#include "models/mailboxes/MailboxConnectionIn.h"

#include <QList>
#include <QSet>
#include <QString>

namespace vto::e2e {

class SeededMailboxes;

// The Google Workspace domain-wide delegation of one seeded workspace, scripted as a new user
// meets it: the first three directory requests find the Authorize step missing (Find inboxes,
// then two polls), later ones list the admin's domain, two of its inboxes already connected.
// The first connect of the domain's intern fails; a retry connects it. A personal Gmail
// address is refused.
class SeededGoogleWorkspace {
public:
  GoogleWorkspaceStatus status() const;
  GoogleDirectory directory(const QString &admin);
  // Connects the addresses in order; those connected join `mailboxes`.
  GoogleConnectOutcome connect(const QList<QString> &addresses, SeededMailboxes &mailboxes);

private:
  int directoryCalls_ = 0;
  QSet<QString> connected_;
  QSet<QString> failedOnce_;
};

} // namespace vto::e2e
