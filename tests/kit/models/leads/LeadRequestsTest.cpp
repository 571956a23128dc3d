/*
 * Checks the request builders for leads, credits and tags in two ways: at compile time for the
 * answer type each listed call carries, and at run time for what reaches a test server. rows()
 * pairs builder calls with the method, path, query, body and key expected of them, and LeadRow
 * sends each row and compares. The LeadEndToEnd tests cover what such a table cannot show: the raw
 * encoding of the target, ids refused before sending, paging by cursor, and answers decoded into
 * records or errors. Both fixtures share the server inherited from test::EndToEnd, so a route has
 * to be set before the request is sent, and the record of the last request is read after it.
 */
#include "api/APIClient.h"
#include "api/Format.h"
#include "models/credits/Credits.h"
#include "models/credits/RequestsCredits.h"
#include "models/leads/Lead.h"
#include "models/leads/LeadCount.h"
#include "models/leads/LeadImport.h"
#include "models/leads/LeadList.h"
#include "models/leads/LeadSearch.h"
#include "models/leads/RequestsLeads.h"
#include "models/leads/SavedSearch.h"
#include "models/leads/UnlockUsage.h"
#include "models/tags/RequestsTags.h"
#include "models/tags/TagList.h"
#include "support/RequestChecks.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

namespace vto {
namespace leadrequeststest {

// Compares the exact type, so an answer that merely converts to the expected one fails the build.
// The calls below stand inside decltype and are never run: their "{}" arguments only have to fit
// the parameters, and no request is built from them.
template <typename Request, typename Answer>
constexpr bool answers = std::is_same_v<typename Request::AnswerType, Answer>;
static_assert(answers<decltype(Requests::leads({}, {}, 0)), LeadSearchPage>);
static_assert(answers<decltype(Requests::leadPools({})), LeadPools>);
static_assert(answers<decltype(Requests::leadFacets({}, {}, {}, 0)), FacetPage>);
static_assert(answers<decltype(Requests::leadTotals()), LeadTotals>);
static_assert(answers<decltype(Requests::lead({})), LeadRecord>);
static_assert(answers<decltype(Requests::leadUnlocks()), UnlockUsage>);
static_assert(answers<decltype(Requests::credits()), Credits>);
static_assert(answers<decltype(Requests::creditsCheckout({})), CreditURL>);
static_assert(answers<decltype(Requests::creditsPlan({})), CreditsAdded>);
static_assert(answers<decltype(Requests::creditsCancel()), Empty>);
static_assert(answers<decltype(Requests::creditsResume()), Empty>);
static_assert(answers<decltype(Requests::creditsPortal()), CreditURL>);
static_assert(answers<decltype(Requests::unlockLeads({})), UnlockResult>);
static_assert(answers<decltype(Requests::ownLeads({})), OwnLeads>);
// Both exports answer with raw bytes instead of a decoded record, which is what lets
// ExportsArriveAsTheirBytes compare the CSV byte for byte.
static_assert(answers<decltype(Requests::exportList({}, {})), RawData>);
static_assert(answers<decltype(Requests::exportTicked({}, {})), RawData>);
// The call with the flag and the call without arguments are separate ways in, so the answer type
// is pinned for both.
static_assert(answers<decltype(Requests::leadLists(false)), LeadListPage>);
static_assert(answers<decltype(Requests::leadLists()), LeadListPage>);
static_assert(answers<decltype(Requests::createLeadList({})), ListCreated>);
static_assert(answers<decltype(Requests::patchLeadList({}, {})), LeadList>);
static_assert(answers<decltype(Requests::deleteLeadList({}, false)), Empty>);
static_assert(answers<decltype(Requests::restoreLeadList({})), LeadList>);
static_assert(answers<decltype(Requests::addToLeadList({}, {})), ListAddResult>);
static_assert(answers<decltype(Requests::removeFromLeadList({}, {})), ListRemoved>);
static_assert(answers<decltype(Requests::leadImports()), LeadImportPage>);
static_assert(answers<decltype(Requests::importCsv({})), ImportStarted>);
static_assert(answers<decltype(Requests::cancelImport({})), LeadImport>);
static_assert(answers<decltype(Requests::savedSearches(false)), SavedSearchPage>);
static_assert(answers<decltype(Requests::createSavedSearch({})), SavedSearch>);
static_assert(answers<decltype(Requests::deleteSavedSearch({}, false)), Empty>);
static_assert(answers<decltype(Requests::restoreSavedSearch({})), SavedSearch>);
static_assert(answers<decltype(Requests::tags()), TagList>);

// Takes UTF-8 so that expected texts compare as QString with what the builders and the decoded
// answers hold.
QString s(const char *utf8) {
  return QString::fromUtf8(utf8);
}

using Items = QList<std::pair<QString, QString>>;

// The query as the service reads it back: items split at "&" and "=", then decoded.
Items decodedQuery(const QByteArray &query) {
  Items items;
  // Splitting an empty array still yields one empty piece. Without this return, a request with no
  // query would decode to one blank item and never equal an empty expected list.
  if (query.isEmpty())
    return items;
  // Splitting comes before decoding: in "company=a%26b%7CR%3DD%20%231" the "%26" is still no
  // separator, so the value comes back whole as "a&b|R=D #1".
  for (const QByteArray &item : query.split('&')) {
    // Only the first "=" divides name from value, and an item without one gets an empty value.
    const qsizetype equals = item.indexOf('=');
    const QByteArray name = equals < 0 ? item : item.left(equals);
    const QByteArray value = equals < 0 ? QByteArray() : item.mid(equals + 1);
    // fromPercentEncoding leaves "+" as it is, so a space sent as "+" would show up here as a
    // mismatch and not pass for a space.
    items.append({QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                  QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
  }
  return items;
}

// Leaves only unset, so the rows built from it expect "only=new" in the query. Its "|" values stay
// one text per key there.
LeadSearch yoga() {
  LeadSearch search;
  search.values = {{s("q"), s("yoga")},
                   {s("qin"), s("title")},
                   {s("title"), s("CTO|VP")},
                   {s("band"), s("2|3")},
                   {s("source"), s("linkedin")}};
  return search;
}

// Holds characters that mean something in a URL, and an only of "used". The Leads row with a
// cursor sends that value, while PoolsDropOnly expects no such item.
LeadSearch typed() {
  LeadSearch search;
  search.values = {{s("q"), s("C++")}, {s("company"), s("a&b|R=D #1")}};
  search.only = s("used");
  return search;
}

// One line of the table. The expectations are written out by hand, not computed, so they don't
// lean on the builders they check.
struct Row {
  const char *name;
  // A function and not a finished request, because the key check has to build the same request
  // again. Returning RequestParts also drops the answer type, which lets builders with different
  // answers share one table.
  std::function<RequestParts()> build;
  const char *method;
  // The path below the workspace as sent, encoded.
  QByteArray path;
  // The query items as the service decodes them, in order.
  Items query;
  // Unset means that no body is sent. That differs from "{}", which a POST without fields of its
  // own, such as CreditsCancel, does send.
  std::optional<QByteArray> body;
  // Whether an idempotency key is expected. In this table that goes with having a body:
  // RemoveFromList is a DELETE with both, DeleteList a DELETE with neither.
  bool key;
};

// An id with every character that could end or split a path segment.
const QString odd = s("l/1?x#y% z");
// The same id as it has to look inside a path: "/" is %2F, "?" is %3F, "#" is %23, "%" is %25 and
// the space is %20. Left bare, "/" would add a segment and "?" would start the query.
const QByteArray oddSegment = "l%2F1%3Fx%23y%25%20z";

// Order matters in the expected queries: search filters come first, then only, limit and cursor,
// while leadFacets puts its text after the limit. An empty cursor or facet text drops its item
// altogether, as LeadsEmptyCursor and FacetsEmptyText show. Members of the expected bodies stand
// in alphabetical order, since they are compared as text: "leadIds" comes before "name" whatever
// order the fields were set in.
std::vector<Row> rows() {
  using namespace Requests;
  return {
      {"Leads",
       [] { return leads(yoga(), std::nullopt, 50); },
       "GET",
       "/leads",
       {{s("q"), s("yoga")},
        {s("qin"), s("title")},
        {s("title"), s("CTO|VP")},
        {s("band"), s("2|3")},
        {s("source"), s("linkedin")},
        {s("only"), s("new")},
        {s("limit"), s("50")}},
       {},
       false},
      {"LeadsTypedWithCursor",
       [] { return leads(typed(), s("c+2/="), 25); },
       "GET",
       "/leads",
       {{s("q"), s("C++")},
        {s("company"), s("a&b|R=D #1")},
        {s("only"), s("used")},
        {s("limit"), s("25")},
        {s("cursor"), s("c+2/=")}},
       {},
       false},
      {"LeadsEmptyCursor",
       [] { return leads(LeadSearch(), s(""), 100); },
       "GET",
       "/leads",
       {{s("only"), s("new")}, {s("limit"), s("100")}},
       {},
       false},
      {"PoolsWithoutFilters",
       [] { return leadPools(LeadSearch()); },
       "GET",
       "/leads/pools",
       {},
       {},
       false},
      {"PoolsDropOnly",
       [] { return leadPools(typed()); },
       "GET",
       "/leads/pools",
       {{s("q"), s("C++")}, {s("company"), s("a&b|R=D #1")}},
       {},
       false},
      {"Facets",
       [] { return leadFacets(s("industry"), s("linkedin"), s("soft ware"), 20); },
       "GET",
       "/leads/facets",
       {{s("field"), s("industry")},
        {s("source"), s("linkedin")},
        {s("limit"), s("20")},
        {s("q"), s("soft ware")}},
       {},
       false},
      {"FacetsEmptyText",
       [] { return leadFacets(s("country"), s("all"), s(""), 20); },
       "GET",
       "/leads/facets",
       {{s("field"), s("country")}, {s("source"), s("all")}, {s("limit"), s("20")}},
       {},
       false},
      {"Totals", [] { return leadTotals(); }, "GET", "/leads/totals", {}, {}, false},
      {"Lead", [] { return lead(odd); }, "GET", "/leads/" + oddSegment, {}, {}, false},
      {"Unlocks", [] { return leadUnlocks(); }, "GET", "/leads/unlocks", {}, {}, false},
      {"Credits", [] { return credits(); }, "GET", "/credits", {}, {}, false},
      {"Checkout",
       [] { return creditsCheckout(s("monthly_5k")); },
       "POST",
       "/credits/checkout",
       {},
       R"({"plan":"monthly_5k"})",
       true},
      {"Plan",
       [] { return creditsPlan(s("monthly_20k")); },
       "POST",
       "/credits/plan",
       {},
       R"({"plan":"monthly_20k"})",
       true},
      {"CreditsCancel", [] { return creditsCancel(); }, "POST", "/credits/cancel", {}, "{}", true},
      {"CreditsResume", [] { return creditsResume(); }, "POST", "/credits/resume", {}, "{}", true},
      {"CreditsPortal", [] { return creditsPortal(); }, "POST", "/credits/portal", {}, "{}", true},
      {"Unlock",
       [] {
         // The two members left empty leave no trace in the body, not even as null; only "leadIds"
         // is written.
         return unlockLeads(UnlockBody{QList<QString>{s("a"), s("b")}, {}, {}});
       },
       "POST",
       "/leads/unlock",
       {},
       R"({"leadIds":["a","b"]})",
       true},
      {"Own",
       [] { return ownLeads(OwnLeadsBody::bySearch(LeadSearch(), 3)); },
       "POST",
       "/leads/own",
       {},
       R"({"filter":{"only":"new"},"limit":3})",
       true},
      {"ExportList",
       [] { return exportList(odd, std::nullopt); },
       "GET",
       "/leads/export.csv",
       {{s("list"), odd}},
       {},
       false},
      {"ExportListLimited",
       [] { return exportList(s("l1"), 500); },
       "GET",
       "/leads/export.csv",
       {{s("list"), s("l1")}, {s("limit"), s("500")}},
       {},
       false},
      {"ExportTicked",
       [] { return exportTicked(s("l1"), {s("a")}); },
       "POST",
       "/leads/export.csv",
       {},
       R"({"leadIds":["a"],"list":"l1"})",
       true},
      {"ListsLive", [] { return leadLists(false); }, "GET", "/lead-lists", {}, {}, false},
      {"ListsArchived",
       [] { return leadLists(true); },
       "GET",
       "/lead-lists",
       {{s("archived"), s("1")}},
       {},
       false},
      {"ListsPlain", [] { return leadLists(); }, "GET", "/lead-lists", {}, {}, false},
      {"CreateList",
       [] {
         // An empty body still writes "leadIds" as [] and both skip flags as false, so setting the
         // name adds a fourth member and replaces none.
         ListAddBody body = ListAddBody::empty(false, false);
         body.name = s("Founders");
         return createLeadList(body);
       },
       "POST",
       "/lead-lists",
       {},
       R"({"leadIds":[],"name":"Founders","skipInCampaigns":false,"skipInLists":false})",
       true},
      {"PatchList",
       [] {
         // The unset second field is left out of the JSON. The body names just what the patch
         // changes, here {"name":"New"}.
         return patchLeadList(odd, ListPatch{s("New"), std::nullopt});
       },
       "PATCH",
       "/lead-lists/" + oddSegment,
       {},
       R"({"name":"New"})",
       true},
      {"DeleteList",
       [] { return deleteLeadList(s("l1"), false); },
       "DELETE",
       "/lead-lists/l1",
       {},
       {},
       false},
      {"DeleteListForGood",
       [] { return deleteLeadList(s("l1"), true); },
       "DELETE",
       "/lead-lists/l1",
       {{s("permanent"), s("1")}},
       {},
       false},
      {"RestoreList",
       [] { return restoreLeadList(odd); },
       "POST",
       "/lead-lists/" + oddSegment + "/restore",
       {},
       "{}",
       true},
      {"AddToList",
       [] { return addToLeadList(odd, ListAddBody::byIds({s("a")}, true, true).first()); },
       "POST",
       "/lead-lists/" + oddSegment + "/leads",
       {},
       R"({"leadIds":["a"],"skipInCampaigns":true,"skipInLists":true})",
       true},
      {"RemoveFromList",
       [] {
         // The ids travel in the body of a DELETE, so the path ends at "/leads" and the request
         // carries a key like the other rows with a body.
         return removeFromLeadList(odd, {s("a"), s("b")});
       },
       "DELETE",
       "/lead-lists/" + oddSegment + "/leads",
       {},
       R"({"leadIds":["a","b"]})",
       true},
      {"Imports", [] { return leadImports(); }, "GET", "/lead-imports", {}, {}, false},
      {"ImportCsv",
       [] {
         // The leading U+FEFF belongs to the file's text and has to survive as the bytes EF BB BF
         // inside the JSON string. The expected literal switches to a raw string after those
         // bytes, so its "\n" is the two-character JSON escape and not a line break. The unset
         // last member is left out.
         return importCsv(CsvImportBody{
             s("a.csv"), QChar(0xFEFF) + s("email\n"), {s("email")}, s("l1"), std::nullopt});
       },
       "POST",
       "/lead-imports/csv",
       {},
       "{\"csv\":\"\xEF\xBB\xBF"
       R"(email\n","fileName":"a.csv","listId":"l1","mapping":["email"]})",
       true},
      {"CancelImport",
       [] { return cancelImport(odd); },
       "POST",
       "/lead-imports/" + oddSegment + "/cancel",
       {},
       "{}",
       true},
      {"SavedLive",
       [] { return savedSearches(false); },
       "GET",
       "/lead-searches",
       {{s("archived"), s("0")}},
       {},
       false},
      {"SavedArchived",
       [] { return savedSearches(true); },
       "GET",
       "/lead-searches",
       {{s("archived"), s("1")}},
       {},
       false},
      {"CreateSaved",
       [] {
         // A saved search keeps its values as stored, so "2|3" stays one text here, where a search
         // body would split it into numbers. yoga() has no pool set, so "only" is missing too.
         return createSavedSearch(SavedSearchBody{s("Yoga"), yoga().saved()});
       },
       "POST",
       "/lead-searches",
       {},
       R"({"name":"Yoga","search":{"band":"2|3","q":"yoga","qin":"title","source":"linkedin",)"
       R"("title":"CTO|VP"}})",
       true},
      {"DeleteSaved",
       [] { return deleteSavedSearch(odd, false); },
       "DELETE",
       "/lead-searches/" + oddSegment,
       {},
       {},
       false},
      {"DeleteSavedForGood",
       [] { return deleteSavedSearch(s("s1"), true); },
       "DELETE",
       "/lead-searches/s1",
       {{s("permanent"), s("1")}},
       {},
       false},
      {"RestoreSaved",
       [] { return restoreSavedSearch(s("s1")); },
       "POST",
       "/lead-searches/s1/restore",
       {},
       "{}",
       true},
      {"Tags", [] { return tags(); }, "GET", "/tags", {}, {}, false},
  };
}

// Joins the server fixture with a table row, so every row runs as a test of its own with its own
// fixture object.
class LeadRow : public test::EndToEnd, public ::testing::WithParamInterface<Row> {};

// Each row reaches the service as its table says: method, path, query items in order, body
// and key; a key is drawn afresh for every build.
TEST_P(LeadRow, ArrivesAsItsRowSays) {
  const Row &row = GetParam();
  // Built once and kept: the key in this very object is compared with the header the server
  // received.
  const RequestParts request = row.build();
  // Ends the test at once, because the checks below read a request that has to have arrived.
  ASSERT_FALSE(request.unsendable);
  EXPECT_EQ(request.idempotencyKey.has_value(), row.key);
  // Only a file's upload may outlast the whole-transfer limit.
  EXPECT_EQ(request.limitAfterUpload, std::string_view(row.name) == "ImportCsv");
  if (row.key) {
    EXPECT_TRUE(test::hasFreshKey(request, row.build));
  }
  // None of these builders asks for a precondition, neither here nor, further down, as a header on
  // the wire.
  EXPECT_FALSE(request.ifMatch.has_value());

  // The route leaves out the query, so a wrong query still gets its answer and is then reported by
  // the comparison below. An empty 204 suits every row, since sendParts() is handed no answer
  // type.
  server.on(row.method, "/api/v1/w/north" + row.path).reply(204);
  const auto sent = sendParts(request);
  ASSERT_TRUE(sent) << qPrintable(sent.error().userMessage());
  const auto &received = server.lastRequest();
  EXPECT_EQ(received.method, row.method);
  EXPECT_EQ(received.path(), "/api/v1/w/north" + row.path);
  EXPECT_EQ(decodedQuery(received.query()), row.query);
  // Decoding cannot tell "/leads" from "/leads?", as both give no items. This catches a stray "?"
  // at the end of the target.
  EXPECT_EQ(received.target.contains('?'), !row.query.isEmpty());
  // On the wire, no body and an empty body look alike, so an unset expectation is compared as
  // empty bytes.
  EXPECT_EQ(received.body, row.body.value_or(QByteArray()));
  EXPECT_EQ(received.hasHeader("Idempotency-Key"), row.key);
  if (row.key) {
    // A key that is merely present is not enough: the one sent has to be the one the request was
    // built with.
    EXPECT_EQ(received.header("Idempotency-Key"), request.idempotencyKey->toUtf8());
  }
  EXPECT_FALSE(received.hasHeader("If-Match"));
}

// The row's name becomes the last part of the test's name, as in
// Catalogue/LeadRow.ArrivesAsItsRowSays/Unlock. GoogleTest takes only letters, digits and
// underscores there and wants every name to be different, so a new row has to keep to both.
INSTANTIATE_TEST_SUITE_P(Catalogue, LeadRow, ::testing::ValuesIn(rows()),
                         [](const auto &info) { return std::string(info.param.name); });

class LeadEndToEnd : public test::EndToEnd {};

// Reads the raw target and not decodedQuery(), because the encoding itself is at stake. The pool
// "used" held by typed() is missing from it as well.
TEST_F(LeadEndToEnd, KeywordsGoOutAsTyped) {
  server.on("GET", "/api/v1/w/north/leads/pools")
      .json(200, QJsonObject{{"all", QJsonObject{{"value", 7}, {"exact", false}}}, {"new", 5}});
  const auto pools = send(Requests::leadPools(typed()));
  ASSERT_TRUE(pools) << qPrintable(pools.error().userMessage());
  // The answer's "new" member is read as fresh, new being a keyword in C++.
  EXPECT_EQ(pools->fresh, 5);
  // "+" is never a space and "&", "=", "#" never split or end an item.
  EXPECT_EQ(server.lastRequest().target,
            "/api/v1/w/north/leads/pools?q=C%2B%2B&company=a%26b%7CR%3DD%20%231");
}

TEST_F(LeadEndToEnd, ArgumentsThatAreNoSegmentNeverLeaveTheClient) {
  // Percent-encoding cannot help these ids: dots need no escape, "." and ".." are steps in a URL
  // path, and an empty id would leave no segment at all. The other arguments are ordinary ones, so
  // the id is what stops each call.
  for (const QString &id : {QStringLiteral(".."), QStringLiteral("."), QString()}) {
    EXPECT_FALSE(send(Requests::lead(id)));
    EXPECT_FALSE(send(Requests::patchLeadList(id, ListPatch{s("x"), std::nullopt})));
    EXPECT_FALSE(send(Requests::deleteLeadList(id, true)));
    EXPECT_FALSE(send(Requests::restoreLeadList(id)));
    EXPECT_FALSE(send(Requests::addToLeadList(id, ListAddBody::empty(false, false))));
    EXPECT_FALSE(send(Requests::removeFromLeadList(id, {s("a")})));
    EXPECT_FALSE(send(Requests::cancelImport(id)));
    EXPECT_FALSE(send(Requests::deleteSavedSearch(id, false)));
    EXPECT_FALSE(send(Requests::restoreSavedSearch(id)));
  }
  // A failed send alone would not tell where it failed. The empty log shows that no request got as
  // far as the server.
  EXPECT_TRUE(server.requests().isEmpty());
}

QJsonObject leadRow(const char *id) {
  return QJsonObject{{"id", id},
                     {"email", QStringLiteral("%1@acme.test").arg(id)},
                     {"esp", "google"},
                     {"verification", "ok"},
                     {"source", "linkedin"},
                     {"createdAt", "2026-01-01T00:00:00Z"}};
}

TEST_F(LeadEndToEnd, PagesFollowTheCursor) {
  const QJsonObject count{{"value", 3}, {"exact", true}};
  // Both routes spell out their query, so a lost cursor or a changed order of items would not lead
  // to the second page. The cursor "c+2" has to come back as "c%2B2".
  server.on("GET", "/api/v1/w/north/leads?q=yoga&only=new&limit=2")
      .json(200, QJsonObject{{"items", QJsonArray{leadRow("a"), leadRow("b")}},
                             {"nextCursor", "c+2"},
                             {"count", count}});
  server.on("GET", "/api/v1/w/north/leads?q=yoga&only=new&limit=2&cursor=c%2B2")
      .json(200, QJsonObject{{"items", QJsonArray{leadRow("c")}},
                             {"nextCursor", QJsonValue()},
                             {"count", count}});
  LeadSearch search;
  search.setValue(s("q"), s("yoga"));

  QList<QString> seen;
  std::optional<QString> cursor;
  // Also bounds the loop: if the cursor never ended, the test would stop after 5 pages and fail on
  // the count instead of running on.
  int pages = 0;
  do {
    // The cursor is unset on the first pass, which matches the route without one. Later passes
    // hand back what the previous page gave.
    const auto page = send(Requests::leads(search, cursor, 2));
    ASSERT_TRUE(page) << qPrintable(page.error().userMessage());
    for (const Lead &lead : page->items)
      seen.append(lead.id);
    // The count covers the whole search and not the page: the second page holds one lead and still
    // says 3.
    EXPECT_EQ(page->count.label(), Format::num(3));
    cursor = page->nextCursor;
    ++pages;
  } while (cursor && pages < 5);
  // Two leads and then one: the null nextCursor of the second answer reads as unset and ends the
  // loop.
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(seen, (QList<QString>{s("a"), s("b"), s("c")}));
}

TEST_F(LeadEndToEnd, OneBadRowFailsItsPage) {
  QJsonObject bad = leadRow("b");
  // The number of employees arrives as the text "120". It is neither converted nor skipped along
  // with its row: the whole page fails, and the good row "a" is not handed out.
  bad.insert(QLatin1String("employees"), "120");
  server.on("GET", "/api/v1/w/north/leads")
      .json(200, QJsonObject{{"items", QJsonArray{leadRow("a"), bad}},
                             {"count", QJsonObject{{"value", 2}, {"exact", true}}}});
  const auto page = send(Requests::leads(LeadSearch(), std::nullopt, 50));
  ASSERT_FALSE(page);
  EXPECT_EQ(page.error().kind(), APIError::Kind::invalidResponse);
}

TEST_F(LeadEndToEnd, ExportsArriveAsTheirBytes) {
  // The byte order mark and the CRLF line ends have to come through untouched. The literal is
  // split after "\xBF" because the "e" of "email" is a hex digit and would otherwise be read as
  // part of the escape.
  const QByteArray csv = "\xEF\xBB\xBF"
                         "email,name\r\nann@acme.test,Ann\r\n";
  server.on("GET", "/api/v1/w/north/leads/export.csv")
      .reply(200, csv)
      .header("Content-Type", "text/csv");
  const auto file = send(Requests::exportList(s("l1"), std::nullopt));
  ASSERT_TRUE(file) << qPrintable(file.error().userMessage());
  EXPECT_EQ(file->data, csv);
  EXPECT_EQ(file->contentType, s("text/csv"));

  // Same path as the export above; the method alone picks the route. This reply sets no content
  // type, so only the bytes are compared.
  server.on("POST", "/api/v1/w/north/leads/export.csv").reply(200, csv);
  const auto ticked = send(Requests::exportTicked(s("l1"), {s("a")}));
  ASSERT_TRUE(ticked);
  EXPECT_EQ(ticked->data, csv);
}

TEST_F(LeadEndToEnd, AnswersDecodeIntoTheirRecords) {
  server.on("GET", "/api/v1/w/north/credits")
      .json(200, QJsonObject{{"plan", "credits"},
                             {"comped", false},
                             {"balance", 420},
                             {"checkoutOn", true},
                             {"subscription", QJsonValue()},
                             {"history", QJsonArray{}}});
  const auto credits = send(Requests::credits());
  ASSERT_TRUE(credits) << qPrintable(credits.error().userMessage());
  EXPECT_EQ(credits->balance, 420);
  // A null subscription is a valid answer and reads as unset, not as an error.
  EXPECT_FALSE(credits->subscription.has_value());

  server.on("GET", "/api/v1/w/north/tags")
      .json(200, QJsonObject{{"items", QJsonArray{QJsonObject{{"label", "vip"}}}}});
  const auto tags = send(Requests::tags());
  ASSERT_TRUE(tags);
  // value(0) gives a default tag when the list is empty, so a tag lost in decoding fails the
  // comparison instead of reading past the end.
  EXPECT_EQ(tags->items.value(0).label, s("vip"));

  // The status is 200, but the object lacks what a CreditURL needs, so success on the HTTP level
  // still ends as invalidResponse.
  server.on("POST", "/api/v1/w/north/credits/portal").json(200, QJsonObject{});
  const auto portal = send(Requests::creditsPortal());
  ASSERT_FALSE(portal);
  EXPECT_EQ(portal.error().kind(), APIError::Kind::invalidResponse);
}

// Covers the overload that takes a body already encoded as bytes. Nothing is sent and only the
// flag is read, so it doesn't matter that the JSON is cut short.
TEST(LeadRequests, ThePreparedImportAlsoTimesItsTransferFromTheUploadsEnd) {
  EXPECT_TRUE(
      Requests::importCsv(QByteArray(R"({"csv":"email")"), CsvImportBody{}).limitAfterUpload);
}

} // namespace leadrequeststest
} // namespace vto
