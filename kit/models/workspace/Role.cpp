#include "models/workspace/Role.h"

#include <QStringView>

#include <optional>

namespace vto {
namespace {

// Screens ask for ranks on every rebuild, so the lookup is a constant table compared in
// place: exact raw strings, letter case included, and nothing allocated.
struct Rank {
  QStringView rawValue;
  int rank;
};

constexpr Rank ranks[] = {
    {u"owner", 3},
    {u"admin", 2},
    {u"member", 1},
    {u"viewer", 0},
};

std::optional<int> rankOf(const Role &role) {
  for (const Rank &row : ranks) {
    if (role.rawValue == row.rawValue) {
      return row.rank;
    }
  }
  return std::nullopt;
}

} // namespace

bool Role::atLeast(const Role &other) const {
  // Unknown counts lowest when held and highest when required: it never passes a gate,
  // and a gate that requires it is never passed.
  return rankOf(*this).value_or(-1) >= rankOf(other).value_or(99);
}

bool Role::canAssign(const Role &role) const {
  if (role.rawValue == owner.rawValue || role.rawValue == admin.rawValue) {
    return rawValue == owner.rawValue;
  }
  return atLeast(admin);
}

const QList<Role> &Role::all() {
  static const QList<Role> roles{owner, admin, member, viewer};
  return roles;
}

} // namespace vto
