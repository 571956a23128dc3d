/*
 * Builds the requests that list, change and remove members, and those that list, send and revoke
 * invitations. Members are addressed by user id, invitations by their own id.
 */
#include "models/workspace/RequestsMembers.h"

#include "models/workspace/Created.h"
#include "models/workspace/Invite.h"
#include "models/workspace/Member.h"

#include <QJsonObject>

namespace vto::Requests {

APIRequest<MemberPage> members() {
  QueryItems query;
  addNumber(query, QStringLiteral("limit"), 200);
  return read<MemberPage>(path("/members"), std::move(query));
}

APIRequest<Empty> updateMemberRole(const QString &userId, const Role &role) {
  // The body has a single key, so the object is built in place without a body type.
  const QJsonObject body{{QStringLiteral("role"), role.rawValue}};
  return write<Empty>(HTTPMethod::patch, path("/members/", userId), body);
}

APIRequest<Empty> removeMember(const QString &userId) {
  return remove(path("/members/", userId));
}

APIRequest<InvitePage> invites() {
  return read<InvitePage>(path("/invites"));
}

APIRequest<Created> invite(const QString &email, const Role &role) {
  // The id in the answer names the new invitation and is what revokeInvite() takes.
  return write<Created>(HTTPMethod::post, path("/invites"), InviteBody{email, role});
}

APIRequest<Empty> revokeInvite(const QString &inviteId) {
  return remove(path("/invites/", inviteId));
}

} // namespace vto::Requests
