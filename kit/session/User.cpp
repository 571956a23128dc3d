/*
 * Chooses the text shown for a user and ties the members of User and WorkspaceSummary to their
 * field names. StoredSession nests both records, so a renamed field would no longer match sessions
 * already stored.
 */
#include "session/User.h"

#include "api/RecordFields.h"

namespace vto {

QString User::displayName() const {
  return name.isEmpty() ? email : name;
}

VTO_RECORD_FIELDS(User, field("id", &User::id), field("email", &User::email),
                  field("name", &User::name), field("avatarUrl", &User::avatarUrl),
                  field("isPlatformAdmin", &User::isPlatformAdmin));

VTO_RECORD_FIELDS(WorkspaceSummary, field("id", &WorkspaceSummary::id),
                  field("slug", &WorkspaceSummary::slug), field("name", &WorkspaceSummary::name),
                  field("role", &WorkspaceSummary::role),
                  field("logoUrl", &WorkspaceSummary::logoUrl),
                  field("plan", &WorkspaceSummary::plan));

} // namespace vto
