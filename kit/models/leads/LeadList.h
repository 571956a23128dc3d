#pragma once

#include "api/Record.h"
#include "models/leads/LeadSearch.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

// One lead list of the workspace. Its identity is `id`.
struct LeadList {
  QString id;
  std::optional<qint64> number;
  QString name;
  std::optional<QString> description;
  qint64 leadCount = 0;
  // The creator, as a display text.
  std::optional<QString> createdBy;
  std::optional<QString> createdAt;
  std::optional<QString> updatedAt;
  // When the list went to the Archived view; absent for a live list.
  std::optional<QString> archivedAt;

  VTO_RECORD(LeadList);
};

struct LeadListPage {
  QList<LeadList> items;

  VTO_RECORD(LeadListPage);
};

// The answer to adding leads to a list.
struct ListAddResult {
  qint64 added = 0;
  // Already in this list.
  qint64 already = 0;
  // Left out by the service (in a campaign or another list).
  qint64 skipped = 0;
  // Still being added in the background.
  qint64 queued = 0;
  // The list's lead count afterwards, when the service reports it.
  std::optional<qint64> leadCount;

  // Folds the answer of a further request into this total: the counts add up (held at the
  // 64-bit limits), and a reported lead count replaces the one held.
  void add(const ListAddResult &other);

  VTO_RECORD(ListAddResult);
};

// The answer to creating a list.
struct ListCreated {
  LeadList list;
  qint64 added = 0;
  qint64 already = 0;
  qint64 skipped = 0;
  qint64 queued = 0;

  // The counts as a list-add answer, with the new list's lead count.
  ListAddResult result() const;

  VTO_RECORD(ListCreated);
};

// The answer to taking leads out of a list.
struct ListRemoved {
  qint64 removed = 0;
  qint64 leadCount = 0;

  VTO_RECORD(ListRemoved);
};

// The body that creates a list or adds leads to one: leads by id, or the matches of a
// search.
struct ListAddBody {
  // The most lead ids one body carries.
  static constexpr qsizetype idsAtOnce = 50'000;

  // The name of the list to create.
  std::optional<QString> name;
  std::optional<QString> description;
  std::optional<QList<QString>> leadIds;
  // Add the leads that match this search instead.
  std::optional<LeadFilterBody> filter;
  // With `filter`: how many of the matching leads to take; absent for all of them.
  std::optional<qint64> limit;
  // With `filter`: exactly the first `limit` matching leads.
  std::optional<bool> exact;
  // Leave out leads already in another list.
  bool skipInLists = false;
  // Leave out leads already in a campaign.
  bool skipInCampaigns = false;

  // One body per slice of at most idsAtOnce ids, in selection order; none for no ids.
  static QList<ListAddBody> byIds(const QList<QString> &ids, bool skipInLists,
                                  bool skipInCampaigns);
  // The matches of `search`: the first `first` of them exactly when given, else up to `cap`
  // (all of them when there is none).
  static ListAddBody bySearch(const LeadSearch &search, std::optional<qint64> first,
                              std::optional<qint64> cap, bool skipInLists, bool skipInCampaigns);
  // No leads at all: creates an empty list.
  static ListAddBody empty(bool skipInLists, bool skipInCampaigns);

  VTO_BODY(ListAddBody);
};

// The leads to take out of a list.
struct LeadIdList {
  QList<QString> leadIds;

  VTO_BODY(LeadIdList);
};

// A list's new name or description; an absent field is left unchanged and cannot be cleared.
struct ListPatch {
  std::optional<QString> name;
  std::optional<QString> description;

  VTO_BODY(ListPatch);
};

// The leads whose workspace ids are wanted before adding them to a campaign.
struct OwnLeadsBody {
  std::optional<QList<QString>> leadIds;
  std::optional<LeadFilterBody> filter;
  std::optional<qint64> limit;

  // One body per slice of at most ListAddBody::idsAtOnce ids, in selection order; none for no
  // ids.
  static QList<OwnLeadsBody> byIds(const QList<QString> &ids);
  // The matches of `search`, only the first `first` of them when given.
  static OwnLeadsBody bySearch(const LeadSearch &search, std::optional<qint64> first);

  VTO_BODY(OwnLeadsBody);
};

// The workspace's lead ids for the requested leads.
struct OwnLeads {
  QList<QString> ids;

  VTO_RECORD(OwnLeads);
};

// The ticked leads of a list to export; "leadIds" is written even when empty.
struct ExportTickedBody {
  QString list;
  QList<QString> leadIds;

  VTO_BODY(ExportTickedBody);
};

size_t qHash(const LeadList &list, size_t seed = 0);
size_t qHash(const LeadListPage &page, size_t seed = 0);
size_t qHash(const ListAddResult &result, size_t seed = 0);
size_t qHash(const ListCreated &created, size_t seed = 0);
size_t qHash(const ListRemoved &removed, size_t seed = 0);
size_t qHash(const OwnLeads &leads, size_t seed = 0);

} // namespace vto
