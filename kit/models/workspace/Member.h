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

// One person in the workspace. Its identity is `userId`.
struct Member {
  QString userId;
  QString email;
  std::optional<QString> name;
  std::optional<QString> avatarUrl;
  Role role;
  std::optional<QString> joinedAt;
  std::optional<QString> lastSignInAt;

  VTO_RECORD(Member);
};

// The members of the workspace, in the service's order.
struct MemberPage {
  QList<Member> items;
  std::optional<QString> nextCursor;

  VTO_RECORD(MemberPage);
};

size_t qHash(const Member &member, size_t seed = 0);
size_t qHash(const MemberPage &page, size_t seed = 0);

} // namespace vto
