#pragma once

#include "api/Record.h"

#include "models/workspace/Role.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <expected>
#include <optional>

class QJsonObject;
class QJsonValue;

namespace vto {

struct DecodeError;

// One pending invitation. Its identity is `id`, which is also what revoking it
// takes.
struct Invite {
  QString id;
  QString email;
  // The role the invitee receives on joining.
  Role role;
  // Who sent it, as the service names that person.
  std::optional<QString> invitedBy;
  QString expiresAt;
  std::optional<QString> createdAt;

  VTO_RECORD(Invite);
};

// The pending invitations, in the service's order.
struct InvitePage {
  QList<Invite> items;

  VTO_RECORD(InvitePage);
};

// The body that invites somebody; both keys are always written.
struct InviteBody {
  QString email;
  Role role;

  QJsonObject toJson() const;
};

size_t qHash(const Invite &invite, size_t seed = 0);
size_t qHash(const InvitePage &page, size_t seed = 0);

} // namespace vto
