#include "models/workspace/WorkspaceDetail.h"

#include "api/JSONReader.h"
#include "api/RecordHash.h"

namespace vto {

WorkspaceDetail::WorkspaceDetail(QString id, QString slug, QString name,
                                 std::optional<QString> logoUrl, QString timeZone,
                                 std::optional<QString> plan, Role role,
                                 std::optional<qint64> opportunityValue,
                                 std::optional<qint64> version)
    : id(std::move(id)), slug(std::move(slug)), name(std::move(name)), logoUrl(std::move(logoUrl)),
      timeZone(std::move(timeZone)), plan(std::move(plan)), role(std::move(role)),
      opportunityValue(opportunityValue), version(version) {}

std::expected<WorkspaceDetail, DecodeError> WorkspaceDetail::fromJson(const QJsonValue &value) {
  JSONReader r(value);
  WorkspaceDetail detail;
  detail.id = r.required<QString>("id");
  detail.publicId = r.optional<QString>("publicId");
  detail.slug = r.required<QString>("slug");
  detail.name = r.required<QString>("name");
  detail.logoUrl = r.optional<QString>("logoUrl");
  detail.timeZone = r.required<QString>("timeZone");
  detail.plan = r.optional<QString>("plan");
  detail.role = r.required<Role>("role");
  detail.opportunityValue = r.optional<qint64>("opportunityValue");
  detail.version = r.optional<qint64>("version");
  detail.canDelete = r.optional<bool>("canDelete");
  detail.unsubscribesToBlocklist = r.optional<bool>("unsubscribesToBlocklist");
  return r.finish(std::move(detail));
}

QJsonObject WorkspaceDetail::toJson() const {
  return JSONWriter()
      .set("id", id)
      .set("publicId", publicId)
      .set("slug", slug)
      .set("name", name)
      .set("logoUrl", logoUrl)
      .set("timeZone", timeZone)
      .set("plan", plan)
      .set("role", role)
      .set("opportunityValue", opportunityValue)
      .set("version", version)
      .set("canDelete", canDelete)
      .set("unsubscribesToBlocklist", unsubscribesToBlocklist)
      .object();
}

size_t qHash(const WorkspaceDetail &d, size_t seed) {
  return recordHash::fields(seed, d.id, d.publicId, d.slug, d.name, d.logoUrl, d.timeZone, d.plan,
                            d.role, d.opportunityValue, d.version, d.canDelete,
                            d.unsubscribesToBlocklist);
}

QJsonObject WorkspacePatch::toJson() const {
  return JSONWriter()
      .set("name", name)
      .set("timeZone", timeZone)
      .set("opportunityValue", opportunityValue)
      .set("unsubscribesToBlocklist", unsubscribesToBlocklist)
      .object();
}

} // namespace vto
