/*
 * Turns the lead request bodies into JSON. The four sources of AddLeadsBody each have their own
 * field table, and toJson() picks the table by the alternative the variant holds, then adds the
 * word that names the case. The simpler bodies below need only their table.
 */
#include "models/campaigns/AddLeadsBody.h"

#include "api/RecordFields.h"

namespace vto {

using Keys = AddLeadsBody::Keys;

// None of the four source tables lists Keys::source, because toJson() adds it for all of them.
VTO_BODY_FIELDS(AddLeadsBody::List, field(Keys::listId, &Self::listId),
                field(Keys::dedupe, &Self::dedupe));

VTO_BODY_FIELDS(AddLeadsBody::Csv, field(Keys::csv, &Self::csv),
                field(Keys::fileName, &Self::fileName), field(Keys::dedupe, &Self::dedupe));

VTO_BODY_FIELDS(AddLeadsBody::Manual, field(Keys::email, &Self::email),
                field(Keys::data, &Self::data), field(Keys::dedupe, &Self::dedupe));

// The one source without a dedupe rule; it carries the allowOtherCampaigns flag instead.
VTO_BODY_FIELDS(AddLeadsBody::Leads, field(Keys::leadIds, &Self::leadIds),
                field(Keys::allowOtherCampaigns, &Self::allowOtherCampaigns));

namespace {

// The overload is chosen at compile time from the alternative's type, so a new alternative in the
// variant needs its own caseName() or toJson() will not compile.
const char *caseName(const AddLeadsBody::List &) {
  return "list";
}
const char *caseName(const AddLeadsBody::Csv &) {
  return "csv";
}
const char *caseName(const AddLeadsBody::Manual &) {
  return "manual";
}
const char *caseName(const AddLeadsBody::Leads &) {
  return "leads";
}

} // namespace

// The named type inside the braces selects the variant's alternative, so the order of the
// alternatives does not matter here.
AddLeadsBody AddLeadsBody::list(QString listId, QString dedupe) {
  return {List{std::move(listId), std::move(dedupe)}};
}

AddLeadsBody AddLeadsBody::csv(QString csv, std::optional<QString> fileName, QString dedupe) {
  return {Csv{std::move(csv), std::move(fileName), std::move(dedupe)}};
}

AddLeadsBody AddLeadsBody::manual(QString email, QMap<QString, QString> data, QString dedupe) {
  return {Manual{std::move(email), std::move(data), std::move(dedupe)}};
}

AddLeadsBody AddLeadsBody::leads(QList<QString> leadIds, bool allowOtherCampaigns) {
  return {Leads{std::move(leadIds), allowOtherCampaigns}};
}

QJsonObject AddLeadsBody::toJson() const {
  return std::visit(
      [](const auto &from) {
        // The case's own fields come first and the tag is inserted into the same object, which
        // keeps the result flat: list("L1", "campaign") gives listId "L1", dedupe "campaign" and
        // source "list".
        QJsonObject object = from.toJson();
        object.insert(QLatin1String(Keys::source), QLatin1String(caseName(from)));
        return object;
      },
      source);
}

VTO_BODY_FIELDS(BulkLeadsBody, field("action", &Self::action), field("leadIds", &Self::leadIds));

VTO_BODY_FIELDS(MoveLeadsBody, field("leadIds", &Self::leadIds),
                field("toCampaignId", &Self::toCampaignId));

VTO_BODY_FIELDS(LeadIdsBody, field("leadIds", &Self::leadIds));

VTO_BODY_FIELDS(LeadPatchBody, field("data", &Self::data));

} // namespace vto
