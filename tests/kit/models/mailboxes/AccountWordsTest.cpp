/*
 * Checks how AccountWords turns a mailbox record into the words and colours shown for its
 * provider, status, health and warm-up roadmap. Two helpers build a plain mailbox and a plain
 * connection; a row then overwrites just the fields its case is about, and the result is compared
 * with fixed text. Most rows exist to settle which field wins when several could supply the words.
 * The functions read the mailbox passed in, and the date in a status hint also depends on the
 * Format environment that the fixture sets and resets.
 */
#include "models/mailboxes/AccountWords.h"
#include "api/Format.h"
#include "models/mailboxes/Mailbox.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vto {
namespace accountwordstest {

using Brand = AccountWords::Brand;

// Dates read in one locale and zone on every machine.
class AccountWordsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The "Last checked" hint needs both parts: the locale gives the month name and the 12-hour
    // clock, the zone gives the hour.
    Format::setEnvironment({QLocale(QStringLiteral("en_US")), QTimeZone::utc(), {}});
  }
  void TearDown() override { Format::resetEnvironment(); }
};

// Starts from an active sender on plain SMTP and leaves the optional parts to their defaults, so a
// test sets only what its case needs.
Mailbox account(const char *provider = "smtp_imap", const char *status = "active") {
  Mailbox mailbox;
  mailbox.id = QStringLiteral("m1");
  mailbox.address = QStringLiteral("ann@acme.test");
  mailbox.provider = QString::fromLatin1(provider);
  mailbox.role = QStringLiteral("sender");
  mailbox.status = MailboxStatus(QString::fromLatin1(status));
  return mailbox;
}

// The check time and the last error are not set here. An absent host differs from an empty one:
// the first lets the label fall back to other words, the second is shown as it is.
Mailbox::Connection connection(const char *kind, std::optional<QString> host = std::nullopt) {
  Mailbox::Connection c;
  c.kind = QString::fromLatin1(kind);
  c.status = QStringLiteral("ok");
  c.host = std::move(host);
  return c;
}

// The connection kind is asked before the provider, so a mailbox filed under google but signed in
// through ms_oauth reads Microsoft. The provider decides when there is no connection or its kind
// is not a known one.
TEST_F(AccountWordsTest, ProviderLabelAndBrand) {
  struct Case {
    // Names the row in a failure message; the expected provider label is in text.
    const char *label;
    const char *provider;
    std::optional<Mailbox::Connection> connection;
    const char *text;
    Brand brand;
  };
  // The rows use the constant itself, and its value is pinned once at the end of the test.
  const QString gmail = AccountWords::gmailSMTP;
  // For plain SMTP the brand is Google only on exactly the Gmail host, compared by case. The label
  // has its own order: the Gmail host or a google or microsoft provider gives the company name,
  // then the host is used, then "SMTP / IMAP". That is why "smtp without a host, google" reads
  // Google but keeps the SMTP brand. An unknown kind takes its brand from the provider and never
  // from its host.
  const Case cases[] = {
      {"no connection, another provider", "smtp_imap", std::nullopt, "SMTP / IMAP", Brand::smtp},
      {"no connection, google", "google", std::nullopt, "Google", Brand::google},
      {"no connection, microsoft", "microsoft", std::nullopt, "Microsoft", Brand::microsoft},
      {"google sign-in", "smtp_imap", connection("google_oauth"), "Google", Brand::google},
      {"google delegation", "other", connection("google_dwd"), "Google Workspace", Brand::google},
      {"microsoft sign-in", "google", connection("ms_oauth"), "Microsoft", Brand::microsoft},
      {"microsoft app", "google", connection("ms_graph_app"), "Microsoft 365 app",
       Brand::microsoft},
      {"smtp on gmail", "smtp_imap", connection("smtp_imap", gmail), "Google", Brand::google},
      {"smtp on its own host", "smtp_imap", connection("smtp_imap", "mail.acme.test"),
       "mail.acme.test", Brand::smtp},
      {"smtp on an empty host", "smtp_imap", connection("smtp_imap", QString()), "", Brand::smtp},
      {"smtp without a host, google", "google", connection("smtp_imap"), "Google", Brand::smtp},
      {"smtp without a host", "smtp_imap", connection("smtp_imap"), "SMTP / IMAP", Brand::smtp},
      {"smtp on another host, microsoft", "microsoft", connection("smtp_imap", "mx.acme.test"),
       "Microsoft", Brand::smtp},
      {"gmail host in capitals", "smtp_imap", connection("smtp_imap", "SMTP.gmail.com"),
       "SMTP.gmail.com", Brand::smtp},
      {"an unknown kind, microsoft", "microsoft", connection("imap_only", "mx.acme.test"),
       "Microsoft", Brand::microsoft},
      {"an unknown kind with a host", "yahoo", connection("imap_only", "mx.acme.test"),
       "mx.acme.test", Brand::smtp},
      {"an unknown kind without a host", "yahoo", connection("imap_only"), "SMTP / IMAP",
       Brand::smtp},
      {"a kind in capitals", "other", connection("Google_oauth"), "SMTP / IMAP", Brand::smtp},
  };
  for (const Case &c : cases) {
    Mailbox mailbox = account(c.provider);
    // Label and brand are read from the same mailbox because they can differ, and a change to one
    // must not silently move the other.
    mailbox.connection = c.connection;
    EXPECT_EQ(AccountWords::providerLabel(mailbox), QString::fromUtf8(c.text)) << c.label;
    EXPECT_EQ(AccountWords::providerBrand(mailbox), c.brand) << c.label;
  }
  EXPECT_EQ(gmail, QStringLiteral("smtp.gmail.com"));
}

// The status picks the label, tone and pulse, and also which field may supply the hint: the check
// time when active, the pause reason when paused, the last error when failed.
TEST_F(AccountWordsTest, StatusBadgeOfEachState) {
  struct Case {
    const char *label;
    const char *status;
    std::optional<QString> pausedReason;
    std::optional<Mailbox::Connection> connection;
    AccountWords::Status badge;
  };
  auto verified = connection("smtp_imap");
  verified.lastVerifiedAt = QStringLiteral("2026-03-05T15:07:00Z");
  // A check time that is not a date is shown word for word after "Last checked", not dropped.
  auto unreadable = connection("smtp_imap");
  unreadable.lastVerifiedAt = QStringLiteral("yesterday");
  auto broken = connection("smtp_imap");
  broken.lastError = QStringLiteral("535 Authentication failed");
  // An error that is present but empty still replaces the standard failure sentence, so the hint
  // is empty rather than absent.
  auto emptyError = connection("smtp_imap");
  emptyError.lastError = QString();
  const Case cases[] = {
      {"new",
       "new",
       std::nullopt,
       std::nullopt,
       {"Adding", BadgeTone::neutral, false, std::nullopt}},
      {"verifying",
       "verifying",
       std::nullopt,
       std::nullopt,
       {"Checking", BadgeTone::info, true,
        QStringLiteral("Signing in to check the connection\u2026")}},
      {"active without a connection",
       "active",
       std::nullopt,
       std::nullopt,
       {"Connected", BadgeTone::success, false, std::nullopt}},
      {"active never checked",
       "active",
       std::nullopt,
       connection("smtp_imap"),
       {"Connected", BadgeTone::success, false, std::nullopt}},
      {"active checked",
       "active",
       std::nullopt,
       verified,
       {"Connected", BadgeTone::success, false,
        QStringLiteral("Last checked Mar 5, 3:07\u202FPM")}},
      {"active checked at no date",
       "active",
       std::nullopt,
       unreadable,
       {"Connected", BadgeTone::success, false, QStringLiteral("Last checked yesterday")}},
      {"paused with a reason",
       "paused",
       QStringLiteral("Too many bounces"),
       std::nullopt,
       {"Paused", BadgeTone::warning, false, QStringLiteral("Too many bounces")}},
      {"paused without one",
       "paused",
       std::nullopt,
       std::nullopt,
       {"Paused", BadgeTone::warning, false, std::nullopt}},
      {"paused with an empty reason",
       "paused",
       QString(),
       std::nullopt,
       {"Paused", BadgeTone::warning, false, QString()}},
      {"failed without a connection",
       "failed",
       std::nullopt,
       std::nullopt,
       {"Error", BadgeTone::danger, false, QStringLiteral("The last connection check failed.")}},
      {"failed without an error",
       "failed",
       std::nullopt,
       connection("smtp_imap"),
       {"Error", BadgeTone::danger, false, QStringLiteral("The last connection check failed.")}},
      {"failed with an error",
       "failed",
       std::nullopt,
       broken,
       {"Error", BadgeTone::danger, false, QStringLiteral("535 Authentication failed")}},
      {"failed with an empty error",
       "failed",
       std::nullopt,
       emptyError,
       {"Error", BadgeTone::danger, false, QString()}},
      {"disabled",
       "disabled",
       QStringLiteral("ignored"),
       std::nullopt,
       {"Disabled", BadgeTone::neutral, false, std::nullopt}},
      {"two words",
       "needs_attention",
       std::nullopt,
       std::nullopt,
       {"Needs attention", BadgeTone::neutral, false, std::nullopt}},
      {"in capitals",
       "Active",
       std::nullopt,
       verified,
       {"Active", BadgeTone::neutral, false, std::nullopt}},
      {"empty", "", std::nullopt, std::nullopt, {"", BadgeTone::neutral, false, std::nullopt}},
  };
  for (const Case &c : cases) {
    Mailbox mailbox = account("smtp_imap", c.status);
    mailbox.pausedReason = c.pausedReason;
    mailbox.connection = c.connection;
    const AccountWords::Status badge = AccountWords::status(mailbox);
    // Fields are compared one by one so that a failure shows which of them is off.
    EXPECT_EQ(badge.label, c.badge.label) << c.label;
    EXPECT_EQ(badge.tone, c.badge.tone) << c.label;
    EXPECT_EQ(badge.pulse, c.badge.pulse) << c.label;
    EXPECT_EQ(badge.hint, c.badge.hint) << c.label;
  }
}

// The first rule that applies decides: health "error", then status "paused", then no placement
// checks, and last the inbox percentage. An error therefore hides a pause reason, and a pause
// hides the percentage.
TEST_F(AccountWordsTest, HealthHintSpeaksOfErrorsPausesOrPlacement) {
  struct Case {
    const char *label;
    const char *status;
    std::optional<QString> health;
    std::optional<QString> lastError;
    std::optional<QString> pausedReason;
    qint64 placed;
    std::optional<double> percent;
    qint64 spam;
    const char *text;
  };
  // Neither value can be rounded to a whole number, so the sentence must treat both as no
  // percentage.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Percentages round half away from zero: 92.5 gives 93, 92.49 gives 92 and -2.5 gives -3, while
  // -0.4 gives 0 without a minus sign. Counts are bare digits, 12345 and not 12,345, although the
  // locale set here would group them. The spam part appears only above zero, and not at all when
  // there were no checks. 1e19 exceeds a 64-bit integer, about 9.22e18, so its digits must come
  // from the double.
  const Case cases[] = {
      {"an error with its message", "active", QStringLiteral("error"),
       QStringLiteral("Auth failed"), std::nullopt, 10, 90, 0, "Auth failed"},
      {"an error without a message", "failed", QStringLiteral("error"), std::nullopt, std::nullopt,
       10, 90, 0, "The connection failed."},
      {"an error while paused", "paused", QStringLiteral("error"), QStringLiteral("Auth failed"),
       QStringLiteral("Bounces"), 10, 90, 0, "Auth failed"},
      {"an error in capitals", "active", QStringLiteral("Error"), QStringLiteral("Auth failed"),
       std::nullopt, 0, 90, 0, "No placement checks in the last 7 days yet."},
      {"paused with a reason", "paused", QStringLiteral("warning"), std::nullopt,
       QStringLiteral("Bounces"), 10, 90, 0, "Bounces"},
      {"paused without one", "paused", std::nullopt, std::nullopt, std::nullopt, 10, 90, 0,
       "Paused."},
      {"no checks", "active", std::nullopt, std::nullopt, std::nullopt, 0, 90, 3,
       "No placement checks in the last 7 days yet."},
      {"checks below zero", "active", std::nullopt, std::nullopt, std::nullopt, -5, 90, 3,
       "No placement checks in the last 7 days yet."},
      {"no percentage", "active", std::nullopt, std::nullopt, std::nullopt, 10, std::nullopt, 0,
       "0% of 10 checked emails landed in the inbox over 7 days."},
      {"rescued from spam", "active", std::nullopt, std::nullopt, std::nullopt, 10, std::nullopt, 3,
       "0% of 10 checked emails landed in the inbox over 7 days, 3 rescued from spam."},
      {"a half goes up", "active", std::nullopt, std::nullopt, std::nullopt, 40, 92.5, 0,
       "93% of 40 checked emails landed in the inbox over 7 days."},
      {"below a half goes down", "active", std::nullopt, std::nullopt, std::nullopt, 40, 92.49, 1,
       "92% of 40 checked emails landed in the inbox over 7 days, 1 rescued from spam."},
      {"thousands stay bare digits", "active", std::nullopt, std::nullopt, std::nullopt, 12345, 100,
       1500,
       "100% of 12345 checked emails landed in the inbox over 7 days, 1500 rescued from spam."},
      {"not a number counts as none", "active", std::nullopt, std::nullopt, std::nullopt, 10, nan,
       0, "0% of 10 checked emails landed in the inbox over 7 days."},
      {"infinity counts as none", "active", std::nullopt, std::nullopt, std::nullopt, 10, -inf, 0,
       "0% of 10 checked emails landed in the inbox over 7 days."},
      {"a small negative is no minus zero", "active", std::nullopt, std::nullopt, std::nullopt, 10,
       -0.4, 0, "0% of 10 checked emails landed in the inbox over 7 days."},
      {"a negative half goes away from zero", "active", std::nullopt, std::nullopt, std::nullopt,
       10, -2.5, 0, "-3% of 10 checked emails landed in the inbox over 7 days."},
      {"beyond 64 bits from the double", "active", std::nullopt, std::nullopt, std::nullopt, 10,
       1e19, 0, "10000000000000000000% of 10 checked emails landed in the inbox over 7 days."},
  };
  for (const Case &c : cases) {
    Mailbox mailbox = account("smtp_imap", c.status);
    mailbox.health = c.health;
    mailbox.pausedReason = c.pausedReason;
    // Only rows with an error get a connection. "An error without a message" thus covers a mailbox
    // that has none, where the standard sentence must step in.
    if (c.lastError) {
      mailbox.connection = connection("smtp_imap");
      mailbox.connection->lastError = c.lastError;
    }
    // These are set on every row, so the error and pause rows also prove that placement numbers do
    // not leak into their text.
    mailbox.warmup.placed7d = c.placed;
    mailbox.warmup.inboxPct7d = c.percent;
    mailbox.warmup.spam7d = c.spam;
    EXPECT_EQ(AccountWords::healthHint(mailbox), QString::fromUtf8(c.text)) << c.label;
  }
}

// The role is looked at first: a pool account is off the roadmap even when it carries ramp-up
// data. A sender without such data has no roadmap yet.
TEST_F(AccountWordsTest, StageOfTheRoadmap) {
  struct Case {
    const char *label;
    const char *role;
    std::optional<Mailbox::RampupToday> rampup;
    const char *text;
    const char *hint;
  };
  // Gives each state the same two daily numbers, so the closing sentence stays equal and only the
  // opening differs. 1500 also shows that this text does not group digits.
  const auto today = [](const char *state) {
    Mailbox::RampupToday r;
    r.state = QString::fromLatin1(state);
    r.warmupToday = 12;
    r.campaignCapToday = 1500;
    return r;
  };
  // The fully filled case: day 9 and the stage name make the label, and day 3 of 7 becomes "(3/7)"
  // in the hint.
  Mailbox::RampupToday ramping = today("ramping");
  ramping.dayIndex = 9;
  ramping.stageKey = QStringLiteral("slow_ramp");
  ramping.stageName = QStringLiteral("Slow ramp");
  ramping.stageDay = 3;
  ramping.stageDays = 7;
  // An absent warm-up number and a cap of 0 both read as 0, and without a day or stage the label
  // is plain "Ramping".
  Mailbox::RampupToday bare = today("running");
  bare.warmupToday = std::nullopt;
  bare.campaignCapToday = 0;
  // Without a name the stage key is shown. The day within the stage needs its length beside it, so
  // a lone 2 is left out.
  Mailbox::RampupToday keyOnly = today("running");
  keyOnly.stageKey = QStringLiteral("full");
  keyOnly.stageDay = 2;
  // The numbers are printed as they stand, with no arithmetic or range check: the smallest and
  // largest 64-bit values and a length of -1 all reach the text unchanged.
  Mailbox::RampupToday extremes = today("running");
  extremes.dayIndex = std::numeric_limits<qint64>::min();
  extremes.stageName = QStringLiteral("Full");
  extremes.stageDay = std::numeric_limits<qint64>::max();
  extremes.stageDays = -1;
  // Only "scheduled", "paused" and "live" have sentences of their own, matched by case. Every
  // other state here, "Live" and "running" included, is worded as ramping.
  const Case cases[] = {
      {"a pool account", "pool", ramping, "-", "This account is not on a roadmap."},
      {"a pool account without a roadmap", "pool", std::nullopt, "-",
       "This account is not on a roadmap."},
      {"no roadmap", "sender", std::nullopt, "No roadmap",
       "Rampup has not started a roadmap for this account yet."},
      {"scheduled", "sender", today("scheduled"), "Starts soon",
       "The roadmap starts on its first day. 12 warm-up, 1500 campaign emails today."},
      {"paused", "sender", today("paused"), "Paused",
       "The roadmap is paused and holds its level. 12 warm-up, 1500 campaign emails today."},
      {"live", "sender", today("live"), "Live",
       "Roadmap finished: the account sends at full volume. 12 warm-up, 1500 campaign emails "
       "today."},
      {"ramping", "sender", ramping, "Day 9 \u00B7 Slow ramp",
       "Slow ramp (3/7). 12 warm-up, 1500 campaign emails today."},
      {"ramping with nothing named", "sender", bare, "Ramping",
       "Ramping. 0 warm-up, 0 campaign emails today."},
      {"a key and a day without the stage length", "sender", keyOnly, "full",
       "full. 12 warm-up, 1500 campaign emails today."},
      {"a state in capitals ramps", "sender", today("Live"), "Ramping",
       "Ramping. 12 warm-up, 1500 campaign emails today."},
      {"the extremes stay digits", "sender", extremes, "Day -9223372036854775808 \u00B7 Full",
       "Full (9223372036854775807/-1). 12 warm-up, 1500 campaign emails today."},
  };
  for (const Case &c : cases) {
    // A fresh mailbox per row keeps the role and roadmap of one case out of the next.
    Mailbox mailbox = account();
    mailbox.role = QString::fromLatin1(c.role);
    mailbox.rampup = c.rampup;
    const AccountWords::Stage stage = AccountWords::stage(mailbox);
    EXPECT_EQ(stage.label, QString::fromUtf8(c.text)) << c.label;
    EXPECT_EQ(stage.hint, QString::fromUtf8(c.hint)) << c.label;
  }
}

} // namespace accountwordstest
} // namespace vto
