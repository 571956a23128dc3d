/*
 * Checks how lead answers travel between JSON text and records, what words the records derive for
 * display, and which bytes the request bodies encode to. The JSON fixtures come first and are
 * shared by the decoding tests: each full or required-only text is decoded and written back, then
 * altered one key at a time to see where decoding stops. Later fixtures are concatenated from
 * earlier ones, so their order of definition matters. The remaining tests build records and bodies
 * directly and compare labels, sums, slices and encoded text. The label tests that depend on a
 * locale set the shared Format environment before each test and reset it afterwards.
 */
#include "api/Format.h"
#include "api/JSONCoding.h"
#include "models/leads/Lead.h"
#include "models/leads/LeadCount.h"
#include "models/leads/LeadImport.h"
#include "models/leads/LeadList.h"
#include "models/leads/SavedSearch.h"
#include "models/leads/UnlockUsage.h"
#include "support/RecordChecks.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

namespace vto {
namespace leadrecordstest {

using test::failureOf;
using test::with;

// Decodes as UTF-8, so expected texts holding characters beyond ASCII, such as the middle dot in
// import outcomes, compare as single characters and not as separate bytes.
QString s(const char *utf8) {
  return QString::fromUtf8(utf8);
}

// The parse result is dereferenced without a check, so the text handed in has to be valid JSON.
QJsonObject objectOf(const QByteArray &json) {
  return JSONCoding::parse(json)->toObject();
}

// Uses EXPECT and not ASSERT because a fatal assertion can't be used in a function that returns a
// value. On a failed decode the test is marked failed with the JSON in its message, and the caller
// goes on with a default-constructed T.
template <typename T> T decoded(const QByteArray &json) {
  auto record = JSONCoding::decode<T>(json);
  EXPECT_TRUE(record.has_value()) << json.toStdString();
  return record.value_or(T{});
}

// Serves records and request bodies alike. The encoder's result is dereferenced directly, so this
// is for values that are expected to encode.
template <typename T> QByteArray bytes(const T &body) {
  return *JSONCoding::encode(body);
}

// --- Fixtures, written from the field tables ------------------------------------------------

const QByteArray fullLead =
    R"({"annualRevenue":"$2,500,000","city":"Oslo","company":"Acme","country":"Norway",)"
    R"("createdAt":"2026-01-02T03:04:05Z","dateVerified":"2026-01-03","email":"ann@acme.test",)"
    R"("employees":120,"esp":"google","firstName":"Ann","followers":4500,"fullName":"Ann Lee",)"
    R"("icpTier":"A","id":"ld_1","industry":"Software","instagramUrl":"https://instagram.test/ann",)"
    R"("instagramUsername":"ann","keywords":"saas, b2b","lastName":"Lee",)"
    R"("linkedinUrl":"https://linkedin.test/in/ann","locked":true,"niche":"CRM","phone":"",)"
    R"("source":"linkedin","state":"Oslo","technologies":"Stripe, React","title":"CTO",)"
    R"("verification":"ok","website":"https://www.acme.test/about"})";
// The smallest lead that decodes: these six keys have to be there, though email may be an empty
// string. The keys stand in alphabetical order because QJsonObject sorts them, and
// EncodingLeavesAbsentFieldsOut compares the encoded bytes with this text.
const QByteArray requiredLead =
    R"({"createdAt":"c","email":"","esp":"unknown","id":"ld_2","source":"instagram",)"
    R"("verification":"unverified"})";

// Lays the keys of rest over those of lead in one flat object, which is the shape a detail answer
// has: the row's fields are not nested under a key of their own. Encoding the merged object also
// puts the keys of both parts into one sorted sequence.
QByteArray detail(const QByteArray &lead, const QByteArray &rest) {
  QJsonObject object = objectOf(lead);
  const QJsonObject more = objectOf(rest);
  // insert replaces a value already stored under the same key, so on a clash rest wins over lead.
  for (auto it = more.begin(); it != more.end(); ++it)
    object.insert(it.key(), it.value());
  return *JSONCoding::encode(object);
}

// Used alone for LeadCampaignHistory and as the first campaign inside fullDetail. Of its keys,
// lastSentAt and repliedAt are the ones that may be missing.
const QByteArray fullHistory =
    R"({"campaignStatus":"active","currentStep":2,"enrolledAt":"e","id":"h1","lastSentAt":"l",)"
    R"("name":"Q1 founders","repliedAt":"r","status":"replied"})";
// The second campaign leaves out both optional times and carries a status word outside the known
// set, so one text covers both forms of a campaign. The extra object mixes a nested object, an
// array holding a null, a fraction, a string and a plain null, because its values are free-form
// and have to survive decoding and encoding.
const QByteArray fullDetail = detail(
    fullLead,
    R"({"batchId":"b7","campaigns":[)" + fullHistory +
        R"(,{"campaignStatus":"paused","currentStep":0,"enrolledAt":"e","id":"h2","name":"N",)"
        R"("status":"someday"}],"dateScraped":"d","extra":{"nested":{"a":[1,"x",null,true]},)"
        R"("score":4.5,"tag":"vip","none":null},"leadSource":"scrape","listCode":"LC",)"
        R"("lists":[{"id":"l1","name":"Founders"}],"updatedAt":"u"})");
// campaigns and lists are written as empty arrays because both are required: leaving either out
// fails the decode, as BadAnswersFailAtTheirKey shows for lists.
const QByteArray requiredDetail =
    detail(requiredLead, R"({"campaigns":[],"lists":[],"updatedAt":"u"})");

// Holds one full and one required-only row, so optional fields are seen both set and unset within
// the same page.
const QByteArray fullPage = "{\"count\":{\"by\":\"estimate\",\"exact\":false,\"value\":12500},"
                            "\"items\":[" +
                            fullLead + "," + requiredLead + "],\"nextCursor\":\"c2\"}";
// Without nextCursor the page still decodes; the count object and the items array have to be there
// even when nothing matched.
const QByteArray requiredPage = R"({"count":{"exact":true,"value":0},"items":[]})";

const QByteArray fullList =
    R"({"archivedAt":"a","createdAt":"c","createdBy":"Ann","description":"d","id":"l1",)"
    R"("leadCount":40,"name":"Founders","number":3,"updatedAt":"u"})";
// Three keys are enough for a list. leadCount is among them even at zero, so an empty list says so
// explicitly.
const QByteArray requiredList = R"({"id":"l2","leadCount":0,"name":"Empty"})";

// The counts agree with each other: 1200 inserted, 0 updated and 3 skipped make the 1203 rows
// read.
const QByteArray fullImport =
    R"({"createdAt":"c","fileName":"leads.csv","finishedAt":"f","id":"i1","inserted":1200,)"
    R"("kind":"csv","lastError":"bad row","listId":"l1","parts":4,"partsDone":4,"readRows":1203,)"
    R"("skipped":3,"startedAt":"s","status":"done","totalRows":1203,"updated":0})";
// The counters are required and start at zero, while totalRows, parts, fileName, listId and the
// start and finish times may be missing, as for an import that is still queued.
const QByteArray requiredImport =
    R"({"createdAt":"c","id":"i2","inserted":0,"kind":"csv","partsDone":0,"readRows":0,)"
    R"("skipped":0,"status":"queued","updated":0})";

// A saved search is a flat object of strings, so two titles share one value, joined by a bar. A
// number among these values fails the decode.
const QByteArray fullSaved =
    R"({"archivedAt":"a","id":"s1","name":"Yoga CTOs","search":{"only":"used","q":"yoga",)"
    R"("title":"CTO|VP"},"updatedAt":"u"})";
const QByteArray requiredSaved = R"({"id":"s2","name":"All","search":{},"updatedAt":"u"})";

const QByteArray fullUsage =
    R"({"credits":true,"left":88,"limit":100,"locked":true,"resetsAt":"2026-07-01T00:00:00Z",)"
    R"("used":12})";
// credits is the one key that may be missing. resetsAt has to be present but may be an empty
// string.
const QByteArray requiredUsage = R"({"left":0,"limit":0,"locked":false,"resetsAt":"","used":0})";

// Both ends of each answer's range are tried: with its optional keys filled in, and with the
// required ones alone. The second form would fail if an absent optional came back as null or as a
// default value.
TEST(LeadRecords, FullAndRequiredOnlyAnswersRoundTrip) {
  EXPECT_TRUE(test::roundTrips<LeadCount>(R"({"by":"estimate","exact":false,"value":12500})"));
  EXPECT_TRUE(test::roundTrips<LeadCount>(R"({"exact":true,"value":40})"));
  // The key named new is read into the member fresh, since new is a reserved word in C++.
  EXPECT_TRUE(test::roundTrips<LeadPools>(
      R"({"all":{"by":"x","exact":false,"value":1200},"new":800,"used":400})"));
  EXPECT_TRUE(test::roundTrips<LeadPools>(R"({"all":{"exact":false,"value":1200}})"));
  EXPECT_TRUE(test::roundTrips<LeadTotals>(
      R"({"all":9000000,"bySource":{"instagram":3000000,"linkedin":6000000},"refreshedAt":"r"})"));
  EXPECT_TRUE(test::roundTrips<LeadTotals>(R"({"all":0,"bySource":{}})"));
  // The second item has an empty label, an empty value and a zero count: these are ordinary values
  // and must not be taken for missing ones.
  EXPECT_TRUE(test::roundTrips<FacetPage>(
      R"({"items":[{"label":"Software","n":120,"value":"software"},{"label":"","n":0,"value":""}]})"));
  EXPECT_TRUE(test::roundTrips<FacetPage>(R"({"items":[]})"));

  EXPECT_TRUE(test::roundTrips<Lead>(fullLead));
  EXPECT_TRUE(test::roundTrips<Lead>(requiredLead));
  EXPECT_TRUE(test::roundTrips<LeadRecord>(fullDetail));
  EXPECT_TRUE(test::roundTrips<LeadRecord>(requiredDetail));
  EXPECT_TRUE(test::roundTrips<LeadCampaignHistory>(fullHistory));
  EXPECT_TRUE(test::roundTrips<LeadSearchPage>(fullPage));
  EXPECT_TRUE(test::roundTrips<LeadSearchPage>(requiredPage));

  EXPECT_TRUE(test::roundTrips<LeadList>(fullList));
  EXPECT_TRUE(test::roundTrips<LeadList>(requiredList));
  EXPECT_TRUE(
      test::roundTrips<LeadListPage>("{\"items\":[" + fullList + "," + requiredList + "]}"));
  EXPECT_TRUE(test::roundTrips<LeadListPage>(R"({"items":[]})"));
  EXPECT_TRUE(test::roundTrips<ListCreated>("{\"added\":5,\"already\":1,\"list\":" + fullList +
                                            ",\"queued\":2,\"skipped\":0}"));
  EXPECT_TRUE(test::roundTrips<ListCreated>("{\"added\":0,\"already\":0,\"list\":" + requiredList +
                                            ",\"queued\":0,\"skipped\":0}"));
  // leadCount may be missing here, as the next check shows, whereas ListRemoved requires it.
  EXPECT_TRUE(test::roundTrips<ListAddResult>(
      R"({"added":10,"already":2,"leadCount":40,"queued":0,"skipped":1})"));
  EXPECT_TRUE(test::roundTrips<ListAddResult>(R"({"added":0,"already":0,"queued":0,"skipped":0})"));
  EXPECT_TRUE(test::roundTrips<ListRemoved>(R"({"leadCount":38,"removed":2})"));
  EXPECT_TRUE(test::roundTrips<OwnLeads>(R"({"ids":["w1","w2"]})"));
  EXPECT_TRUE(test::roundTrips<OwnLeads>(R"({"ids":[]})"));

  EXPECT_TRUE(test::roundTrips<LeadImport>(fullImport));
  EXPECT_TRUE(test::roundTrips<LeadImport>(requiredImport));
  EXPECT_TRUE(
      test::roundTrips<LeadImportPage>("{\"items\":[" + fullImport + "," + requiredImport + "]}"));
  EXPECT_TRUE(test::roundTrips<LeadImportPage>(R"({"items":[]})"));
  EXPECT_TRUE(test::roundTrips<ImportStarted>(R"({"importId":"i1","jobId":"j1","listId":"l1"})"));
  EXPECT_TRUE(test::roundTrips<ImportStarted>(R"({"importId":"i1","jobId":"j1"})"));

  EXPECT_TRUE(test::roundTrips<SavedSearch>(fullSaved));
  EXPECT_TRUE(test::roundTrips<SavedSearch>(requiredSaved));
  EXPECT_TRUE(
      test::roundTrips<SavedSearchPage>("{\"items\":[" + fullSaved + "," + requiredSaved + "]}"));
  EXPECT_TRUE(test::roundTrips<SavedSearchPage>(R"({"items":[]})"));

  EXPECT_TRUE(test::roundTrips<UnlockUsage>(fullUsage));
  EXPECT_TRUE(test::roundTrips<UnlockUsage>(requiredUsage));
  EXPECT_TRUE(test::roundTrips<UnlockResult>(
      R"({"items":[{"email":"ann@acme.test","id":"ld_1","phone":"+47 555"},)"
      R"({"email":"bo@acme.test","id":"ld_2"}],"unlocked":2,"usage":)" +
      fullUsage + "}"));
  EXPECT_TRUE(
      test::roundTrips<UnlockResult>(R"({"items":[],"unlocked":0,"usage":)" + requiredUsage + "}"));
}

// Missing, null, another type and 1.5 for an integer, at every key of every answer record.
TEST(LeadRecords, StrictAtEveryKey) {
  // The two texts handed to strictAtEveryKey are the full answer and the required-only one. A key
  // found in the first but not in the second is thereby marked optional: here that is by.
  const QByteArray fullCount = R"({"by":"estimate","exact":false,"value":12500})";
  const QByteArray requiredCount = R"({"exact":true,"value":40})";
  EXPECT_TRUE(test::strictAtEveryKey<LeadCount>(fullCount, requiredCount));
  EXPECT_TRUE(test::strictAtEveryKey<LeadPools>(
      R"({"all":{"exact":false,"value":1200},"new":800,"used":400})",
      R"({"all":{"exact":false,"value":1200}})"));
  EXPECT_TRUE(test::strictAtEveryKey<LeadTotals>(
      R"({"all":9,"bySource":{"linkedin":6},"refreshedAt":"r"})", R"({"all":0,"bySource":{}})"));
  // Passing the same text twice, as is done with this item, says that no key in it is optional.
  // The list reference, the created list, the removal and the unlock result below are passed the
  // same way.
  const QByteArray item = R"({"label":"Software","n":120,"value":"software"})";
  EXPECT_TRUE(test::strictAtEveryKey<FacetPage::Item>(item, item));
  EXPECT_TRUE(test::strictAtEveryKey<FacetPage>("{\"items\":[" + item + "]}", R"({"items":[]})"));

  EXPECT_TRUE(test::strictAtEveryKey<Lead>(fullLead, requiredLead));
  EXPECT_TRUE(test::strictAtEveryKey<LeadRecord>(fullDetail, requiredDetail));
  // The required-only form is derived from the full one by taking out its two optional times. An
  // empty {} as the value removes the key, while QJsonValue() would write a JSON null.
  EXPECT_TRUE(test::strictAtEveryKey<LeadCampaignHistory>(
      fullHistory, with(with(fullHistory, "lastSentAt", {}), "repliedAt", {})));
  const QByteArray listRef = R"({"id":"l1","name":"Founders"})";
  EXPECT_TRUE(test::strictAtEveryKey<LeadRecord::LeadListRef>(listRef, listRef));
  EXPECT_TRUE(test::strictAtEveryKey<LeadSearchPage>(fullPage, requiredPage));

  EXPECT_TRUE(test::strictAtEveryKey<LeadList>(fullList, requiredList));
  EXPECT_TRUE(
      test::strictAtEveryKey<LeadListPage>("{\"items\":[" + fullList + "]}", R"({"items":[]})"));
  const QByteArray created =
      "{\"added\":5,\"already\":1,\"list\":" + fullList + ",\"queued\":2,\"skipped\":0}";
  EXPECT_TRUE(test::strictAtEveryKey<ListCreated>(created, created));
  EXPECT_TRUE(test::strictAtEveryKey<ListAddResult>(
      R"({"added":10,"already":2,"leadCount":40,"queued":0,"skipped":1})",
      R"({"added":0,"already":0,"queued":0,"skipped":0})"));
  const QByteArray removed = R"({"leadCount":38,"removed":2})";
  EXPECT_TRUE(test::strictAtEveryKey<ListRemoved>(removed, removed));
  EXPECT_TRUE(test::strictAtEveryKey<OwnLeads>(R"({"ids":["w1"]})", R"({"ids":[]})"));

  EXPECT_TRUE(test::strictAtEveryKey<LeadImport>(fullImport, requiredImport));
  EXPECT_TRUE(test::strictAtEveryKey<LeadImportPage>("{\"items\":[" + fullImport + "]}",
                                                     R"({"items":[]})"));
  EXPECT_TRUE(test::strictAtEveryKey<ImportStarted>(
      R"({"importId":"i1","jobId":"j1","listId":"l1"})", R"({"importId":"i1","jobId":"j1"})"));

  EXPECT_TRUE(test::strictAtEveryKey<SavedSearch>(fullSaved, requiredSaved));
  EXPECT_TRUE(test::strictAtEveryKey<SavedSearchPage>("{\"items\":[" + fullSaved + "]}",
                                                      R"({"items":[]})"));

  EXPECT_TRUE(test::strictAtEveryKey<UnlockUsage>(fullUsage, requiredUsage));
  const QByteArray unlocked = R"({"email":"ann@acme.test","id":"ld_1","phone":"+47 555"})";
  // phone is the optional key of an unlocked item; email and id are required.
  EXPECT_TRUE(test::strictAtEveryKey<UnlockResult::Item>(unlocked, R"({"email":"a","id":"b"})"));
  const QByteArray result =
      "{\"items\":[" + unlocked + "],\"unlocked\":1,\"usage\":" + fullUsage + "}";
  EXPECT_TRUE(test::strictAtEveryKey<UnlockResult>(result, result));
}

// For an optional key, an explicit null and a missing key must give the same empty optional, so
// callers have a single "not there" state to handle. A required key behaves differently: there a
// null is a failure.
TEST(LeadRecords, NullOptionalsAreAbsent) {
  const LeadList list = decoded<LeadList>(with(requiredList, "number", QJsonValue()));
  EXPECT_EQ(list.number, std::nullopt);
  EXPECT_EQ(list.description, std::nullopt);
  EXPECT_EQ(list.archivedAt, std::nullopt);

  const LeadPools pools = decoded<LeadPools>(R"({"all":{"exact":false,"value":1200}})");
  EXPECT_EQ(pools.fresh, std::nullopt);
  EXPECT_EQ(pools.used, std::nullopt);
  // A null under used does not disturb the value beside it: fresh still reads 2 from the key new.
  EXPECT_EQ(decoded<LeadPools>(R"({"all":{"exact":true,"value":3},"new":2,"used":null})").fresh, 2);

  EXPECT_EQ(decoded<LeadSearchPage>(with(fullPage, "nextCursor", QJsonValue())).nextCursor,
            std::nullopt);
  EXPECT_EQ(decoded<LeadRecord>(with(fullDetail, "extra", QJsonValue())).extra, std::nullopt);
  // The same field is tried with a null here and with the key removed on the next line, and both
  // must end as nullopt.
  EXPECT_EQ(decoded<UnlockUsage>(with(fullUsage, "credits", QJsonValue())).credits, std::nullopt);
  EXPECT_EQ(decoded<UnlockUsage>(with(fullUsage, "credits", {})).credits, std::nullopt);
  // A null optional is left out when encoding, never written as null.
  EXPECT_FALSE(decoded<LeadList>(with(requiredList, "number", QJsonValue()))
                   .toJson()
                   .contains(QLatin1String("number")));
}

// Each case holds the result of a failed decode and the path at which it should have stopped.
// Checking the path, and not just the failure, ensures that an answer is refused for the intended
// key and that the error leads to it.
TEST(LeadRecords, BadAnswersFailAtTheirKey) {
  // failure is filled in while the table is being built, so the decoding of all cases is over
  // before the loop starts comparing.
  struct Case {
    const char *label;
    std::optional<DecodeError> failure;
    const char *failsAt;
  };
  const auto page = [](const QByteArray &json) { return failureOf<LeadSearchPage>(json); };
  const auto record = [](const QByteArray &json) { return failureOf<LeadRecord>(json); };
  // Builds a page whose first row is good and whose second is the full lead with one key changed.
  // The expected paths therefore start with items[1], which shows that the index of the bad row is
  // reported. Passing {} removes the key and QJsonValue() sets it to null.
  const auto rowAt = [](const char *key, std::optional<QJsonValue> value) {
    return "{\"count\":{\"exact\":true,\"value\":1},\"items\":[" + requiredLead + "," +
           with(fullLead, key, value) + "]}";
  };
  // Paths join nested keys with a dot and give array places in brackets, as in
  // items[0].search.band. One path is reported per answer, so a text with several faults also
  // fixes the order of reading: the usage {"locked":"no"} lacks left, limit, resetsAt and used as
  // well, yet the expected path is usage.locked.
  const Case cases[] = {
      // Counts, pools, totals, facets.
      {"count without exact", failureOf<LeadCount>(R"({"value":40})"), "exact"},
      {"count value null", failureOf<LeadCount>(R"({"exact":true,"value":null})"), "value"},
      {"count value a half", failureOf<LeadCount>(R"({"exact":true,"value":1.5})"), "value"},
      {"count exact as text", failureOf<LeadCount>(R"({"exact":"yes","value":1})"), "exact"},
      {"pools without all", failureOf<LeadPools>(R"({"new":1})"), "all"},
      {"pools new as text", failureOf<LeadPools>(R"({"all":{"exact":true,"value":1},"new":"1"})"),
       "new"},
      {"totals without bySource", failureOf<LeadTotals>(R"({"all":1})"), "bySource"},
      {"totals source a half", failureOf<LeadTotals>(R"({"all":1,"bySource":{"linkedin":1.5}})"),
       "bySource.linkedin"},
      {"facet without label", failureOf<FacetPage>(R"({"items":[{"n":1,"value":"v"}]})"),
       "items[0].label"},
      {"facets without items", failureOf<FacetPage>(R"({})"), "items"},
      // Rows: one bad row fails its page.
      {"employees as text", page(rowAt("employees", "120")), "items[1].employees"},
      {"followers a half", page(rowAt("followers", 1.5)), "items[1].followers"},
      {"row without email", page(rowAt("email", {})), "items[1].email"},
      {"row with null id", page(rowAt("id", QJsonValue())), "items[1].id"},
      {"locked as text", page(rowAt("locked", "true")), "items[1].locked"},
      {"phone as a number", page(rowAt("phone", 5)), "items[1].phone"},
      {"page without count", page(with(fullPage, "count", {})), "count"},
      {"page without items", page(with(fullPage, "items", {})), "items"},
      {"page cursor as number", page(with(fullPage, "nextCursor", 2)), "nextCursor"},
      // Details.
      {"detail without lists", record(with(fullDetail, "lists", {})), "lists"},
      {"detail with null campaigns", record(with(fullDetail, "campaigns", QJsonValue())),
       "campaigns"},
      {"detail without updatedAt", record(with(fullDetail, "updatedAt", {})), "updatedAt"},
      {"detail row field missing", record(with(fullDetail, "source", {})), "source"},
      {"detail employees as text", record(with(fullDetail, "employees", "many")), "employees"},
      {"detail list without name",
       record(with(fullDetail, "lists", QJsonArray{QJsonObject{{"id", "l"}}})), "lists[0].name"},
      {"campaign step a half",
       record(with(fullDetail, "campaigns",
                   QJsonArray{QJsonObject{{"campaignStatus", "a"},
                                          {"currentStep", 1.5},
                                          {"enrolledAt", "e"},
                                          {"id", "h"},
                                          {"name", "n"},
                                          {"status", "s"}}})),
       "campaigns[0].currentStep"},
      {"extra not an object", record(with(fullDetail, "extra", QJsonArray{1})), "extra"},
      // Lists.
      {"list without leadCount", failureOf<LeadList>(with(fullList, "leadCount", {})), "leadCount"},
      {"list name null", failureOf<LeadList>(with(fullList, "name", QJsonValue())), "name"},
      {"list number a half", failureOf<LeadList>(with(fullList, "number", 3.5)), "number"},
      {"list page without items", failureOf<LeadListPage>("{}"), "items"},
      {"created list without leadCount",
       failureOf<ListCreated>("{\"added\":0,\"already\":0,\"list\":" +
                              with(fullList, "leadCount", {}) + ",\"queued\":0,\"skipped\":0}"),
       "list.leadCount"},
      {"add result queued null",
       failureOf<ListAddResult>(R"({"added":0,"already":0,"queued":null,"skipped":0})"), "queued"},
      {"add result added a half",
       failureOf<ListAddResult>(R"({"added":0.5,"already":0,"queued":0,"skipped":0})"), "added"},
      {"removed without leadCount", failureOf<ListRemoved>(R"({"removed":1})"), "leadCount"},
      {"own leads id as number", failureOf<OwnLeads>(R"({"ids":["a",2]})"), "ids[1]"},
      // Imports.
      {"import without status", failureOf<LeadImport>(with(fullImport, "status", {})), "status"},
      {"import status null", failureOf<LeadImport>(with(fullImport, "status", QJsonValue())),
       "status"},
      {"import rows a half", failureOf<LeadImport>(with(fullImport, "readRows", 1.5)), "readRows"},
      {"import total as text", failureOf<LeadImport>(with(fullImport, "totalRows", "9")),
       "totalRows"},
      {"import page without items", failureOf<LeadImportPage>("{}"), "items"},
      {"started without job", failureOf<ImportStarted>(R"({"importId":"i"})"), "jobId"},
      // Saved searches.
      {"saved search value a number",
       failureOf<SavedSearchPage>(R"({"items":[{"id":"s","name":"n","search":{"band":2},)"
                                  R"("updatedAt":"u"}]})"),
       "items[0].search.band"},
      {"saved search not an object", failureOf<SavedSearch>(with(fullSaved, "search", "q=yoga")),
       "search"},
      {"saved page without items", failureOf<SavedSearchPage>("{}"), "items"},
      // Unlocks.
      {"usage without resetsAt", failureOf<UnlockUsage>(with(fullUsage, "resetsAt", {})),
       "resetsAt"},
      {"usage used a half", failureOf<UnlockUsage>(with(fullUsage, "used", 1.5)), "used"},
      {"unlock item without email",
       failureOf<UnlockResult>(R"({"items":[{"id":"a"}],"unlocked":1,"usage":)" + fullUsage + "}"),
       "items[0].email"},
      {"unlock usage bad",
       failureOf<UnlockResult>(R"({"items":[],"unlocked":0,"usage":{"locked":"no"}})"),
       "usage.locked"},
  };
  for (const Case &c : cases) {
    // Has to be fatal, because the next line reads the path out of the optional.
    ASSERT_TRUE(c.failure.has_value()) << c.label;
    EXPECT_EQ(c.failure->path, QLatin1String(c.failsAt)) << c.label;
  }
}

TEST(LeadRecords, UnknownWordsAndKeys) {
  // Status words the client does not know go back as they came.
  EXPECT_TRUE(test::roundTrips<LeadImport>(with(requiredImport, "status", "paused_by_admin")));
  // verification is kept as text as well: a word outside the known set must neither fail the row
  // nor be swapped for a default.
  EXPECT_TRUE(test::roundTrips<Lead>(with(requiredLead, "verification", "greylisted")));
  EXPECT_TRUE(test::roundTrips<LeadCampaignHistory>(with(fullHistory, "status", "snoozed")));
  // Keys no record lists are ignored at every level.
  const QByteArray noisy = "{\"count\":{\"exact\":true,\"value\":1,\"extraCount\":2},\"items\":[" +
                           with(requiredLead, "surprise", QJsonObject{{"deep", 1}}) +
                           "],\"total\":5}";
  // The unknown keys sit in the count, in the row and on the page itself, the one in the row
  // holding an object, so skipping has to work at all three levels and for nested values.
  const LeadSearchPage page = decoded<LeadSearchPage>(noisy);
  // Stops the test before items[0] is read from a page that came out empty.
  ASSERT_EQ(page.items.size(), 1);
  // Equality with the plain row shows that the unknown key left no trace in the record.
  EXPECT_EQ(page.items[0], decoded<Lead>(requiredLead));
}

// extra has no fixed set of keys, so its values are reached by asking for a type: object() and
// array() give a null pointer when the value is of another kind, hence the fatal checks before
// each use.
TEST(LeadRecords, ExtraKeepsFreeFormValues) {
  const LeadRecord record = decoded<LeadRecord>(fullDetail);
  ASSERT_TRUE(record.extra.has_value());
  const JSONValue nested = record.extra->value(s("nested"));
  ASSERT_NE(nested.object(), nullptr);
  const JSONValue inner = nested.object()->value(s("a"));
  ASSERT_NE(inner.array(), nullptr);
  // The null inside the array counts as an element: [1,"x",null,true] keeps its size of 4 with the
  // null at index 2, so the places after it do not shift.
  EXPECT_EQ(inner.array()->size(), 4);
  EXPECT_TRUE(inner.array()->at(2).isNull());
  EXPECT_TRUE(record.extra->value(s("none")).isNull());

  // Changes one free-form value in a copy, score from 4.5 to 4.75, to show that the contents of
  // extra take part in both equality and the hash. If they were left out, a detail that differs
  // only there would pass for unchanged.
  LeadRecord changed = record;
  changed.extra->insert(s("score"), JSONValue(4.75));
  EXPECT_NE(changed, record);
  EXPECT_NE(qHash(changed), qHash(record));
}

// LeadRecord::from makes a detail out of a row alone. What the row can't supply is left empty or
// unset, with the exception of updatedAt.
TEST(LeadRecords, DetailStandsInFromARow) {
  const Lead row = decoded<Lead>(fullLead);
  const LeadRecord standIn = LeadRecord::from(row);
  EXPECT_EQ(standIn.row, row);
  EXPECT_EQ(standIn.id(), s("ld_1"));
  EXPECT_TRUE(standIn.lists.isEmpty());
  EXPECT_TRUE(standIn.campaigns.isEmpty());
  // Each operand is an optional tested for having a value, so the whole is false only when all
  // five are unset.
  EXPECT_FALSE(standIn.leadSource || standIn.listCode || standIn.batchId || standIn.dateScraped ||
               standIn.extra);
  // updatedAt is required in a detail but a row has no such field, so the row's createdAt takes
  // its place.
  EXPECT_EQ(standIn.updatedAt, row.createdAt);
  // The detail of a row is the row's fields in one flat object.
  EXPECT_EQ(decoded<LeadRecord>(fullDetail).row, row);
  // Also holds for the smallest lead: the added keys campaigns, lists and updatedAt don't leak
  // into the row part.
  EXPECT_EQ(decoded<LeadRecord>(requiredDetail).row, decoded<Lead>(requiredLead));
}

TEST(LeadRecords, EncodingLeavesAbsentFieldsOut) {
  // Compares bytes, not records, so an absent field written as null or as an empty string would
  // show up here.
  EXPECT_EQ(bytes(decoded<Lead>(requiredLead)), requiredLead);
  EXPECT_EQ(bytes(LeadRecord::from(decoded<Lead>(requiredLead))),
            R"({"campaigns":[],"createdAt":"c","email":"","esp":"unknown","id":"ld_2","lists":[],)"
            R"("source":"instagram","updatedAt":"c","verification":"unverified"})");
}

struct NameCase {
  const char *label;
  // Applied in turn over a base lead; a key given here replaces the one the base already has.
  QList<std::pair<const char *, QJsonValue>> fields;
  const char *name;
};

// An empty full name falls through to the email. With the email empty too, the Instagram name,
// given a leading @, comes before the company, and the word Lead is the last resort. Only
// emptiness counts: a full name of one space is returned as it is. First and last name are not
// used even when they are all there is.
TEST(LeadDerived, DisplayName) {
  const NameCase cases[] = {
      {"full name", {{"fullName", "Ann Lee"}}, "Ann Lee"},
      {"empty full name", {{"fullName", ""}}, "ann@acme.test"},
      {"blank full name", {{"fullName", " "}}, " "},
      {"instagram before company",
       {{"email", ""}, {"instagramUsername", "ann"}, {"company", "Acme"}},
       "@ann"},
      {"company", {{"email", ""}, {"instagramUsername", ""}, {"company", "Acme"}}, "Acme"},
      {"first and last name never",
       {{"email", ""}, {"firstName", "Ann"}, {"lastName", "Lee"}},
       "Lead"},
      {"nothing", {{"email", ""}, {"company", ""}}, "Lead"},
  };
  for (const NameCase &c : cases) {
    // The base lead gets a filled email, so cases meant to reach a later choice have to blank it
    // themselves.
    QByteArray json = with(requiredLead, "email", "ann@acme.test");
    for (const auto &[key, value] : c.fields)
      json = with(json, key, value);
    EXPECT_EQ(decoded<Lead>(json).displayName(), s(c.name)) << c.label;
  }
}

TEST(LeadDerived, LocationLocksAndHost) {
  struct Place {
    // Optional pointers keep an absent part apart from an empty one, since both occur in answers
    // and both have to be skipped.
    std::optional<const char *> city, state, country;
    const char *location;
  };
  // Parts that have text are joined with a comma and a space, so an empty state between city and
  // country leaves no doubled separator. Equal parts are not merged, giving "Oslo, Oslo, Norway",
  // and a blank is kept as text.
  const Place places[] = {
      {"Oslo", "", "Norway", "Oslo, Norway"},
      {std::nullopt, std::nullopt, "Norway", "Norway"},
      {"Oslo", "Oslo", "Norway", "Oslo, Oslo, Norway"},
      {std::nullopt, std::nullopt, std::nullopt, ""},
      {" ", std::nullopt, std::nullopt, " "},
  };
  for (const Place &p : places) {
    Lead lead;
    // The conversion keeps nullopt as nullopt. Turning it into an empty string here would make the
    // absent and the empty case the same.
    lead.city = p.city ? std::optional(s(*p.city)) : std::nullopt;
    lead.state = p.state ? std::optional(s(*p.state)) : std::nullopt;
    lead.country = p.country ? std::optional(s(*p.country)) : std::nullopt;
    EXPECT_EQ(lead.location(), s(p.location));
  }

  Lead lead;
  // An unset flag counts as not locked, the same as an explicit false.
  EXPECT_FALSE(lead.isLocked());
  lead.locked = false;
  EXPECT_FALSE(lead.isLocked());
  lead.locked = true;
  EXPECT_TRUE(lead.isLocked());

  // locked is still true from the lines above, yet phoneLocked is false: it goes by the phone
  // field alone. An absent phone means there is none, an empty string means there is one behind
  // the lock, and a filled one is already visible.
  EXPECT_FALSE(lead.phoneLocked());
  lead.phone = s("");
  EXPECT_TRUE(lead.phoneLocked());
  lead.phone = s("+47 555");
  EXPECT_FALSE(lead.phoneLocked());

  EXPECT_EQ(lead.host(), std::nullopt);
  lead.website = s(" HTTPS://WWW.Acme.test/About?x=1 ");
  EXPECT_EQ(lead.host(), s("acme.test"));
  lead.website = s("www.");
  EXPECT_EQ(lead.host(), std::nullopt);
}

// The Format environment is shared by the whole process, so tests that expect grouped digits such
// as 2,500,000 must fix it. Otherwise the results would follow the locale of the machine running
// them.
class LeadWordsLocale : public ::testing::Test {
protected:
  void SetUp() override {
    Format::setEnvironment({QLocale(QStringLiteral("en_US")), QTimeZone::utc(), {}});
  }
  // Runs after a failed test as well, so a fixed locale does not carry over into tests that did
  // not ask for it.
  void TearDown() override { Format::resetEnvironment(); }
};

TEST_F(LeadWordsLocale, CountLabelsAndTotals) {
  EXPECT_EQ((LeadCount{2'500'000, false, {}}.label()), s("About 2.5M"));
  EXPECT_EQ((LeadCount{2'500'000, true, {}}.label()), s("2,500,000"));
  EXPECT_EQ((LeadCount{9'870, false, {}}.label()), s("About 9,870"));
  EXPECT_EQ((LeadCount{12'500, false, {}}.label()), s("About 12.5K"));

  const LeadTotals totals =
      decoded<LeadTotals>(R"({"all":100,"bySource":{"linkedin":30,"other":1}})");
  // The name all is answered from the total, not from bySource and not by adding up the sources,
  // which make only 31 here. A source that is not listed gives 0.
  EXPECT_EQ(totals.size(s("all")), 100);
  EXPECT_EQ(totals.size(s("linkedin")), 30);
  EXPECT_EQ(totals.size(s("instagram")), 0);

  const FacetPage facets =
      decoded<FacetPage>(R"({"items":[{"label":"Software","n":120,"value":"software"}]})");
  // A facet is identified by its value; the label is only what is shown.
  EXPECT_EQ(facets.items[0].id(), s("software"));
}

TEST_F(LeadWordsLocale, ImportWords) {
  struct Case {
    const char *status;
    qint64 inserted, updated, skipped;
    bool running;
    const char *label;
    BadgeTone tone;
    const char *outcome;
  };
  // Known statuses are matched by exact case: done is a success, while Done has the neutral tone
  // of an unknown word. Unknown words are shown with each word capitalised and the rest lowered,
  // and their spaces are kept. The outcome lists the counts above zero, so -5 and -1 are left out
  // just as 0 is. With nothing to list, done says "Nothing new" and the other statuses tried here
  // give an empty text.
  const Case cases[] = {
      {"done", 1200, 0, 3, false, "Done", BadgeTone::success, "1,200 new \u00B7 3 skipped"},
      {"done", 0, 0, 0, false, "Done", BadgeTone::success, "Nothing new"},
      {"running", 0, 0, 0, true, "Running", BadgeTone::info, ""},
      {"queued", 0, 0, 0, true, "Queued", BadgeTone::neutral, ""},
      {"failed", 0, 0, 0, false, "Failed", BadgeTone::danger, ""},
      {"cancelled", 5, 6, 7, false, "Cancelled", BadgeTone::warning,
       "5 new \u00B7 6 updated \u00B7 7 skipped"},
      {"Done", 0, 0, 0, false, "Done", BadgeTone::neutral, ""},
      {"PAUSED by ADMIN", 0, 0, 0, false, "Paused By Admin", BadgeTone::neutral, ""},
      {"  two  spaces", 0, 0, 0, false, "  Two  Spaces", BadgeTone::neutral, ""},
      {"", 0, 0, 0, false, "", BadgeTone::neutral, ""},
      {"done", -5, 0, -1, false, "Done", BadgeTone::success, "Nothing new"},
      {"done", 0, 2, 0, false, "Done", BadgeTone::success, "2 updated"},
  };
  for (const Case &c : cases) {
    // A fresh record for each case, so fields that are not set here keep their defaults and
    // nothing carries over from the case before.
    LeadImport import;
    import.status = s(c.status);
    import.inserted = c.inserted;
    import.updated = c.updated;
    import.skipped = c.skipped;
    EXPECT_EQ(import.isRunning(), c.running) << c.status;
    EXPECT_EQ(import.statusLabel(), s(c.label)) << c.status;
    EXPECT_EQ(import.statusTone(), c.tone) << c.status;
    EXPECT_EQ(import.outcome(), s(c.outcome)) << c.status;
  }
}

TEST(ListAddResult, AddsAnswersInOrderOfSending) {
  // The braces follow the member order added, already, skipped, queued, leadCount. This differs
  // from the alphabetical order in the JSON, where queued comes before skipped.
  ListAddResult total{10, 2, 1, 0, 40};
  // The four counts are summed, so added goes from 10 to 15 and queued from 0 to 7. leadCount is
  // the size of the list, not an amount: an answer without it leaves 40 standing and the next one
  // replaces it with 52. Answers must therefore be added in the order they were sent, or an older
  // size would win.
  total.add({5, 0, 0, 7, std::nullopt});
  EXPECT_EQ(total, (ListAddResult{15, 2, 1, 7, 40}));
  total.add({0, 0, 0, 0, 52});
  EXPECT_EQ(total, (ListAddResult{15, 2, 1, 7, 52}));

  // The service's counts can be anything: a sum holds at the 64-bit limits.
  constexpr qint64 top = std::numeric_limits<qint64>::max();
  constexpr qint64 bottom = std::numeric_limits<qint64>::min();
  ListAddResult huge{top, top - 1, bottom, 1, std::nullopt};
  // Both limits are tried: top + 1 and (top - 1) + 5 stay at top, and bottom - 1 stays at bottom.
  // An ordinary sum below zero is not clamped, so 1 - 2 gives -1. Plain signed addition would
  // overflow here, which is undefined behaviour in C++.
  huge.add({1, 5, -1, -2, std::nullopt});
  EXPECT_EQ(huge, (ListAddResult{top, top, bottom, -1, std::nullopt}));

  const ListCreated created = decoded<ListCreated>(
      "{\"added\":5,\"already\":1,\"list\":" + fullList + ",\"queued\":2,\"skipped\":3}");
  // The result takes its leadCount from the list inside the answer, 40 here, and the four counts
  // from beside it.
  EXPECT_EQ(created.result(), (ListAddResult{5, 1, 3, 2, 40}));
  const ListCreated empty = decoded<ListCreated>(
      "{\"added\":0,\"already\":0,\"list\":" + requiredList + ",\"queued\":0,\"skipped\":0}");
  // A list size of zero must come through as 0, not as an unset leadCount, which would mean that
  // no size was given.
  EXPECT_EQ(empty.result().leadCount, 0);
}

// --- Bodies ----------------------------------------------------------------------------------

QList<QString> ids(qsizetype count) {
  // Ids run from ld_0 to one below count, so an id tells its own position and a slice can be
  // checked by its first and last entries. A count of zero gives an empty list.
  QList<QString> out;
  out.reserve(count);
  for (qsizetype i = 0; i < count; ++i)
    out.append(QStringLiteral("ld_%1").arg(i));
  return out;
}

TEST(LeadBodies, SelectionsGoInSlicesOfFiftyThousand) {
  const QList<QString> selection = ids(70'000);
  // 70,000 ids become a body of 50,000 and one of 20,000. Order is kept across the cut: the second
  // body starts at ld_50000 and ends at ld_69999, so no id is lost or sent twice at the boundary.
  const QList<ListAddBody> bodies = ListAddBody::byIds(selection, true, false);
  ASSERT_EQ(bodies.size(), 2);
  EXPECT_EQ(bodies[0].leadIds->size(), 50'000);
  EXPECT_EQ(bodies[1].leadIds->size(), 20'000);
  EXPECT_EQ(bodies[0].leadIds->first(), s("ld_0"));
  EXPECT_EQ(bodies[1].leadIds->first(), s("ld_50000"));
  EXPECT_EQ(bodies[1].leadIds->last(), s("ld_69999"));
  for (const ListAddBody &body : bodies) {
    // A body made from ids must not also carry a search, a limit or a name, and each slice has to
    // repeat both skip choices because it is sent as a request of its own.
    EXPECT_FALSE(body.filter || body.limit || body.exact || body.name);
    EXPECT_TRUE(body.skipInLists);
    EXPECT_FALSE(body.skipInCampaigns);
  }
  // Tries both sides of the boundary: exactly 50,000 ids must not produce an empty second body,
  // and one more id must start a new one.
  EXPECT_EQ(ListAddBody::byIds(ids(50'000), false, false).size(), 1);
  EXPECT_EQ(ListAddBody::byIds(ids(50'001), false, false).size(), 2);
  // An empty selection yields no bodies at all, so calling first() on the result needs at least
  // one id. A new list without leads is made through ListAddBody::empty instead.
  EXPECT_TRUE(ListAddBody::byIds({}, false, false).isEmpty());

  // The bodies for own leads are cut at the same size and likewise keep the order of the
  // selection.
  const QList<OwnLeadsBody> own = OwnLeadsBody::byIds(selection);
  ASSERT_EQ(own.size(), 2);
  EXPECT_EQ(own[0].leadIds->size(), 50'000);
  EXPECT_EQ(own[1].leadIds->size(), 20'000);
  EXPECT_EQ(own[1].leadIds->first(), s("ld_50000"));
  EXPECT_FALSE(own[0].filter || own[0].limit);
  EXPECT_EQ(OwnLeadsBody::byIds(ids(50'000)).size(), 1);
}

TEST(LeadBodies, ExactBytes) {
  // Built from the code point: QString::fromUtf8 would drop a leading mark.
  const QString bom(QChar(0xFEFF));
  // One search is written in two forms below. As a filter, title becomes an array and "only":"new"
  // is added although it was not set; as a saved search the values stay plain strings and nothing
  // is added.
  LeadSearch yoga;
  yoga.values = {{s("q"), s("yoga")}, {s("title"), s("CTO")}};

  struct Case {
    const char *label;
    QByteArray encoded;
    QByteArray expected;
  };
  // A chosen number, 500, is sent as the limit with exact set. Without one the cap of 9999 becomes
  // the limit and exact is left out, and with neither there is no limit. Unset optionals vanish,
  // while an empty list of ids is written as []. Names keep their outer spaces. The byte-order
  // mark literal is split before "email" because the hex escape would otherwise take the letter e
  // as another digit.
  const Case cases[] = {
      {"list-add by ids", bytes(ListAddBody::byIds({s("a"), s("b")}, false, true).first()),
       R"({"leadIds":["a","b"],"skipInCampaigns":true,"skipInLists":false})"},
      {"list-add by search, first 500", bytes(ListAddBody::bySearch(yoga, 500, 9999, true, false)),
       R"({"exact":true,"filter":{"only":"new","q":"yoga","title":["CTO"]},"limit":500,)"
       R"("skipInCampaigns":false,"skipInLists":true})"},
      {"list-add by search up to the cap",
       bytes(ListAddBody::bySearch(yoga, std::nullopt, 9999, false, false)),
       R"({"filter":{"only":"new","q":"yoga","title":["CTO"]},"limit":9999,)"
       R"("skipInCampaigns":false,"skipInLists":false})"},
      {"list-add by search, all",
       bytes(ListAddBody::bySearch(LeadSearch(), std::nullopt, std::nullopt, false, false)),
       R"({"filter":{"only":"new"},"skipInCampaigns":false,"skipInLists":false})"},
      {"new empty list",
       [] {
         // empty() supplies the leadIds array with nothing in it, and the name is set afterwards.
         // Both appear in the bytes, since the array is present though empty.
         ListAddBody body = ListAddBody::empty(false, false);
         body.name = QStringLiteral("Founders");
         return bytes(body);
       }(),
       R"({"leadIds":[],"name":"Founders","skipInCampaigns":false,"skipInLists":false})"},
      {"rename", bytes(ListPatch{s("Founders"), std::nullopt}), R"({"name":"Founders"})"},
      {"empty patch", bytes(ListPatch{}), "{}"},
      {"lead ids to remove", bytes(LeadIdList{{s("a")}}), R"({"leadIds":["a"]})"},
      {"own leads by search", bytes(OwnLeadsBody::bySearch(yoga, 20)),
       R"({"filter":{"only":"new","q":"yoga","title":["CTO"]},"limit":20})"},
      {"own leads, all matching", bytes(OwnLeadsBody::bySearch(LeadSearch(), std::nullopt)),
       R"({"filter":{"only":"new"}})"},
      {"unlock two ids", bytes(UnlockBody{QList<QString>{s("a"), s("b")}, {}, {}}),
       R"({"leadIds":["a","b"]})"},
      {"unlock by search", bytes(UnlockBody{std::nullopt, yoga.body(), 10}),
       R"({"filter":{"only":"new","q":"yoga","title":["CTO"]},"limit":10})"},
      {"export ticked without ids", bytes(ExportTickedBody{s("l1"), {}}),
       R"({"leadIds":[],"list":"l1"})"},
      {"saved search", bytes(SavedSearchBody{s(" Yoga "), yoga.saved()}),
       R"({"name":" Yoga ","search":{"q":"yoga","title":"CTO"}})"},
      {"csv import into a new list",
       bytes(CsvImportBody{s("leads.csv"),
                           s("email,name\r\na@x.test,Ann\r\n"),
                           {s("email"), s("fullName")},
                           std::nullopt,
                           s("Imported")}),
       R"({"csv":"email,name\r\na@x.test,Ann\r\n","fileName":"leads.csv","listName":"Imported",)"
       R"("mapping":["email","fullName"]})"},
      {"csv import keeps the byte-order mark",
       bytes(CsvImportBody{s("b.csv"), bom + s("email\n"), {s("email")}, s("l1"), std::nullopt}),
       "{\"csv\":\"\xEF\xBB\xBF"
       "email\\n\",\"fileName\":\"b.csv\",\"listId\":\"l1\",\"mapping\":[\"email\"]}"},
      {"csv import keeps a mark further in",
       bytes(CsvImportBody{s("b.csv"), s("e") + bom, {}, s("l1"), std::nullopt}),
       "{\"csv\":\"e\xEF\xBB\xBF\",\"fileName\":\"b.csv\",\"listId\":\"l1\",\"mapping\":[]}"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.encoded, c.expected) << c.label;
  // Pins the batch sizes themselves: the slicing test above is written around 50,000, and
  // unlocking has its own, much smaller limit.
  EXPECT_EQ(UnlockBody::atOnce, 2000);
  EXPECT_EQ(ListAddBody::idsAtOnce, 50'000);
}

} // namespace leadrecordstest
} // namespace vto
