/*
 * Builds the bodies that create lead lists, fill them or ask for a workspace's own lead ids, and
 * folds the answers into one total. Picked ids are cut into slices with one body each, while a
 * search travels as a single body. ListCreated::result gives the answer of a creating request the
 * shape ListAddResult::add takes, so both kinds of answer can enter the same total.
 */
#include "models/leads/LeadList.h"

#include "api/RecordFields.h"
#include "api/Saturating.h"

namespace vto {

namespace {

// The ids in slices of at most ListAddBody::idsAtOnce, in order.
QList<QList<QString>> slices(const QList<QString> &ids) {
  QList<QList<QString>> out;
  // 120,000 ids give slices of 50,000, 50,000 and 20,000, since mid() stops at the end of the
  // list.
  for (qsizetype at = 0; at < ids.size(); at += ListAddBody::idsAtOnce)
    out.append(ids.mid(at, ListAddBody::idsAtOnce));
  return out;
}

} // namespace

VTO_RECORD_FIELDS(LeadList, field("id", &Self::id), field("number", &Self::number),
                  field("name", &Self::name), field("description", &Self::description),
                  field("leadCount", &Self::leadCount), field("createdBy", &Self::createdBy),
                  field("createdAt", &Self::createdAt), field("updatedAt", &Self::updatedAt),
                  field("archivedAt", &Self::archivedAt));

VTO_RECORD_FIELDS(LeadListPage, field("items", &Self::items));

void ListAddResult::add(const ListAddResult &other) {
  added = saturatingAdd(added, other.added);
  already = saturatingAdd(already, other.already);
  skipped = saturatingAdd(skipped, other.skipped);
  queued = saturatingAdd(queued, other.queued);
  // An answer without a count must not erase one already held. The last reported count wins, so
  // answers have to be folded in the order they came.
  if (other.leadCount)
    leadCount = other.leadCount;
}

VTO_RECORD_FIELDS(ListAddResult, field("added", &Self::added), field("already", &Self::already),
                  field("skipped", &Self::skipped), field("queued", &Self::queued),
                  field("leadCount", &Self::leadCount));

ListAddResult ListCreated::result() const {
  // The values are matched by position: reordering the members of ListAddResult would swap counts
  // without a type error.
  return {added, already, skipped, queued, list.leadCount};
}

VTO_RECORD_FIELDS(ListCreated, field("list", &Self::list), field("added", &Self::added),
                  field("already", &Self::already), field("skipped", &Self::skipped),
                  field("queued", &Self::queued));

VTO_RECORD_FIELDS(ListRemoved, field("removed", &Self::removed),
                  field("leadCount", &Self::leadCount));

QList<ListAddBody> ListAddBody::byIds(const QList<QString> &ids, bool skipInLists,
                                      bool skipInCampaigns) {
  QList<ListAddBody> bodies;
  // The loop variable is a mutable reference so that each slice can be moved into its body instead
  // of copied.
  for (QList<QString> &slice : slices(ids)) {
    // Brings the two skip flags; its empty id list is replaced on the next line.
    ListAddBody body = empty(skipInLists, skipInCampaigns);
    body.leadIds = std::move(slice);
    bodies.append(std::move(body));
  }
  return bodies;
}

ListAddBody ListAddBody::bySearch(const LeadSearch &search, std::optional<qint64> first,
                                  std::optional<qint64> cap, bool skipInLists,
                                  bool skipInCampaigns) {
  ListAddBody body;
  body.filter = search.body();
  // `first` takes precedence over `cap`: 500 and 10,000 give a limit of 500 with `exact` set,
  // while no `first` gives a limit of 10,000 and leaves `exact` absent.
  if (first) {
    body.limit = first;
    body.exact = true;
  } else {
    body.limit = cap;
  }
  body.skipInLists = skipInLists;
  body.skipInCampaigns = skipInCampaigns;
  return body;
}

ListAddBody ListAddBody::empty(bool skipInLists, bool skipInCampaigns) {
  ListAddBody body;
  // The field is present with an empty list, unlike in a search body, where it stays absent.
  body.leadIds = QList<QString>();
  body.skipInLists = skipInLists;
  body.skipInCampaigns = skipInCampaigns;
  return body;
}

VTO_BODY_FIELDS(ListAddBody, field("name", &Self::name), field("description", &Self::description),
                field("leadIds", &Self::leadIds), field("filter", &Self::filter),
                field("limit", &Self::limit), field("exact", &Self::exact),
                field("skipInLists", &Self::skipInLists),
                field("skipInCampaigns", &Self::skipInCampaigns));

VTO_BODY_FIELDS(LeadIdList, field("leadIds", &Self::leadIds));

VTO_BODY_FIELDS(ListPatch, field("name", &Self::name), field("description", &Self::description));

QList<OwnLeadsBody> OwnLeadsBody::byIds(const QList<QString> &ids) {
  QList<OwnLeadsBody> bodies;
  for (QList<QString> &slice : slices(ids))
    bodies.append({std::move(slice), std::nullopt, std::nullopt});
  return bodies;
}

OwnLeadsBody OwnLeadsBody::bySearch(const LeadSearch &search, std::optional<qint64> first) {
  // The initializers follow member order: ids, filter, limit. This body has no exact flag, so
  // `first` becomes the plain limit.
  return {std::nullopt, search.body(), first};
}

VTO_BODY_FIELDS(OwnLeadsBody, field("leadIds", &Self::leadIds), field("filter", &Self::filter),
                field("limit", &Self::limit));

VTO_RECORD_FIELDS(OwnLeads, field("ids", &Self::ids));

VTO_BODY_FIELDS(ExportTickedBody, field("list", &Self::list), field("leadIds", &Self::leadIds));

} // namespace vto
