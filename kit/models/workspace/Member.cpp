/*
 * Gives the wire keys for members and their page. The page reads nextCursor, though members() asks
 * for a single page and sends no cursor.
 */
#include "models/workspace/Member.h"

#include "api/RecordFields.h"

namespace vto {

VTO_RECORD_FIELDS(Member, field("userId", &Member::userId), field("email", &Member::email),
                  field("name", &Member::name), field("avatarUrl", &Member::avatarUrl),
                  field("role", &Member::role), field("joinedAt", &Member::joinedAt),
                  field("lastSignInAt", &Member::lastSignInAt));

VTO_RECORD_FIELDS(MemberPage, field("items", &MemberPage::items),
                  field("nextCursor", &MemberPage::nextCursor));

} // namespace vto
