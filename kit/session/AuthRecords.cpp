#include "session/AuthRecords.h"

#include "api/JSONReader.h"
#include "api/RecordHash.h"

namespace vto {

std::expected<AuthMethods, DecodeError> AuthMethods::fromJson(const QJsonValue &value) {
  JSONReader reader(value);
  AuthMethods methods;
  methods.google = reader.required<bool>("google");
  methods.email = reader.optional<bool>("email");
  methods.dev = reader.required<bool>("dev");
  methods.password = reader.optional<bool>("password");
  return reader.finish(std::move(methods));
}

QJsonObject AuthMethods::toJson() const {
  return JSONWriter()
      .set("google", google)
      .set("email", email)
      .set("dev", dev)
      .set("password", password)
      .object();
}

std::expected<EmailCheck, DecodeError> EmailCheck::fromJson(const QJsonValue &value) {
  JSONReader reader(value);
  EmailCheck check;
  check.account = reader.required<bool>("account");
  check.password = reader.required<bool>("password");
  check.signUp = reader.required<bool>("signUp");
  return reader.finish(std::move(check));
}

QJsonObject EmailCheck::toJson() const {
  return JSONWriter()
      .set("account", account)
      .set("password", password)
      .set("signUp", signUp)
      .object();
}

std::expected<EmailStarted, DecodeError> EmailStarted::fromJson(const QJsonValue &value) {
  JSONReader reader(value);
  EmailStarted started;
  started.purpose = reader.optional<QString>("purpose");
  started.retryIn = reader.optional<qint64>("retryIn");
  return reader.finish(std::move(started));
}

QJsonObject EmailStarted::toJson() const {
  return JSONWriter().set("purpose", purpose).set("retryIn", retryIn).object();
}

std::expected<NativeSession, DecodeError> NativeSession::fromJson(const QJsonValue &value) {
  JSONReader reader(value);
  NativeSession session;
  session.token = reader.required<QString>("token");
  session.expiresAt = reader.required<QString>("expiresAt");
  session.user = reader.required<User>("user");
  session.workspaces = reader.required<QList<WorkspaceSummary>>("workspaces");
  session.lastWorkspace = reader.optional<QString>("lastWorkspace");
  return reader.finish(std::move(session));
}

QJsonObject NativeSession::toJson() const {
  return JSONWriter()
      .set("token", token)
      .set("expiresAt", expiresAt)
      .set("user", user)
      .set("workspaces", workspaces)
      .set("lastWorkspace", lastWorkspace)
      .object();
}

std::expected<MeResponse, DecodeError> MeResponse::fromJson(const QJsonValue &value) {
  JSONReader reader(value);
  MeResponse me;
  me.user = reader.optional<User>("user");
  me.workspaces = reader.required<QList<WorkspaceSummary>>("workspaces");
  me.lastWorkspace = reader.optional<QString>("lastWorkspace");
  return reader.finish(std::move(me));
}

QJsonObject MeResponse::toJson() const {
  return JSONWriter()
      .set("user", user)
      .set("workspaces", workspaces)
      .set("lastWorkspace", lastWorkspace)
      .object();
}

std::expected<UnreadCounts::Workspace, DecodeError>
UnreadCounts::Workspace::fromJson(const QJsonValue &value) {
  JSONReader reader(value);
  Workspace workspace;
  workspace.slug = reader.required<QString>("slug");
  workspace.name = reader.required<QString>("name");
  workspace.unread = reader.required<qint64>("unread");
  workspace.others = reader.required<qint64>("others");
  workspace.latestAt = reader.optional<QString>("latestAt");
  return reader.finish(std::move(workspace));
}

QJsonObject UnreadCounts::Workspace::toJson() const {
  return JSONWriter()
      .set("slug", slug)
      .set("name", name)
      .set("unread", unread)
      .set("others", others)
      .set("latestAt", latestAt)
      .object();
}

std::expected<UnreadCounts, DecodeError> UnreadCounts::fromJson(const QJsonValue &value) {
  JSONReader reader(value);
  UnreadCounts counts;
  counts.total = reader.required<qint64>("total");
  counts.workspaces = reader.required<QList<Workspace>>("workspaces");
  return reader.finish(std::move(counts));
}

QJsonObject UnreadCounts::toJson() const {
  return JSONWriter().set("total", total).set("workspaces", workspaces).object();
}

size_t qHash(const UnreadCounts::Workspace &workspace, size_t seed) {
  return recordHash::fields(seed, workspace.slug, workspace.name, workspace.unread,
                            workspace.others, workspace.latestAt);
}

} // namespace vto
