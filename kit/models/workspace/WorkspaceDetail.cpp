/*
 * Ties the workspace record and its partial update to the keys they carry on the wire, and builds
 * a record from given values. Each entry pairs a key with a pointer to member, so a member can be
 * renamed in C++ without changing the key.
 */
#include "models/workspace/WorkspaceDetail.h"

#include "api/RecordFields.h"

namespace vto {

// In the initialiser list the names in parentheses are the parameters, not the members, so each
// string is moved out of its own copy.
WorkspaceDetail::WorkspaceDetail(QString id, QString slug, QString name,
                                 std::optional<QString> logoUrl, QString timeZone,
                                 std::optional<QString> plan, Role role,
                                 std::optional<qint64> opportunityValue,
                                 std::optional<qint64> version)
    : id(std::move(id)), slug(std::move(slug)), name(std::move(name)), logoUrl(std::move(logoUrl)),
      timeZone(std::move(timeZone)), plan(std::move(plan)), role(std::move(role)),
      opportunityValue(opportunityValue), version(version) {}

VTO_RECORD_FIELDS(WorkspaceDetail, field("id", &WorkspaceDetail::id),
                  field("publicId", &WorkspaceDetail::publicId),
                  field("slug", &WorkspaceDetail::slug), field("name", &WorkspaceDetail::name),
                  field("logoUrl", &WorkspaceDetail::logoUrl),
                  field("timeZone", &WorkspaceDetail::timeZone),
                  field("plan", &WorkspaceDetail::plan), field("role", &WorkspaceDetail::role),
                  field("opportunityValue", &WorkspaceDetail::opportunityValue),
                  field("version", &WorkspaceDetail::version),
                  field("canDelete", &WorkspaceDetail::canDelete),
                  field("unsubscribesToBlocklist", &WorkspaceDetail::unsubscribesToBlocklist));

// Slug, role, plan and version have no entry, so a patch cannot carry them.
VTO_BODY_FIELDS(WorkspacePatch, field("name", &WorkspacePatch::name),
                field("timeZone", &WorkspacePatch::timeZone),
                field("opportunityValue", &WorkspacePatch::opportunityValue),
                field("unsubscribesToBlocklist", &WorkspacePatch::unsubscribesToBlocklist));

} // namespace vto
