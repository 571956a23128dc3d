#include "models/workspace/Member.h"

#include "api/JSONReader.h"
#include "api/RecordHash.h"

namespace vto {

std::expected<Member, DecodeError> Member::fromJson(const QJsonValue &value) {
  JSONReader r(value);
  Member member;
  member.userId = r.required<QString>("userId");
  member.email = r.required<QString>("email");
  member.name = r.optional<QString>("name");
  member.avatarUrl = r.optional<QString>("avatarUrl");
  member.role = r.required<Role>("role");
  member.joinedAt = r.optional<QString>("joinedAt");
  member.lastSignInAt = r.optional<QString>("lastSignInAt");
  return r.finish(std::move(member));
}

QJsonObject Member::toJson() const {
  return JSONWriter()
      .set("userId", userId)
      .set("email", email)
      .set("name", name)
      .set("avatarUrl", avatarUrl)
      .set("role", role)
      .set("joinedAt", joinedAt)
      .set("lastSignInAt", lastSignInAt)
      .object();
}

size_t qHash(const Member &m, size_t seed) {
  return recordHash::fields(seed, m.userId, m.email, m.name, m.avatarUrl, m.role, m.joinedAt,
                            m.lastSignInAt);
}

std::expected<MemberPage, DecodeError> MemberPage::fromJson(const QJsonValue &value) {
  JSONReader r(value);
  MemberPage page;
  page.items = r.required<QList<Member>>("items");
  page.nextCursor = r.optional<QString>("nextCursor");
  return r.finish(std::move(page));
}

QJsonObject MemberPage::toJson() const {
  return JSONWriter().set("items", items).set("nextCursor", nextCursor).object();
}

size_t qHash(const MemberPage &page, size_t seed) {
  return recordHash::fields(seed, page.items, page.nextCursor);
}

} // namespace vto
