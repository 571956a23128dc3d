#include "session/User.h"

#include "api/JsonReader.h"

#include <QHashFunctions>

namespace vto {

namespace {
size_t hashOptional(const std::optional<QString> &value, size_t seed) {
  return value ? qHash(*value, seed) : ::qHash(-1, seed);
}
} // namespace

QString User::displayName() const {
  return name.isEmpty() ? email : name;
}

std::expected<User, DecodeError> User::fromJson(const QJsonValue &value) {
  JsonReader reader(value);
  User user;
  user.id = reader.required<QString>("id");
  user.email = reader.required<QString>("email");
  user.name = reader.required<QString>("name");
  user.avatarUrl = reader.optional<QString>("avatarUrl");
  user.isPlatformAdmin = reader.optional<bool>("isPlatformAdmin");
  if (auto error = reader.error()) {
    return std::unexpected(*error);
  }
  return user;
}

QJsonObject User::toJson() const {
  return JsonWriter()
      .set("id", id)
      .set("email", email)
      .set("name", name)
      .set("avatarUrl", avatarUrl)
      .set("isPlatformAdmin", isPlatformAdmin)
      .object();
}

std::expected<WorkspaceSummary, DecodeError> WorkspaceSummary::fromJson(const QJsonValue &value) {
  JsonReader reader(value);
  WorkspaceSummary workspace;
  workspace.id = reader.required<QString>("id");
  workspace.slug = reader.required<QString>("slug");
  workspace.name = reader.required<QString>("name");
  workspace.role = reader.required<Role>("role");
  workspace.logoUrl = reader.optional<QString>("logoUrl");
  workspace.plan = reader.optional<QString>("plan");
  if (auto error = reader.error()) {
    return std::unexpected(*error);
  }
  return workspace;
}

QJsonObject WorkspaceSummary::toJson() const {
  return JsonWriter()
      .set("id", id)
      .set("slug", slug)
      .set("name", name)
      .set("role", role)
      .set("logoUrl", logoUrl)
      .set("plan", plan)
      .object();
}

size_t qHash(const User &user, size_t seed) {
  seed = qHashMulti(seed, user.id, user.email, user.name);
  seed = hashOptional(user.avatarUrl, seed);
  return ::qHash(user.isPlatformAdmin ? int(*user.isPlatformAdmin) : -1, seed);
}

size_t qHash(const WorkspaceSummary &workspace, size_t seed) {
  seed = qHashMulti(seed, workspace.id, workspace.slug, workspace.name, workspace.role);
  seed = hashOptional(workspace.logoUrl, seed);
  return hashOptional(workspace.plan, seed);
}

} // namespace vto
