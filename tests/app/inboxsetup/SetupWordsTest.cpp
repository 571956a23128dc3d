/*
 * Checks the wording and ordering helpers of the inbox-setup page as plain functions: the word on
 * a domain's checks, the rank of a row, the order of domain groups and the countdown of a lock.
 * Each test is a table whose rows pass their inputs straight in. The time is an argument too, so
 * the results never depend on the real clock.
 */
#include "inboxsetup/SetupWords.h"

#include "models/inboxsetup/DomainChecks.h"
#include "models/inboxsetup/SetupRun.h"

#include <gtest/gtest.h>

namespace vto::test {
namespace setupwordstest {

// Noon UTC. The lock times in the tables are read against it: 13:00 is one hour ahead, 11:00 is
// past.
const QDateTime now = QDateTime::fromString("2026-03-01T12:00:00Z", Qt::ISODate);

// The lock is passed as raw text, so a table can also hold a time that does not parse. The id is
// built from domain and state, so two rows alike in both share it.
SetupRow row(RowState state, const QString &domain = "a.com",
             std::optional<QString> lockedUntil = std::nullopt) {
  SetupRow made;
  made.id = domain + state.rawValue();
  made.domain = domain;
  made.state = state;
  made.lockedUntil = std::move(lockedUntil);
  return made;
}

// Moving rows decide first, even over checks that are all good. Without checks the word depends on
// whether a check is under way; with them, a false beats an absent value, and an absent value
// beats "Connected".
TEST(SetupWords, DomainCheckWords) {
  DomainChecks good;
  good.dns = {true, true, true, true, true};
  DomainChecks::Inbox inbox;
  inbox.imap = true;
  inbox.photo = true;
  inbox.connected = true;
  good.inboxes = {inbox};
  DomainChecks partly = good;
  partly.inboxes[0].photo.reset();
  // Built from the partly checked one, so the photo is still absent here. The expected "1 to fix"
  // shows that the absent value is not counted.
  DomainChecks oneFalse = partly;
  oneFalse.dns.spf = false;
  struct Row {
    const char *name;
    std::optional<DomainChecks> checks;
    QList<SetupRow> rows;
    bool checking;
    SetupWord word;
  };
  const QList<Row> rows{
      {"moving", good, {row(RowState::gmail)}, false, {"Setting up", BadgeTone::info, true}},
      {"waiting, unchecked",
       std::nullopt,
       {row(RowState::waiting)},
       false,
       {"Not checked", BadgeTone::neutral, false}},
      {"waiting, checking",
       std::nullopt,
       {row(RowState::waiting)},
       true,
       {"Checking", BadgeTone::neutral, true}},
      {"all good",
       good,
       {row(RowState::connected)},
       false,
       {"Connected", BadgeTone::success, false}},
      {"a photo absent", partly, {}, false, {"Partly checked", BadgeTone::warning, false}},
      {"one false", oneFalse, {}, false, {"1 to fix", BadgeTone::danger, false}},
  };
  for (const Row &r : rows) {
    EXPECT_EQ(domainCheckWord(r.checks, r.rows, r.checking), r.word) << r.name;
  }
}

TEST(SetupWords, RowRanksAndGroupOrder) {
  const QString later = "2026-03-01T13:00:00Z";
  const QString laterStill = "2026-03-01T14:00:00Z";
  const QString past = "2026-03-01T11:00:00Z";
  struct Rank {
    SetupRow row;
    int rank;
  };
  // An error ranks 4 only while its lock lies ahead of now. With a past time, or with text such as
  // "x" that is no time, it stays a plain error at 3.
  const QList<Rank> ranks{
      {row(RowState::authorize), 0},
      {row(RowState::settings), 0},
      {row(RowState::waiting), 1},
      {row(RowState::stopped), 2},
      {row(RowState::error), 3},
      {row(RowState::error, "a.com", past), 3},
      {row(RowState::error, "a.com", "x"), 3},
      {row(RowState::error, "a.com", later), 4},
      {row(RowState::connected), 5},
      {row(RowState::exists), 6},
  };
  for (const Rank &r : ranks) {
    EXPECT_EQ(setupRowRank(r.row, now), r.rank) << r.row.state.rawValue().toStdString();
  }

  struct Order {
    const char *name;
    QList<SetupRow> a, b;
    bool precedes;
  };
  // The sooner lock has the later domain name, so an order by domain would give the opposite
  // result.
  const SetupRow lockedSoon = row(RowState::error, "z.com", later);
  const SetupRow lockedLate = row(RowState::error, "a.com", laterStill);
  // The comparisons run in turn: rank, unlock time, number of rows with the larger group first,
  // then the domain. Equal groups must give false, since a sort needs a strict order.
  const QList<Order> orders{
      {"rank", {row(RowState::waiting)}, {row(RowState::error)}, true},
      {"earlier unlock", {lockedSoon}, {lockedLate}, true},
      {"later unlock", {lockedLate}, {lockedSoon}, false},
      {"same lock: larger",
       {row(RowState::error, "z.com", later), row(RowState::error, "z.com", later)},
       {row(RowState::error, "a.com", later)},
       true},
      {"same lock and size: domain",
       {row(RowState::error, "a.com", later)},
       {row(RowState::error, "b.com", later)},
       true},
      {"equal domains", {row(RowState::connected)}, {row(RowState::connected)}, false},
  };
  for (const Order &o : orders) {
    EXPECT_EQ(setupGroupPrecedes(o.a, o.b, now), o.precedes) << o.name;
  }
}

TEST(SetupWords, LockCountdown) {
  struct Row {
    std::optional<QString> until;
    std::optional<QString> text;
  };
  // 13:02:05 is 3725 s after noon, so 1h 02m 05s. Part seconds are cut, so 59.9 s shows 59, and
  // hours run past 24 without turning into days. A lock that ends exactly now has no countdown.
  const QList<Row> rows{
      {"2026-03-01T13:02:05Z", "1h 02m 05s"},
      {"2026-03-01T12:00:59.9Z", "0h 00m 59s"},
      {"2026-03-03T12:00:00Z", "48h 00m 00s"},
      {"2026-03-01T12:00:00Z", std::nullopt},
      {"2026-03-01T11:00:00Z", std::nullopt},
      {"soon", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const Row &r : rows) {
    EXPECT_EQ(lockCountdown(r.until, now), r.text) << r.until.value_or("none").toStdString();
  }
}

} // namespace setupwordstest
} // namespace vto::test
