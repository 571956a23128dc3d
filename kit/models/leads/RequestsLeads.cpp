/*
 * Builds the request values for the lead database, its lists, imports and saved searches. Each
 * function puts together a path and, where needed, query items or a body, and passes them to
 * shared helpers such as read, write, action and remove, which fix the method and the answer type.
 * Nothing is kept between calls, so a request depends on its arguments alone. The CSV import has a
 * second form that finishes a JSON body begun elsewhere and builds its request directly.
 */
#include "models/leads/RequestsLeads.h"

#include "models/leads/Lead.h"
#include "models/leads/LeadCount.h"
#include "models/leads/LeadImport.h"
#include "models/leads/LeadList.h"
#include "models/leads/LeadSearch.h"
#include "models/leads/SavedSearch.h"
#include "models/leads/UnlockUsage.h"

#include <QJsonDocument>

namespace vto::Requests {

namespace {

// Keeps the id apart from the fixed text around it, so that path() can treat it as one segment;
// `rest` brings its own leading slash. The id "a1" with "/restore" gives "/lead-lists/a1/restore".
Path list(const QString &id, const char *rest = "") {
  return path("/lead-lists/", id, rest);
}

Path savedSearch(const QString &id, const char *rest = "") {
  return path("/lead-searches/", id, rest);
}

} // namespace

APIRequest<LeadSearchPage> leads(const LeadSearch &search, const std::optional<QString> &cursor,
                                 qint64 limit) {
  // Items go out in the order they are appended, so moving these calls changes the query the
  // header describes.
  QueryItems query = search.queryItems();
  addNumber(query, QStringLiteral("limit"), limit);
  addQueryItem(query, QStringLiteral("cursor"), cursor);
  return read<LeadSearchPage>(path("/leads"), std::move(query));
}

APIRequest<LeadPools> leadPools(const LeadSearch &search) {
  QueryItems query = search.queryItems();
  // Works on the local copy, so the caller's search keeps its "only" item for the page request.
  query.removeIf([](const QueryItem &item) { return item.name == QLatin1String("only"); });
  return read<LeadPools>(path("/leads/pools"), std::move(query));
}

APIRequest<FacetPage> leadFacets(const QString &field, const QString &database,
                                 const std::optional<QString> &q, qint64 limit) {
  QueryItems query{{QStringLiteral("field"), field}, {QStringLiteral("source"), database}};
  addNumber(query, QStringLiteral("limit"), limit);
  addQueryItem(query, QStringLiteral("q"), q);
  return read<FacetPage>(path("/leads/facets"), std::move(query));
}

APIRequest<LeadTotals> leadTotals() {
  return read<LeadTotals>(path("/leads/totals"));
}

APIRequest<LeadRecord> lead(const QString &id) {
  return read<LeadRecord>(path("/leads/", id));
}

APIRequest<UnlockUsage> leadUnlocks() {
  return read<UnlockUsage>(path("/leads/unlocks"));
}

APIRequest<UnlockResult> unlockLeads(const UnlockBody &body) {
  return write<UnlockResult>(HTTPMethod::post, path("/leads/unlock"), body, Key::always);
}

APIRequest<OwnLeads> ownLeads(const OwnLeadsBody &body) {
  return write<OwnLeads>(HTTPMethod::post, path("/leads/own"), body, Key::always);
}

APIRequest<RawData> exportList(const QString &listId, std::optional<qint64> limit) {
  QueryItems query{{QStringLiteral("list"), listId}};
  // Tests for presence, not value: a limit of 0 is still handed on, and only an absent one leaves
  // the item out.
  if (limit)
    addNumber(query, QStringLiteral("limit"), *limit);
  return read<RawData>(path("/leads/export.csv"), std::move(query));
}

APIRequest<RawData> exportTicked(const QString &listId, const QList<QString> &leadIds) {
  // The ids travel in the body, so a long selection does not lengthen the address as it would in a
  // query.
  return write<RawData>(HTTPMethod::post, path("/leads/export.csv"),
                        ExportTickedBody{listId, leadIds}, Key::always);
}

APIRequest<LeadListPage> leadLists(bool archived) {
  return archivableList<LeadListPage>(path("/lead-lists"), archived);
}

APIRequest<LeadListPage> leadLists() {
  return leadLists(false);
}

APIRequest<ListCreated> createLeadList(const ListAddBody &body) {
  return write<ListCreated>(HTTPMethod::post, path("/lead-lists"), body, Key::always);
}

APIRequest<LeadList> patchLeadList(const QString &id, const ListPatch &patch) {
  return write<LeadList>(HTTPMethod::patch, list(id), patch);
}

APIRequest<Empty> deleteLeadList(const QString &id, bool permanent) {
  return remove(list(id), permanent);
}

APIRequest<LeadList> restoreLeadList(const QString &id) {
  return action<LeadList>(list(id, "/restore"));
}

APIRequest<ListAddResult> addToLeadList(const QString &id, const ListAddBody &body) {
  return write<ListAddResult>(HTTPMethod::post, list(id, "/leads"), body, Key::always);
}

APIRequest<ListRemoved> removeFromLeadList(const QString &id, const QList<QString> &leadIds) {
  // Unlike the other deletes here, this one names its leads in a body, so it goes through write
  // instead of remove.
  return write<ListRemoved>(HTTPMethod::delete_, list(id, "/leads"), LeadIdList{leadIds});
}

APIRequest<LeadImportPage> leadImports() {
  return read<LeadImportPage>(path("/lead-imports"));
}

// A file of up to 50 MiB may take longer than the whole-transfer limit to go out.
APIRequest<ImportStarted> importCsv(const CsvImportBody &body) {
  APIRequest<ImportStarted> request =
      write<ImportStarted>(HTTPMethod::post, path("/lead-imports/csv"), body, Key::always);
  request.limitAfterUpload = true;
  return request;
}

// Expects `csvStart` to end right after the closing quote of the CSV string, with no comma or
// brace behind it; this function adds both as needed. The bytes are taken by value and moved on,
// so a caller that moves them in avoids copying a large file.
APIRequest<ImportStarted> importCsv(QByteArray csvStart, const CsvImportBody &fields) {
  CsvImportBody rest = fields;
  // Emptied before toJson, so that a file text still held in `fields` is not encoded a second
  // time. Only the copy changes.
  rest.csv.clear();
  QJsonObject json = rest.toJson();
  // Drops the key itself as well, since the start already holds "csv" and an object must not name
  // it twice.
  json.remove(QStringLiteral("csv"));
  // "csv" comes first in sorted order, so the rest joins after it.
  const QByteArray tail = QJsonDocument(json).toJson(QJsonDocument::Compact);
  // sliced(1) cuts the opening brace off the tail. A start of {"csv":"a" and a tail of
  // {"name":"x"} join to {"csv":"a","name":"x"}. With no other fields the tail is {}, and only its
  // closing brace is added, without a comma.
  csvStart += json.isEmpty() ? tail.sliced(1) : ',' + tail.sliced(1);
  const Path target = path("/lead-imports/csv");
  // The body is already finished JSON, so the request is built here instead of through write; the
  // path goes along to detail::checked.
  APIRequest<ImportStarted> request = detail::checked(
      APIRequest<ImportStarted>(HTTPMethod::post, target.text(), {}, std::move(csvStart), true),
      target);
  // Has to be set in both forms of importCsv, or the same upload would run under different time
  // limits.
  request.limitAfterUpload = true;
  return request;
}

APIRequest<LeadImport> cancelImport(const QString &id) {
  return action<LeadImport>(path("/lead-imports/", id, "/cancel"));
}

APIRequest<SavedSearchPage> savedSearches(bool archived) {
  // The one list that asks for the live records out loud.
  const QueryItems query{
      {QStringLiteral("archived"), archived ? QStringLiteral("1") : QStringLiteral("0")}};
  return read<SavedSearchPage>(path("/lead-searches"), query);
}

APIRequest<SavedSearch> createSavedSearch(const SavedSearchBody &body) {
  return write<SavedSearch>(HTTPMethod::post, path("/lead-searches"), body, Key::always);
}

APIRequest<Empty> deleteSavedSearch(const QString &id, bool permanent) {
  return remove(savedSearch(id), permanent);
}

APIRequest<SavedSearch> restoreSavedSearch(const QString &id) {
  return action<SavedSearch>(savedSearch(id, "/restore"));
}

} // namespace vto::Requests
