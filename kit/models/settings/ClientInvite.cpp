/*
 * Names the wire keys for client invitations: the records read back, and the one body that both
 * sending and testing an invitation take. ClientInviteList nests ClientInvite in its items.
 */
#include "models/settings/ClientInvite.h"

#include "api/RecordFields.h"

namespace vto {

VTO_RECORD_FIELDS(ClientInvite, field("id", &Self::id), field("email", &Self::email),
                  field("name", &Self::name), field("status", &Self::status),
                  field("createdAt", &Self::createdAt), field("acceptedAt", &Self::acceptedAt));

VTO_RECORD_FIELDS(ClientInviteList, field("items", &Self::items));

VTO_BODY_FIELDS(ClientInviteBody, field("email", &Self::email), field("name", &Self::name));

VTO_RECORD_FIELDS(ClientInviteTest, field("sentTo", &Self::sentTo));

} // namespace vto
