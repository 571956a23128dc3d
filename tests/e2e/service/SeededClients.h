#pragma once

#include "models/settings/ClientInvite.h"

#include <QString>

namespace vto::e2e {

// The client invitations of one seeded workspace: one that joined, one pending and one that
// expired. A new invitation is pending; only a pending one can be cancelled.
class SeededClients {
public:
  static SeededClients seeded();

  const ClientInviteList &list() const { return list_; }
  void invite(const ClientInviteBody &body);
  // False when there is no such pending invitation.
  bool cancel(const QString &id);

private:
  ClientInviteList list_;
  int nextId_ = 1;
};

} // namespace vto::e2e
