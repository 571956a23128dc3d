/*
 * Pins what a role may do and how it crosses JSON. A role wraps the string it was given, and the
 * known roles run beside unknown, miscased and empty ones through two gates, atLeast and
 * canAssign, each written as a truth table over the same columns. The rest checks that the known
 * roles are listed highest first and that decoding takes strings alone.
 */
#include "models/workspace/Role.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vto {
namespace roletest {

const Role unknown{QStringLiteral("billing_admin")};
// Matching is case-sensitive, so "Owner" gets no more rights than an unknown word.
const Role capitalOwner{QStringLiteral("Owner")};
const Role empty{QString()};

// Rows are the role held, columns the role the gate asks about, in this order.
const std::vector<Role> columns{Role::owner, Role::admin, Role::member, Role::viewer, unknown};

struct GateRow {
  Role held;
  // One result for each entry of columns, in the same order; a shorter list would be read past its
  // end.
  std::vector<bool> results;
};

std::string name(const Role &role) {
  return '"' + role.rawValue.toStdString() + '"';
}

TEST(Role, AtLeastRanksOwnerAdminMemberViewerAndNeverPassesUnknown) {
  const std::vector<GateRow> rows{
      {Role::owner, {true, true, true, true, false}},
      {Role::admin, {false, true, true, true, false}},
      {Role::member, {false, false, true, true, false}},
      {Role::viewer, {false, false, false, true, false}},
      {unknown, {false, false, false, false, false}},
      {capitalOwner, {false, false, false, false, false}},
      {empty, {false, false, false, false, false}},
  };
  for (const GateRow &row : rows) {
    for (size_t i = 0; i < columns.size(); ++i) {
      EXPECT_EQ(row.held.atLeast(columns[i]), row.results[i])
          << name(row.held) << ".atLeast(" << name(columns[i]) << ")";
    }
  }
}

TEST(Role, UnknownRoleEqualsItselfYetPassesNoGateOfItsOwn) {
  for (const Role &role : {unknown, capitalOwner, empty}) {
    EXPECT_EQ(role, Role(role.rawValue)) << name(role);
    // Equality and rank are separate: an unknown role has no rank and so does not reach even its
    // own level, whereas owner.atLeast(owner) is true.
    EXPECT_FALSE(role.atLeast(Role(role.rawValue))) << name(role);
    EXPECT_FALSE(Role::owner.atLeast(role)) << name(role);
  }
}

TEST(Role, CanAssignGivesOwnersEverythingAndAdminsTheLowerRoles) {
  const std::vector<GateRow> rows{
      {Role::owner, {true, true, true, true, true}},
      {Role::admin, {false, false, true, true, true}},
      {Role::member, {false, false, false, false, false}},
      {Role::viewer, {false, false, false, false, false}},
      {unknown, {false, false, false, false, false}},
      {capitalOwner, {false, false, false, false, false}},
  };
  for (const GateRow &row : rows) {
    for (size_t i = 0; i < columns.size(); ++i) {
      EXPECT_EQ(row.held.canAssign(columns[i]), row.results[i])
          << name(row.held) << ".canAssign(" << name(columns[i]) << ")";
    }
  }
  // Only the exact raw strings of owner and admin are reserved to owners.
  EXPECT_TRUE(Role::admin.canAssign(capitalOwner));
}

TEST(Role, AllListsTheKnownRolesHighestFirst) {
  EXPECT_EQ(Role::all(), (QList<Role>{Role::owner, Role::admin, Role::member, Role::viewer}));
  // A picker offers the roles of all() that the user can assign, in that order.
  QList<Role> offered;
  for (const Role &role : Role::all()) {
    if (Role::admin.canAssign(role)) {
      offered.append(role);
    }
  }
  EXPECT_EQ(offered, (QList<Role>{Role::member, Role::viewer}));
}

TEST(Role, DecodesAnyStringAndNothingElse) {
  const auto known = Role::fromJson(QJsonValue(QStringLiteral("admin")));
  ASSERT_TRUE(known.has_value());
  EXPECT_EQ(*known, Role::admin);
  EXPECT_EQ(known->title(), QStringLiteral("Admin"));

  const auto added = Role::fromJson(QJsonValue(QStringLiteral("billing_admin")));
  ASSERT_TRUE(added.has_value());
  EXPECT_EQ(added->rawValue, QStringLiteral("billing_admin"));
  EXPECT_EQ(added->toJson(), QJsonValue(QStringLiteral("billing_admin")));
  // The title of an unknown role comes from its raw string: the underscore turns into a space and
  // the first letter into a capital.
  EXPECT_EQ(added->title(), QStringLiteral("Billing admin"));

  // Undefined is what QJsonObject gives for a missing key, so a record without a role fails
  // instead of getting a default one.
  for (const QJsonValue &value :
       {QJsonValue(3), QJsonValue(QJsonValue::Null), QJsonValue(true), QJsonValue(QJsonArray{}),
        QJsonValue(QJsonObject{}), QJsonValue(QJsonValue::Undefined)}) {
    EXPECT_FALSE(Role::fromJson(value).has_value()) << int(value.type());
  }
}

} // namespace roletest
} // namespace vto
