#pragma once

#include "api/Requests.h"

#include <QList>
#include <QString>

#include <optional>

namespace vto {

struct CsvImportBody;
struct FacetPage;
struct ImportStarted;
struct LeadImport;
struct LeadImportPage;
struct LeadList;
struct LeadListPage;
struct LeadPools;
struct LeadRecord;
struct LeadSearch;
struct LeadSearchPage;
struct LeadTotals;
struct ListAddBody;
struct ListAddResult;
struct ListCreated;
struct ListPatch;
struct ListRemoved;
struct OwnLeads;
struct OwnLeadsBody;
struct SavedSearch;
struct SavedSearchBody;
struct SavedSearchPage;
struct UnlockBody;
struct UnlockResult;
struct UnlockUsage;

// The lead database: searching it page by page, its pools, facets and totals, one lead,
// unlocking and owning leads, CSV exports, lead lists, CSV imports and saved searches. Every
// id is one path segment; "", "." and ".." send nothing. Query values go out as typed ("C++"
// stays "C++"); the client encodes them.
namespace Requests {

// GET "/leads": the search's query items, then "limit", then "cursor" when present and not
// empty.
APIRequest<LeadSearchPage> leads(const LeadSearch &search, const std::optional<QString> &cursor,
                                 qint64 limit);
// GET "/leads/pools": the search's query items without "only".
APIRequest<LeadPools> leadPools(const LeadSearch &search);
// GET "/leads/facets": "field", "source" (the database), "limit", then "q" when not empty.
APIRequest<FacetPage> leadFacets(const QString &field, const QString &database,
                                 const std::optional<QString> &q, qint64 limit);
// GET "/leads/totals".
APIRequest<LeadTotals> leadTotals();
// GET "/leads/{id}".
APIRequest<LeadRecord> lead(const QString &id);
// GET "/leads/unlocks": this month's allowance.
APIRequest<UnlockUsage> leadUnlocks();
// POST "/leads/unlock", always with a key.
APIRequest<UnlockResult> unlockLeads(const UnlockBody &body);
// POST "/leads/own", always with a key.
APIRequest<OwnLeads> ownLeads(const OwnLeadsBody &body);
// GET "/leads/export.csv": "list" always, then "limit" when given. The answer is the file.
APIRequest<RawData> exportList(const QString &listId, std::optional<qint64> limit);
// POST "/leads/export.csv" with {"leadIds": ..., "list": ...}, always with a key.
APIRequest<RawData> exportTicked(const QString &listId, const QList<QString> &leadIds);

// GET "/lead-lists"; "archived" = "1" only for the archived lists.
APIRequest<LeadListPage> leadLists(bool archived);
// GET "/lead-lists": the live lists.
APIRequest<LeadListPage> leadLists();
// POST "/lead-lists", always with a key.
APIRequest<ListCreated> createLeadList(const ListAddBody &body);
// PATCH "/lead-lists/{id}"; no record version.
APIRequest<LeadList> patchLeadList(const QString &id, const ListPatch &patch);
// DELETE "/lead-lists/{id}"; "permanent" = "1" only for good.
APIRequest<Empty> deleteLeadList(const QString &id, bool permanent);
// POST "/lead-lists/{id}/restore" with "{}", always with a key.
APIRequest<LeadList> restoreLeadList(const QString &id);
// POST "/lead-lists/{id}/leads", always with a key.
APIRequest<ListAddResult> addToLeadList(const QString &id, const ListAddBody &body);
// DELETE "/lead-lists/{id}/leads" with {"leadIds": ...}.
APIRequest<ListRemoved> removeFromLeadList(const QString &id, const QList<QString> &leadIds);

// GET "/lead-imports".
APIRequest<LeadImportPage> leadImports();
// POST "/lead-imports/csv", always with a key.
APIRequest<ImportStarted> importCsv(const CsvImportBody &body);
// The same request from a body whose start, {"csv":"…" with the file's text as one JSON string,
// was written straight from the file; the other fields of `fields`
// follow (its `csv` is not read). The same file gives the same bytes as the form above.
APIRequest<ImportStarted> importCsv(QByteArray csvStart, const CsvImportBody &fields);
// POST "/lead-imports/{id}/cancel" with "{}", always with a key.
APIRequest<LeadImport> cancelImport(const QString &id);

// GET "/lead-searches" with "archived" always, "1" or "0".
APIRequest<SavedSearchPage> savedSearches(bool archived);
// POST "/lead-searches", always with a key.
APIRequest<SavedSearch> createSavedSearch(const SavedSearchBody &body);
// DELETE "/lead-searches/{id}"; "permanent" = "1" only for good.
APIRequest<Empty> deleteSavedSearch(const QString &id, bool permanent);
// POST "/lead-searches/{id}/restore" with "{}", always with a key.
APIRequest<SavedSearch> restoreSavedSearch(const QString &id);

} // namespace Requests
} // namespace vto
