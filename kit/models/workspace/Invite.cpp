/*
 * Gives the wire keys for pending invitations, their list and the body that invites somebody. That
 * body has just email and role; an Invite's other fields come from the answer.
 */
#include "models/workspace/Invite.h"

#include "api/RecordFields.h"

namespace vto {

VTO_RECORD_FIELDS(Invite, field("id", &Invite::id), field("email", &Invite::email),
                  field("role", &Invite::role), field("invitedBy", &Invite::invitedBy),
                  field("expiresAt", &Invite::expiresAt), field("createdAt", &Invite::createdAt));

VTO_RECORD_FIELDS(InvitePage, field("items", &InvitePage::items));

VTO_BODY_FIELDS(InviteBody, field("email", &InviteBody::email), field("role", &InviteBody::role));

} // namespace vto
