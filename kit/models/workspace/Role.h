#pragma once

#include "api/StringEnum.h"

#include <QList>

namespace vto {

// A person's role in one workspace. Every editing control asks atLeast() before it
// enables itself. A role the service adds later still decodes, compares and encodes back
// unchanged, but it passes no gate and no gate can require it.
struct Role : StringEnum<Role> {
  using StringEnum::StringEnum;

  static const Role owner, admin, member, viewer;

  // Whether this role, the one the user holds, ranks at or above `other`, the one a gate
  // requires.
  bool atLeast(const Role &other) const;
  // Whether a user holding this role may give `role` to a member or an invitation: an owner
  // any role, an admin member, viewer and roles the client does not know, nobody else any.
  bool canAssign(const Role &role) const;
  // owner, admin, member, viewer: the order in which role pickers list them.
  static const QList<Role> &all();
};

inline const Role Role::owner{QStringLiteral("owner")};
inline const Role Role::admin{QStringLiteral("admin")};
inline const Role Role::member{QStringLiteral("member")};
inline const Role Role::viewer{QStringLiteral("viewer")};

} // namespace vto
