#pragma once

#include "api/Requests.h"
#include "models/workspace/Role.h"

#include <QString>

namespace vto {

struct Created;
struct InvitePage;
struct MemberPage;

// The workspace's members and its pending invitations.
namespace Requests {

// GET "/members" with "limit" = "200"; no cursor is ever sent.
APIRequest<MemberPage> members();
// PATCH "/members/{userId}" with {"role": the role's raw string}.
APIRequest<Empty> updateMemberRole(const QString &userId, const Role &role);
// DELETE "/members/{userId}": no body, no key.
APIRequest<Empty> removeMember(const QString &userId);

// GET "/invites".
APIRequest<InvitePage> invites();
// POST "/invites" with an InviteBody.
APIRequest<Created> invite(const QString &email, const Role &role);
// DELETE "/invites/{inviteId}": no body, no key.
APIRequest<Empty> revokeInvite(const QString &inviteId);

} // namespace Requests
} // namespace vto
