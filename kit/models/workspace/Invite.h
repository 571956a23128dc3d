#pragma once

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

  static std::expected<Invite, DecodeError> fromJson(const QJsonValue &value);
  QJsonObject toJson() const;

  friend bool operator==(const Invite &, const Invite &) = default;
};

// The pending invitations, in the service's order.
struct InvitePage {
  QList<Invite> items;

  static std::expected<InvitePage, DecodeError> fromJson(const QJsonValue &value);
  QJsonObject toJson() const;

  friend bool operator==(const InvitePage &, const InvitePage &) = default;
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
