#include "session/User.h"

#include "api/JSONReader.h"

#include "api/RecordHash.h"

namespace vto {

QString User::displayName() const {
  return name.isEmpty() ? email : name;
}

std::expected<User, DecodeError> User::fromJson(const QJsonValue &value) {
  JSONReader reader(value);
  User user;
  user.id = reader.required<QString>("id");
  user.email = reader.required<QString>("email");
  user.name = reader.required<QString>("name");
  user.avatarUrl = reader.optional<QString>("avatarUrl");
  user.isPlatformAdmin = reader.optional<bool>("isPlatformAdmin");
  return reader.finish(std::move(user));
}

QJsonObject User::toJson() const {
  return JSONWriter()
      .set("id", id)
      .set("email", email)
      .set("name", name)
      .set("avatarUrl", avatarUrl)
      .set("isPlatformAdmin", isPlatformAdmin)
      .object();
}

std::expected<WorkspaceSummary, DecodeError> WorkspaceSummary::fromJson(const QJsonValue &value) {
  JSONReader reader(value);
  WorkspaceSummary workspace;
  workspace.id = reader.required<QString>("id");
  workspace.slug = reader.required<QString>("slug");
  workspace.name = reader.required<QString>("name");
  workspace.role = reader.required<Role>("role");
  workspace.logoUrl = reader.optional<QString>("logoUrl");
  workspace.plan = reader.optional<QString>("plan");
  return reader.finish(std::move(workspace));
}

QJsonObject WorkspaceSummary::toJson() const {
  return JSONWriter()
      .set("id", id)
      .set("slug", slug)
      .set("name", name)
      .set("role", role)
      .set("logoUrl", logoUrl)
      .set("plan", plan)
      .object();
}

size_t qHash(const User &user, size_t seed) {
  return recordHash::fields(seed, user.id, user.email, user.name, user.avatarUrl,
                            user.isPlatformAdmin);
}

size_t qHash(const WorkspaceSummary &workspace, size_t seed) {
  return recordHash::fields(seed, workspace.id, workspace.slug, workspace.name, workspace.role,
                            workspace.logoUrl, workspace.plan);
}

} // namespace vto
