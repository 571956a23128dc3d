#include "models/workspace/Invite.h"

#include "api/JSONReader.h"
#include "api/RecordHash.h"

namespace vto {

std::expected<Invite, DecodeError> Invite::fromJson(const QJsonValue &value) {
  JSONReader r(value);
  Invite invite;
  invite.id = r.required<QString>("id");
  invite.email = r.required<QString>("email");
  invite.role = r.required<Role>("role");
  invite.invitedBy = r.optional<QString>("invitedBy");
  invite.expiresAt = r.required<QString>("expiresAt");
  invite.createdAt = r.optional<QString>("createdAt");
  return r.finish(std::move(invite));
}

QJsonObject Invite::toJson() const {
  return JSONWriter()
      .set("id", id)
      .set("email", email)
      .set("role", role)
      .set("invitedBy", invitedBy)
      .set("expiresAt", expiresAt)
      .set("createdAt", createdAt)
      .object();
}

size_t qHash(const Invite &i, size_t seed) {
  return recordHash::fields(seed, i.id, i.email, i.role, i.invitedBy, i.expiresAt, i.createdAt);
}

std::expected<InvitePage, DecodeError> InvitePage::fromJson(const QJsonValue &value) {
  JSONReader r(value);
  InvitePage page;
  page.items = r.required<QList<Invite>>("items");
  return r.finish(std::move(page));
}

QJsonObject InvitePage::toJson() const {
  return JSONWriter().set("items", items).object();
}

size_t qHash(const InvitePage &page, size_t seed) {
  return recordHash::fields(seed, page.items);
}

QJsonObject InviteBody::toJson() const {
  return JSONWriter().set("email", email).set("role", role).object();
}

} // namespace vto
