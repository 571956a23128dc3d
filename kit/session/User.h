#pragma once

#include "api/Record.h"

#include "api/DecodeError.h"
#include "models/workspace/Role.h"

#include <QJsonObject>
#include <QString>

#include <expected>
#include <optional>

namespace vto {

// The signed-in person.
struct User {
  QString id;
  QString email;
  QString name; // may be empty
  std::optional<QString> avatarUrl;
  std::optional<bool> isPlatformAdmin; // where read, absent counts as false

  // The name when it has any character at all (blanks count), else the e-mail address.
  QString displayName() const;

  VTO_RECORD(User);
};

// A workspace the user belongs to, as listed at sign-in and by the current-user call.
struct WorkspaceSummary {
  QString id;
  QString slug; // addresses the workspace in request paths and keys its session
  QString name;
  Role role;
  std::optional<QString> logoUrl;
  std::optional<QString> plan;

  VTO_RECORD(WorkspaceSummary);
};

size_t qHash(const User &user, size_t seed = 0);
size_t qHash(const WorkspaceSummary &workspace, size_t seed = 0);

} // namespace vto
