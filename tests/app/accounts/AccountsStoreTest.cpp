/*
 * Drives the accounts store against a scripted server and checks the list it offers: which rows
 * remain after filter, provider and search, how several pages become one, when a load is sent or
 * skipped, and how a detail copy overrides the list. Each test signs in first, then puts a list in
 * place with holdList or registers routes before starting a load. What the store sent is read back
 * through the server's request counts.
 */
#include "AccountsFixture.h"

#include "models/mailboxes/RequestsMailboxes.h"

namespace vto::test {
namespace accountsstoretest {

// One mailbox per trait the cases pick out: m1 has a capital tag, m2 a capital address and a
// display name, m3 the status new, m4 the pool role, m5 a small-letter tag. Changing an entry
// shifts the expected ids and counts below.
QJsonArray mixed() {
  return {
      mailboxJson("m1", "ada@north.example", "active", {{"tags", QJsonArray{"sales", "EU"}}}),
      mailboxJson("m2", "Grace@North.example", "verifying", {{"displayName", "Grace Hopper"}}),
      mailboxJson("m3", "alan@north.example", "new", {{"provider", "microsoft"}}),
      mailboxJson("m4", "pool@north.example", "active", {{"role", "pool"}}),
      mailboxJson("m5", "kate@north.example", "paused",
                  {{"provider", "smtp_imap"}, {"tags", QJsonArray{"eu-west"}}}),
  };
}

class AccountsStoreTest : public AccountsFixture {};

TEST_F(AccountsStoreTest, VisibleAndCountFollowStatusProviderAndSearch) {
  signedIn();
  holdList(mixed());
  EXPECT_EQ(ids(accounts().rows()), (QStringList{"m1", "m2", "m3", "m5"})) << "no pool rows";
  struct Case {
    const char *name;
    QString filter;
    QString provider;
    QString query;
    QStringList ids;
  };
  // The query is trimmed and put in small letters, and address and name match in either case, but
  // tags are compared as stored. EU becomes eu, which is in m5's eu-west but not in m1's EU, while
  // WEST becomes west and finds m5.
  const Case cases[] = {
      {"everything but the pool", "all", "all", "", {"m1", "m2", "m3", "m5"}},
      {"checking takes new ones", "verifying", "all", "", {"m2", "m3"}},
      {"a status", "paused", "all", "", {"m5"}},
      {"a provider", "all", "microsoft", "", {"m3"}},
      {"a query of spaces searches nothing", "all", "all", "   ", {"m1", "m2", "m3", "m5"}},
      {"capitals find a small address", "all", "all", " ADA ", {"m1"}},
      {"small letters find a capital address", "all", "all", "grace@north", {"m2"}},
      {"a display name", "all", "all", "HOPPER", {"m2"}},
      {"a capital tag is not found", "all", "all", "EU", {"m5"}},
      {"a small tag is found in any case", "all", "all", "WEST", {"m5"}},
      {"no tags: address and name only", "all", "all", "sales", {"m1"}},
      {"the pool is never searched", "all", "all", "pool", {}},
      {"all three at once", "verifying", "google", "grace", {"m2"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    accounts().setFilter(c.filter);
    accounts().setProvider(c.provider);
    accounts().setQuery(c.query);
    EXPECT_EQ(ids(accounts().visible()), c.ids);
  }
  // Counts read the status alone, whatever the other choices.
  EXPECT_EQ(accounts().count(QStringLiteral("all")), 4);
  // The last case left verifying, google and grace set, yet m2 and m3 both count, since new is
  // counted as verifying.
  EXPECT_EQ(accounts().count(QStringLiteral("verifying")), 2);
  // m1 alone: m4 is active too, but pool mailboxes are left out of the counts.
  EXPECT_EQ(accounts().count(QStringLiteral("active")), 1);
  EXPECT_EQ(accounts().count(QStringLiteral("failed")), 0);
}

TEST_F(AccountsStoreTest, JoinsEveryPageInOrderWithTheFirstPagesFigures) {
  signedIn();
  // The three answers chain by cursor: the first gives p2, the second p3, and the third none,
  // which ends the load.
  server.on("GET", mailboxesPath + "?limit=200")
      .json(200, pageJson({mailboxJson("m1", "a@x.example")},
                          {{"nextCursor", "p2"},
                           {"archivedCount", 3},
                           {"counts", QJsonObject{{"active", 1}}},
                           {"tags", QJsonArray{QJsonObject{{"tag", "sales"}, {"n", 1}}}}}));
  server.on("GET", mailboxesPath + "?limit=200&cursor=p2")
      .json(200, pageJson({mailboxJson("m2", "b@x.example"), mailboxJson("m3", "c@x.example")},
                          {{"nextCursor", "p3"}, {"archivedCount", 9}}));
  server.on("GET", mailboxesPath + "?limit=200&cursor=p3")
      .json(200, pageJson({mailboxJson("m4", "d@x.example")}, {{"archivedCount", 7}}));
  finish(accounts().load());
  const MailboxPage *page = accounts().page().value();
  ASSERT_TRUE(page);
  EXPECT_EQ(ids(page->items), (QStringList{"m1", "m2", "m3", "m4"}));
  EXPECT_FALSE(page->nextCursor);
  // Later pages say 9 and 7, so a sum would give 19 and the last page 7; 3 shows that the first
  // page's figure was kept.
  EXPECT_EQ(page->archivedCount, 3);
  ASSERT_TRUE(page->tags);
  EXPECT_EQ(page->tags->size(), 1);
  EXPECT_EQ(page->counts->value(QStringLiteral("active")), 1);
  EXPECT_EQ(count("GET", mailboxesPath), 3);
}

TEST_F(AccountsStoreTest, LoadsOnceAndAgainAfterACancelledFirstLoad) {
  signedIn();
  EXPECT_FALSE(model->session()->hasData(Page::accounts));
  // This route holds its answer and is spent after one request, so the first load hangs until
  // cancelled and the next one gets serveList's answer.
  server.on("GET", mailboxesPath).json(200, pageJson(mixed())).hold().once();
  serveList(mixed());

  TaskHandle first =
      TaskHandle::start([this](CancelToken cancel) { return accounts().load(std::move(cancel)); });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // loaded() turns true when the load starts, not when the answer comes, so the cancel has to turn
  // it back or the next load() would be skipped.
  EXPECT_TRUE(accounts().loaded());
  first.cancel();
  ASSERT_TRUE(waitUntil([&] { return !first.isRunning(); }));
  EXPECT_FALSE(accounts().loaded());

  finish(accounts().load());
  finish(accounts().load());
  // One request from the cancelled load and one from the load after it; the second of the two
  // plain calls sent nothing.
  EXPECT_EQ(count("GET", mailboxesPath), 2);
  EXPECT_TRUE(model->session()->hasData(Page::accounts));
  EXPECT_EQ(accounts().rows().size(), 4);

  // Refresh reloads whatever the first load did.
  model->session()->store(Page::accounts)->refresh();
  ASSERT_TRUE(waitUntil([&] { return count("GET", mailboxesPath) == 3; }));
}

TEST_F(AccountsStoreTest, AFailedFirstLoadIsDataAndOnlyPoolMailboxesAreEmpty) {
  signedIn();
  server.on("GET", mailboxesPath).reply(500).once();
  finish(accounts().load());
  EXPECT_TRUE(accounts().page().error());
  EXPECT_TRUE(model->session()->hasData(Page::accounts)) << "an error is what the page shows";
  EXPECT_TRUE(toastMessages().isEmpty()) << "nothing held: the page shows it, no toast";

  serveList({mailboxJson("m4", "pool@north.example", "active", {{"role", "pool"}})});
  finish(accounts().reload());
  EXPECT_EQ(accounts().page().state().kind(), ScreenState<MailboxPage>::Kind::empty);
  EXPECT_TRUE(accounts().rows().isEmpty());
  EXPECT_TRUE(accounts().mailbox(QStringLiteral("m4"))) << "the lookup still finds it";
}

TEST_F(AccountsStoreTest, MailboxPrefersTheDetailCopyAndHistoriesKeepTheirDays) {
  signedIn();
  holdList(mixed());
  EXPECT_EQ(accounts().mailbox(QStringLiteral("m1"))->status, MailboxStatus::active);
  EXPECT_FALSE(accounts().mailbox(QStringLiteral("nope")));

  server.on("GET", mailboxPath("m1")).json(200, mailboxJson("m1", "ada@north.example", "failed"));
  server.on("GET", mailboxPath("m9")).json(200, mailboxJson("m9", "new@north.example"));
  ASSERT_TRUE(finish(accounts().loadMailbox(QStringLiteral("m1"))));
  EXPECT_EQ(accounts().mailbox(QStringLiteral("m1"))->status, MailboxStatus::failed);
  EXPECT_EQ(statuses().value("m1"), "failed") << "the row follows";
  // A reload that still says active leaves the detail copy in charge.
  holdList(mixed());
  EXPECT_EQ(accounts().mailbox(QStringLiteral("m1"))->status, MailboxStatus::failed);

  ASSERT_TRUE(finish(accounts().loadMailbox(QStringLiteral("m9"))));
  EXPECT_TRUE(accounts().details().contains(QStringLiteral("m9")));
  EXPECT_FALSE(statuses().contains("m9")) << "the list is unchanged";

  const QJsonObject week{{"timeZone", "UTC"}, {"days", QJsonArray{}}};
  server.on("GET", mailboxPath("m1/history?days=7")).json(200, week);
  server.on("GET", mailboxPath("m1/history?days=30")).json(200, week);
  ASSERT_TRUE(finish(accounts().loadHistory(QStringLiteral("m1"), 7)));
  ASSERT_TRUE(finish(accounts().loadHistory(QStringLiteral("m1"), 30)));
  // The key is the id, a colon and the days, so the 7-day history stays when the 30-day one
  // arrives.
  EXPECT_EQ(accounts().history().keys().size(), 2);
  EXPECT_TRUE(accounts().history().contains(QStringLiteral("m1:7")));
  EXPECT_TRUE(accounts().history().contains(QStringLiteral("m1:30")));
}

} // namespace accountsstoretest
} // namespace vto::test
