/*
 * Checks the credits tab in two layers: first the functions that turn a credits record into texts,
 * amounts and button looks, then the live tab over a scripted server. The first kind needs no
 * server and runs through tables of records built by small helpers. The second serves a record,
 * opens the tab, clicks its buttons and reads the requests, the toasts and the opened addresses.
 * Plan changes, cancelling and resuming end with a reload, so the record to be found afterwards is
 * set before the click or the answer. The clock, the locale and the opener for links are replaced
 * for each test.
 */
#include "settings/MembersTabFixture.h"

#include "settings/credits/CreditsSegment.h"
#include "settings/credits/CreditsTab.h"

#include "api/Format.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoErrorState.h"
#include "design/foundation/ThemeEnvironment.h"
#include "models/credits/Credits.h"
#include "overlays/images/ExternalLink.h"
#include "tables/table/VtoTable.h"

#include "support/LookChecks.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>

namespace vto::test {
namespace creditstabtest {

inline const QByteArray creditsPath = "/api/v1/w/north/credits";

// Defaults to a plain renewing plan with its date on Mar 4, 2025, so a test names only what
// differs. Pass std::nullopt as `renewsAt` for a subscription without a date.
CreditSubscription
subscription(const QString &plan, std::optional<QString> nextPlan = {},
             bool cancelAtPeriodEnd = false, bool paymentFailed = false,
             std::optional<QString> renewsAt = QStringLiteral("2025-03-04T12:00:00Z")) {
  CreditSubscription s;
  s.plan = plan;
  s.nextPlan = std::move(nextPlan);
  s.cancelAtPeriodEnd = cancelAtPeriodEnd;
  s.paymentFailed = paymentFailed;
  s.renewsAt = std::move(renewsAt);
  return s;
}

// The default is a workspace billed in credits, without a subscription and with checkout on, which
// the tab shows as the free trial.
Credits credits(qint64 balance, std::optional<CreditSubscription> sub = std::nullopt,
                bool checkoutOn = true, QString plan = QStringLiteral("credits"),
                bool comped = false) {
  Credits c;
  c.plan = std::move(plan);
  c.comped = comped;
  c.balance = balance;
  c.checkoutOn = checkoutOn;
  c.subscription = std::move(sub);
  return c;
}

// `createdAt` is kept as text and not checked, so a case can pass an unreadable time on purpose.
CreditEntry entry(const QString &id, const QString &kind, qint64 amount, const QString &createdAt,
                  std::optional<QString> note = std::nullopt, qint64 balanceAfter = 0) {
  CreditEntry e;
  e.id = id;
  e.kind = kind;
  e.amount = amount;
  e.balanceAfter = balanceAfter;
  e.note = std::move(note);
  e.createdAt = createdAt;
  return e;
}

using Look = CreditsTab::PlanButton;
// Short names for the actions keep the table of button looks below readable.
constexpr auto none = Look::Action::none;
constexpr auto checkoutAction = Look::Action::checkout;
constexpr auto change = Look::Action::change;

class CreditsTabTest : public MembersTabFixture {
protected:
  void SetUp() override {
    MembersTabFixture::SetUp();
    // US English, UTC and noon on March 20, 2025. The dates in the expected texts and the month
    // that counts as this one depend on these three.
    Format::setEnvironment({QLocale(QStringLiteral("en_US")), QTimeZone::utc(), [] {
                              return QDateTime::fromString("2025-03-20T12:00:00Z", Qt::ISODate);
                            }});
    // Keeps each address in `opened` and reports success, so a test can check what would have been
    // opened.
    ExternalLink::setOpener([this](const QUrl &url) {
      opened << url;
      return true;
    });
  }
  // Both settings are global and outlast the fixture. The opener also holds a pointer to this
  // object, so it must be dropped before the object goes.
  void TearDown() override {
    MembersTabFixture::TearDown();
    Format::resetEnvironment();
    ExternalLink::setOpener(nullptr);
  }

  // The record goes through its JSON form, so these tests cover reading it back as well. A later
  // call replaces the answer for the loads that follow.
  void serve(const Credits &record) { server.on("GET", creditsPath).json(200, record.toJson()); }

  // Builds a new tab on each call and waits out its first load, which may also end in an error.
  // `tab` then means the newest one, so go on with it or with the returned reference.
  CreditsTab &openCredits() {
    tab = new CreditsTab(model->session().get(), &settings(), model.get());
    host(tab, QSize(1200, 900));
    // Both flags are checked, because a tab can be free of a first load and still be refreshing.
    EXPECT_TRUE(
        waitUntil([&] { return !tab->credits().isLoading() && !tab->credits().refreshing(); }));
    settle();
    return *tab;
  }

  // The busy key can be cleared while the reload after a change still runs, so a test that waits
  // for the end needs both to be over.
  bool idle() const { return !tab->busy() && !tab->credits().refreshing(); }

  // Follows the order of the plan cards: Starter, Pro, Growth, Scale.
  QStringList buttonTitles() const {
    QStringList out;
    for (VtoButton *button : tab->planButtons()) {
      out << button->title();
    }
    return out;
  }

  void picture(const QString &state, ColorScheme scheme) {
    savePicture(QStringLiteral("credits"), state, scheme);
  }

  // Set by openCredits() and null before it. One test deletes the tab through it.
  CreditsTab *tab = nullptr;
  QList<QUrl> opened;
};

// Either a plan called "credits" or the comped flag is enough. A "pro" record without the flag is
// the one case that isn't billed.
TEST_F(CreditsTabTest, BilledInCreditsOrComped) {
  EXPECT_TRUE(CreditsTab::isBilled(credits(0)));
  EXPECT_TRUE(CreditsTab::isBilled(credits(0, {}, true, "pro", true)));
  EXPECT_FALSE(CreditsTab::isBilled(credits(0, {}, true, "pro", false)));
}

// One record decides four things together, so they are checked side by side. An ending plan hides
// a planned move, and a failed payment replaces the whole summary. A next plan that isn't in the
// list is passed over, and the text says that the plan renews.
TEST_F(CreditsTabTest, NameSummaryAndMeterFollowTheRecord) {
  const QString renews = "5,000 credits a month \u00B7 $99/month \u00B7 renews Mar 4, 2025";
  const struct {
    const char *name;
    Credits record;
    QString plan;
    QString summary;
    // With a plan this is its monthly credits. On the trial it is 100 or the balance, whichever is
    // larger: a balance of 40 gives 100 and 250 gives 250.
    qint64 maximum;
    // Kept between 0 and 1. With 6,000 of 5,000 credits the quotient would be 1.2 and counts as 1,
    // -30 of 100 counts as 0, and 100 of 5,000 is 0.02.
    double fraction;
  } cases[] = {
      {"trial 40", credits(40), "Free trial", "Pick a plan below when you\u2019re ready for more.",
       100, 0.4},
      {"trial 250", credits(250), "Free trial",
       "Pick a plan below when you\u2019re ready for more.", 250, 1},
      {"pro 6000", credits(6000, subscription("monthly_5k")), "Pro", renews, 5000, 1},
      {"moves to starter", credits(100, subscription("monthly_5k", "monthly_1k")), "Pro",
       "5,000 credits a month \u00B7 $99/month \u00B7 moves to Starter on Mar 4, 2025", 5000, 0.02},
      {"ends", credits(100, subscription("monthly_5k", "monthly_1k", true)), "Pro",
       "5,000 credits a month \u00B7 $99/month \u00B7 ends Mar 4, 2025", 5000, 0.02},
      {"payment failed", credits(100, subscription("monthly_5k", {}, false, true)), "Pro",
       "Your last payment failed. Update your card to keep your plan.", 5000, 0.02},
      {"unknown plan", credits(40, subscription("monthly_7k")), "Free trial", "", 100, 0.4},
      {"unknown next plan", credits(100, subscription("monthly_5k", "monthly_9k")), "Pro", renews,
       5000, 0.02},
      {"no renewal date", credits(100, subscription("monthly_5k", {}, false, false, std::nullopt)),
       "Pro", "5,000 credits a month \u00B7 $99/month \u00B7 renews your next renewal", 5000, 0.02},
      {"negative balance", credits(-30), "Free trial",
       "Pick a plan below when you\u2019re ready for more.", 100, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const auto current = CreditsTab::currentPlan(c.record);
    // No current plan means the trial, and so does a subscription to a plan that isn't in the
    // list. In that second case the summary is empty, because there is a subscription but nothing
    // to say about it.
    EXPECT_EQ(current ? current->name : QStringLiteral("Free trial"), c.plan);
    EXPECT_EQ(CreditsTab::planSummary(c.record.subscription, CreditsTab::renewalText(c.record)),
              c.summary);
    EXPECT_EQ(CreditsTab::meterMaximum(c.record), c.maximum);
    EXPECT_DOUBLE_EQ(CreditsTab::meterFraction(c.record), c.fraction);
  }
}

// Each case lists the looks of all four plans in their order. Without a known plan the buttons
// lead to checkout, and with one they change the plan. The busy key then decides which of them
// loads and which are blocked.
TEST_F(CreditsTabTest, EachPlanButtonByTheCaseThatApplies) {
  // The plan in use has a button that does nothing, whether or not something is busy.
  const Look yours{"Your plan", ButtonVariant::secondary, false, false, none};
  const struct {
    const char *name;
    Credits record;
    // Holds the id of the plan being changed or the name of another action. "portal" matches no
    // plan, so the plan buttons are blocked and none of them loads.
    std::optional<QString> busy;
    // After the title and the variant come loading, enabled and the action. A loading button stays
    // enabled while the others are disabled, as in the two cases busy with monthly_5k.
    QList<Look> looks;
  } cases[] = {
      {"trial",
       credits(40),
       {},
       {{"Choose Starter", ButtonVariant::primary, false, true, checkoutAction},
        {"Choose Pro", ButtonVariant::primary, false, true, checkoutAction},
        {"Choose Growth", ButtonVariant::primary, false, true, checkoutAction},
        {"Choose Scale", ButtonVariant::primary, false, true, checkoutAction}}},
      {"pro",
       credits(6000, subscription("monthly_5k")),
       {},
       {{"Downgrade", ButtonVariant::ghost, false, true, change},
        yours,
        {"Upgrade to Growth", ButtonVariant::primary, false, true, change},
        {"Upgrade to Scale", ButtonVariant::primary, false, true, change}}},
      {"pro moving to starter",
       credits(100, subscription("monthly_5k", "monthly_1k")),
       {},
       {{"From Mar 4, 2025", ButtonVariant::secondary, false, false, none},
        {"Keep Pro", ButtonVariant::secondary, false, true, change},
        {"Upgrade to Growth", ButtonVariant::primary, false, true, change},
        {"Upgrade to Scale", ButtonVariant::primary, false, true, change}}},
      {"next plan unknown",
       credits(100, subscription("monthly_5k", "monthly_9k")),
       {},
       {{"Downgrade", ButtonVariant::ghost, false, true, change},
        {"Keep Pro", ButtonVariant::secondary, false, true, change},
        {"Upgrade to Growth", ButtonVariant::primary, false, true, change},
        {"Upgrade to Scale", ButtonVariant::primary, false, true, change}}},
      {"checkout off",
       credits(40, {}, false),
       {},
       {{"Choose Starter", ButtonVariant::primary, false, false, checkoutAction},
        {"Choose Pro", ButtonVariant::primary, false, false, checkoutAction},
        {"Choose Growth", ButtonVariant::primary, false, false, checkoutAction},
        {"Choose Scale", ButtonVariant::primary, false, false, checkoutAction}}},
      {"busy portal",
       credits(6000, subscription("monthly_5k")),
       QStringLiteral("portal"),
       {{"Downgrade", ButtonVariant::ghost, false, false, change},
        yours,
        {"Upgrade to Growth", ButtonVariant::primary, false, false, change},
        {"Upgrade to Scale", ButtonVariant::primary, false, false, change}}},
      {"busy pro, trial",
       credits(40),
       QStringLiteral("monthly_5k"),
       {{"Choose Starter", ButtonVariant::primary, false, false, checkoutAction},
        {"Choose Pro", ButtonVariant::primary, true, true, checkoutAction},
        {"Choose Growth", ButtonVariant::primary, false, false, checkoutAction},
        {"Choose Scale", ButtonVariant::primary, false, false, checkoutAction}}},
      {"busy pro, keeping it",
       credits(100, subscription("monthly_5k", "monthly_1k")),
       QStringLiteral("monthly_5k"),
       {{"From Mar 4, 2025", ButtonVariant::secondary, false, false, none},
        {"Keep Pro", ButtonVariant::secondary, true, true, change},
        {"Upgrade to Growth", ButtonVariant::primary, false, false, change},
        {"Upgrade to Scale", ButtonVariant::primary, false, false, change}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // Reads `looks` by the plan's position, so a plan added to the list needs an entry in every
    // case above.
    for (qsizetype i = 0; i < MonthlyPlan::all().size(); ++i) {
      const Look look = CreditsTab::planButton(MonthlyPlan::all()[i], c.record, c.busy);
      // The title and both flags go into the message, since a failed comparison of the whole look
      // wouldn't say which part differs.
      EXPECT_EQ(look, c.looks[i]) << look.title.toStdString() << " " << look.loading << " "
                                  << look.enabled;
    }
  }
}

// Prices come in cents and drop the fraction when it is zero: 2900 gives "$29" but 2950 gives
// "$29.50".
TEST_F(CreditsTabTest, PricesSavingsAndRenewalDates) {
  const struct {
    qint64 cents;
    QString text;
  } prices[] = {{2900, "$29"}, {99900, "$999"}, {100000, "$1,000"}, {2950, "$29.50"}};
  for (const auto &p : prices) {
    EXPECT_EQ(CreditsTab::priceText(p.cents), p.text);
  }
  QList<qint64> saves;
  for (const MonthlyPlan &plan : MonthlyPlan::all()) {
    saves << plan.saves();
  }
  // In the order of the plans. The first saves nothing, and the figure grows with the size of the
  // plan.
  EXPECT_EQ(saves, (QList<qint64>{0, 32, 48, 66}));
  EXPECT_EQ(CreditsTab::renewalText(credits(0)), "your next renewal");
  EXPECT_EQ(CreditsTab::renewalText(credits(0, subscription("monthly_5k"))), "Mar 4, 2025");
  // A date that can't be read gets the same wording as a missing one, so the raw text never
  // reaches the screen.
  EXPECT_EQ(CreditsTab::renewalText(
                credits(0, subscription("monthly_5k", {}, false, false, QStringLiteral("soon")))),
            "your next renewal");
}

// The first flag is on for a running subscription and the second is added when it is about to end.
// Both stay off without a subscription, with checkout off or for a comped workspace. Comped also
// wins over the text about checkout, so that case shows the usual one.
TEST_F(CreditsTabTest, TheFooterByCheckoutCompedAndSubscription) {
  const QString paid =
      "Paid monthly by card. Cancel anytime. Unused credits don\u2019t carry over.";
  const QString off = "Card checkout isn\u2019t switched on yet.";
  const struct {
    const char *name;
    Credits record;
    CreditsTab::Footer footer;
  } cases[] = {
      {"trial", credits(40), {paid, false, false}},
      {"off with a plan", credits(40, subscription("monthly_5k"), false), {off, false, false}},
      {"off but comped",
       credits(40, subscription("monthly_5k"), false, "x", true),
       {paid, false, false}},
      {"active", credits(40, subscription("monthly_5k")), {paid, true, false}},
      {"ending", credits(40, subscription("monthly_5k", {}, true)), {paid, true, true}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CreditsTab::footer(c.record), c.footer);
  }
}

// Sums the size of each "spend" entry from the first of the month on, whatever its sign. Other
// kinds are left out, so a refund of 20 doesn't turn 30 into 10.
TEST_F(CreditsTabTest, UsedThisMonthCountsSpendingSinceLocalMidnightOnTheFirst) {
  // Handed in and not taken from the UTC setting of the fixture, so a mix-up of the two zones
  // would show in the cases around midnight.
  const QTimeZone berlin("Europe/Berlin");
  // Sets the month that is counted. It is still March 20 in Berlin at this moment.
  const QDateTime now = QDateTime::fromString("2025-03-20T12:00:00Z", Qt::ISODate);
  const struct {
    const char *name;
    QList<CreditEntry> history;
    // In the first case 30 and 20 from March make 50. Counting the February entry too would give
    // 100.
    qint64 used;
  } cases[] = {
      {"this month and last",
       {entry("a", "spend", -30, "2025-03-05T10:00:00Z"),
        entry("b", "spend", -20, "2025-03-19T10:00:00Z"),
        entry("c", "spend", -50, "2025-02-27T10:00:00Z")},
       50},
      {"positive spend counts", {entry("a", "spend", 10, "2025-03-05T10:00:00Z")}, 10},
      {"a refund does not lower it",
       {entry("a", "spend", -30, "2025-03-05T10:00:00Z"),
        entry("b", "refund", 20, "2025-03-06T10:00:00Z")},
       30},
      {"unreadable time left out", {entry("a", "spend", -30, "someday")}, 0},
      // Midnight on the 1st in Berlin is 23:00 UTC on the last day of February.
      {"at local midnight", {entry("a", "spend", -7, "2025-02-28T23:00:00Z")}, 7},
      {"just before it", {entry("a", "spend", -7, "2025-02-28T22:59:59Z")}, 0},
      {"no wrap",
       {entry("a", "spend", std::numeric_limits<qint64>::min(), "2025-03-05T10:00:00Z"),
        entry("b", "spend", -5, "2025-03-05T10:00:00Z")},
       std::numeric_limits<qint64>::max()},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The start of the month belongs to it: an entry at 23:00:00 UTC on February 28 counts its 7,
    // and one second earlier counts 0. The smallest 64-bit number has no positive counterpart in
    // its type, so the sum stops at the largest value and stays there when 5 more are added.
    EXPECT_EQ(CreditsTab::usedThisMonth(c.history, now, berlin), c.used);
  }
}

// A note wins over the label of its kind, but an empty note is treated as none. A kind without a
// label shows its raw name.
TEST_F(CreditsTabTest, HistoryRowsTextAndAmounts) {
  EXPECT_EQ(CreditsTab::entryText(entry("a", "refund", 5, "x", QStringLiteral("Bounced lead"))),
            "Bounced lead");
  EXPECT_EQ(CreditsTab::entryText(entry("a", "refund", 5, "x", QString())), "Given back");
  EXPECT_EQ(CreditsTab::entryText(entry("a", "refund", 5, "x")), "Given back");
  EXPECT_EQ(CreditsTab::entryText(entry("a", "adjust", 5, "x")), "Changed by Vantoro");
  EXPECT_EQ(CreditsTab::entryText(entry("a", "bonus", 5, "x")), "bonus");
  EXPECT_EQ(CreditsTab::amountText(1500), "+1,500");
  // The sign is the true minus character U+2212, not a hyphen. Zero gets it as well, since only
  // amounts above zero take a plus.
  EXPECT_EQ(CreditsTab::amountText(-1500), "\u22121,500");
  EXPECT_EQ(CreditsTab::amountText(0), "\u22120");
}

// Covers the two views that replace the plans: the card for a workspace not billed in credits and
// the error with its retry.
TEST_F(CreditsTabTest, NotBilledShowsOneCardAndAFailedLoadRetries) {
  signedIn();
  // The plan is "pro" without the comped flag, so the record loads well and still shows no plan to
  // buy.
  serve(credits(40, {}, true, "pro"));
  CreditsTab &shown = openCredits();
  ASSERT_TRUE(shown.notBilledCard());
  EXPECT_TRUE(shown.notBilledCard()->isVisible());
  EXPECT_TRUE(shown.planButtons().isEmpty());

  server.on("GET", creditsPath).json(500, QJsonObject{});
  // A new tab is needed for the error view, since the one before already holds a record.
  CreditsTab &failed = openCredits();
  ASSERT_TRUE(failed.errorState());
  EXPECT_TRUE(failed.errorState()->isVisible());
  // Held back, so the state between the click on retry and the answer can be looked at.
  server.on("GET", creditsPath).json(200, credits(40).toJson()).hold();
  failed.errorState()->retryButton()->click();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // The skeleton again while the new load runs.
  EXPECT_FALSE(failed.errorState()->isVisible());
  EXPECT_TRUE(failed.planButtons().isEmpty());
  server.release();
  // The four buttons appear only once the record has arrived, so they mark the end of the retry.
  ASSERT_TRUE(waitUntil([&] { return failed.planButtons().size() == 4; }));
  EXPECT_FALSE(failed.errorState()->isVisible());
  EXPECT_EQ(failed.planName()->text(), "Free trial");
  // A trial counts against 100 credits, which makes the meter 40 of 100, or 0.4.
  EXPECT_EQ(failed.creditsLeftText(), "40 / 100");
  EXPECT_DOUBLE_EQ(failed.meterTarget(), 0.4);
}

// A checkout asks the server for an address and opens it outside the app. The tab doesn't reload
// at this point, because the payment hasn't happened yet.
TEST_F(CreditsTabTest, CheckoutOpensOnlyAWebAddressAndClearsTheBusyKey) {
  signedIn();
  serve(credits(40));
  CreditsTab &shown = openCredits();
  server.on("POST", creditsPath + "/checkout")
      .json(200, QJsonObject{{"url", "https://pay.example/c/1"}})
      .hold();
  // Position 1 is Pro, so the busy key and the plan in the request are both monthly_5k.
  shown.planButtons()[1]->click();
  // Checked without a wait: the click itself has to set the key, or a second click could start
  // another checkout.
  EXPECT_EQ(shown.busy(), std::optional<QString>("monthly_5k"));
  EXPECT_TRUE(shown.planButtons()[1]->isLoading());
  EXPECT_FALSE(shown.planButtons()[0]->isEnabled());
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_EQ(lastBody("POST", creditsPath + "/checkout"), (QJsonObject{{"plan", "monthly_5k"}}));
  // Taken while the answer is still held, so any load after the release would be noticed.
  const qsizetype loads = count("GET", creditsPath);
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !shown.busy(); }));
  EXPECT_EQ(opened, QList<QUrl>{QUrl("https://pay.example/c/1")});
  EXPECT_EQ(count("GET", creditsPath), loads) << "the reload waits for the app's return";
  EXPECT_TRUE(shown.planButtons()[0]->isEnabled());

  // A script address, a local file and plain text are all refused. The key has to clear on this
  // path as well, or the next round couldn't click the button.
  for (const char *answer : {"javascript:x", "file:///etc/passwd", "not an address"}) {
    SCOPED_TRACE(answer);
    server.on("POST", creditsPath + "/checkout").json(200, QJsonObject{{"url", answer}});
    shown.planButtons()[0]->click();
    ASSERT_TRUE(waitUntil([&] { return !shown.busy(); }));
  }
  // The one address is from the first checkout, so none of the three answers reached the opener.
  EXPECT_EQ(opened.size(), 1) << "nothing else opened";
}

// Opening the portal changes nothing in the record, so a failure is only reported. This differs
// from a refused plan change, which reloads.
TEST_F(CreditsTabTest, APortalFailureToastsWithoutAReload) {
  signedIn();
  serve(credits(40, subscription("monthly_5k")));
  CreditsTab &shown = openCredits();
  // A running subscription has the portal and cancel buttons. The keep button takes the place of
  // cancel only when the plan is ending.
  ASSERT_TRUE(shown.portalButton());
  ASSERT_TRUE(shown.cancelButton());
  EXPECT_EQ(shown.keepButton(), nullptr);
  // Held, so the blocked buttons can be checked while the request is open.
  server.on("POST", creditsPath + "/portal").json(500, QJsonObject{}).hold();
  const qsizetype loads = count("GET", creditsPath);
  const qsizetype toasts = everyToast.size();
  shown.portalButton()->click();
  EXPECT_TRUE(shown.portalButton()->isLoading());
  EXPECT_FALSE(shown.cancelButton()->isEnabled());
  // One busy key covers the whole tab, so plan changes are blocked while the portal is being
  // opened.
  for (VtoButton *button : shown.planButtons()) {
    EXPECT_FALSE(button->isEnabled());
  }
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.release();
  ASSERT_TRUE(waitUntil([&] { return !shown.busy(); }));
  // Exactly one toast more, so the failure is reported once.
  EXPECT_EQ(everyToast.size(), toasts + 1);
  EXPECT_EQ(count("GET", creditsPath), loads);
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(shown.cancelButton()->isEnabled());
}

// Goes through an upgrade, a downgrade and a refused change. Each asks first with a text of its
// own, and each one that is confirmed reloads, since the server alone knows what was charged and
// added.
TEST_F(CreditsTabTest, PlanChangesAskWithTheirTextsAndAlwaysReload) {
  signedIn();
  serve(credits(900, subscription("monthly_1k")));
  CreditsTab &shown = openCredits();
  EXPECT_EQ(buttonTitles(),
            (QStringList{"Your plan", "Upgrade to Pro", "Upgrade to Growth", "Upgrade to Scale"}));

  // Upgrade from Starter to Pro: declined first, nothing sent.
  shown.planButtons()[1]->click();
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  EXPECT_EQ(confirmTitle(), "Upgrade to Pro?");
  EXPECT_EQ(confirmBody(), "We charge your card $99 today, less what\u2019s left of this month. "
                           "Your new month starts today with 5,000 credits.");
  // Return presses the default button, so it has to be the one that names the action.
  EXPECT_EQ(qobject_cast<VtoButton *>(model->overlays()->modal()->defaultButton())->title(),
            "Upgrade");
  answerConfirm(false);
  settle();
  // Declining has to end before anything is sent and before the busy key is set.
  EXPECT_EQ(count("POST", creditsPath + "/plan"), 0);
  EXPECT_EQ(shown.busy(), std::nullopt);

  server.on("POST", creditsPath + "/plan").json(200, QJsonObject{{"added", 1000}});
  shown.planButtons()[1]->click();
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  answerConfirm(true);
  // The task goes on only after the dialog has closed, so the key is waited for here and not read
  // right after the answer.
  ASSERT_TRUE(waitUntil([&] { return shown.busy() == QStringLiteral("monthly_5k"); }));
  // Counted while the change is running, before its reload, so the end must show exactly one load
  // more.
  const qsizetype loads = count("GET", creditsPath);
  ASSERT_TRUE(waitUntil([&] { return idle(); }));
  EXPECT_EQ(lastBody("POST", creditsPath + "/plan"), (QJsonObject{{"plan", "monthly_5k"}}));
  // A number above zero picks this text. The downgrade below gets 0 and a text about the next
  // renewal.
  EXPECT_EQ(everyToast.constLast(), "1,000 credits added");
  EXPECT_EQ(count("GET", creditsPath), loads + 1);

  // Downgrade from Growth to Pro.
  serve(credits(900, subscription("monthly_20k", {}, false, false, std::nullopt)));
  // A new tab picks up the Growth record. The reference from above isn't used after this, only
  // `tab`.
  openCredits();
  tab->planButtons()[1]->click();
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  EXPECT_EQ(confirmTitle(), "Downgrade to Pro?");
  // The subscription has no renewal date, so the text falls back on "your next renewal" where a
  // date would stand.
  EXPECT_EQ(confirmBody(), "You keep this month\u2019s credits until your next renewal. After "
                           "that it\u2019s $99 a month with 5,000 credits.");
  server.on("POST", creditsPath + "/plan").json(200, QJsonObject{{"added", 0}});
  answerConfirm(true);
  // The tab is still idle just after the dialog is answered, so that alone could end the wait too
  // early. The count makes sure of the request: one from the upgrade and one from this downgrade,
  // as the declined question sent none.
  ASSERT_TRUE(waitUntil([&] { return idle() && count("POST", creditsPath + "/plan") == 2; }));
  EXPECT_EQ(everyToast.constLast(), "Your plan changes on your next renewal");

  // A refused change still reloads.
  server.on("POST", creditsPath + "/plan").json(500, QJsonObject{});
  const qsizetype before = count("GET", creditsPath);
  // Position 3 is Scale, an upgrade from Growth, so this asks its question like the others.
  tab->planButtons()[3]->click();
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  answerConfirm(true);
  // The reload is the proof here. Without the count, the idle moment before the request would
  // already pass.
  ASSERT_TRUE(waitUntil([&] { return idle() && count("GET", creditsPath) == before + 1; }));
}

// Keeping the current plan only withdraws a planned move and charges nothing, so it goes out at
// once.
TEST_F(CreditsTabTest, KeepingThePlanSendsItWithoutAQuestion) {
  signedIn();
  serve(credits(900, subscription("monthly_5k", "monthly_1k")));
  CreditsTab &shown = openCredits();
  EXPECT_EQ(buttonTitles()[1], "Keep Pro");
  // The plan that is to come shows its starting date and can't be clicked.
  EXPECT_FALSE(shown.planButtons()[0]->isEnabled()) << "From Mar 4, 2025";
  server.on("POST", creditsPath + "/plan").json(200, QJsonObject{{"added", 0}});
  shown.planButtons()[1]->click();
  EXPECT_FALSE(confirmShown());
  // With no dialog in between, the key is set by the click itself.
  EXPECT_EQ(shown.busy(), std::optional<QString>("monthly_5k"));
  ASSERT_TRUE(waitUntil([&] { return idle(); }));
  EXPECT_EQ(lastBody("POST", creditsPath + "/plan"), (QJsonObject{{"plan", "monthly_5k"}}));
  // The server added 0 here just as for a downgrade, so the text has to come from the kind of
  // change and not from the number.
  EXPECT_EQ(everyToast.constLast(), "You\u2019re staying on this plan");
}

// The cancel and keep buttons follow the loaded record and not the click, so each swap is seen
// only after the reload.
TEST_F(CreditsTabTest, CancelAsksThenShowsKeepPlanAfterTheReload) {
  signedIn();
  serve(credits(900, subscription("monthly_5k")));
  CreditsTab &shown = openCredits();
  shown.cancelButton()->click();
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  EXPECT_EQ(confirmTitle(), "Cancel your plan?");
  EXPECT_EQ(confirmBody(), "You keep your credits until Mar 4, 2025. After that they\u2019re gone "
                           "and we don\u2019t charge you again.");
  EXPECT_EQ(shown.busy(), std::nullopt) << "the question sets no busy key";
  answerConfirm(false);
  settle();
  EXPECT_EQ(count("POST", creditsPath + "/cancel"), 0);

  server.on("POST", creditsPath + "/cancel").json(200, QJsonObject{});
  // Set before the question is answered, so the reload after the cancel finds the ending plan.
  serve(credits(900, subscription("monthly_5k", {}, true)));
  shown.cancelButton()->click();
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  answerConfirm(true);
  // Waits for the new button as well, because the tab is also idle before the request has started.
  ASSERT_TRUE(waitUntil([&] { return idle() && shown.keepButton() != nullptr; }));
  EXPECT_EQ(everyToast.constLast(), "Your plan ends on Mar 4, 2025");
  EXPECT_EQ(shown.cancelButton(), nullptr);

  server.on("POST", creditsPath + "/resume").json(200, QJsonObject{});
  serve(credits(900, subscription("monthly_5k")));
  shown.keepButton()->click();
  // Resuming asks no question, so the button is loading right after the click.
  EXPECT_TRUE(shown.keepButton()->isLoading());
  ASSERT_TRUE(waitUntil([&] { return idle() && shown.cancelButton() != nullptr; }));
  EXPECT_EQ(everyToast.constLast(), "You\u2019re staying on your plan");
}

// The entries arrive with the record, so changing the segment needs no new load. The figure for
// the month covers spending only, while the table lists every entry.
TEST_F(CreditsTabTest, UsageShowsTheMonthsSpendingAndTheLedger) {
  signedIn();
  Credits record = credits(120);
  // Of these three only the first counts: the second is a purchase and the third is from February.
  // That leaves 30.
  record.history = {entry("e1", "spend", -30, "2025-03-05T10:00:00Z", {}, 120),
                    entry("e2", "purchase", 1500, "2025-03-01T10:00:00Z", {}, 150),
                    entry("e3", "spend", -50, "2025-02-20T10:00:00Z", {}, 0)};
  serve(record);
  CreditsTab &shown = openCredits();
  shown.setTab(QStringLiteral("usage"));
  settle();
  // The list of plan buttons empties with its segment, and it fills again when the plans come
  // back.
  EXPECT_TRUE(shown.planButtons().isEmpty());
  EXPECT_EQ(shown.usedThisMonthText(), "30");
  ASSERT_TRUE(shown.historyTable());
  EXPECT_EQ(shown.historyTable()->rowCount(), 3);
  shown.setTab(QStringLiteral("plans"));
  EXPECT_EQ(shown.planButtons().size(), 4);

  // An empty ledger: nothing used, the balance still left, and "Nothing yet.".
  serve(credits(120));
  CreditsTab &empty = openCredits();
  empty.setTab(QStringLiteral("usage"));
  settle();
  EXPECT_EQ(empty.usedThisMonthText(), "0");
  ASSERT_TRUE(empty.historyTable());
  // The text has to be visible as well as present, so a label that exists but is hidden doesn't
  // count.
  bool nothingYet = false;
  for (TextBlock *text : empty.historyTable()->findChildren<TextBlock *>()) {
    nothingYet = nothingYet || (text->text() == "Nothing yet." && text->isVisible());
  }
  EXPECT_TRUE(nothingYet);
}

// The fade covers only the part below the plan card, so the card must not move while the segments
// change.
TEST_F(CreditsTabTest, ASegmentChangeFadesTheOneBeforeAndKeepsThePlanCard) {
  signedIn();
  serve(credits(40));
  CreditsTab &shown = openCredits();
  const QRect nameAt = shown.planName()->geometry();
  // Turned on for this test only. It goes back to reduced motion further down, so the later tests
  // have still pictures.
  ThemeEnvironment::shared().setReduceMotion(false);
  shown.setTab(QStringLiteral("usage"));
  EXPECT_TRUE(shown.segment()->isFading());
  EXPECT_EQ(shown.planName()->geometry(), nameAt);
  // The fade ends on the frame clock.
  for (int i = 0; i < 60 && shown.segment()->isFading(); ++i) {
    settle();
  }
  EXPECT_FALSE(shown.segment()->isFading());
  ThemeEnvironment::shared().setReduceMotion(true);
  shown.setTab(QStringLiteral("plans"));
  // The segment has to be in place at once, with no frame of a fade in between.
  EXPECT_FALSE(shown.segment()->isFading()) << "no fade under reduce motion";
}

// Someone who has paid in the browser comes back to the app, and that is when the record has to
// load again.
TEST_F(CreditsTabTest, ComingBackToTheAppReloadsOnlyWhileTheTabShows) {
  signedIn();
  serve(credits(40));
  openCredits();
  const qsizetype loads = count("GET", creditsPath);
  // Emitted by hand, since a test run has no real switch between windows.
  emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
  ASSERT_TRUE(waitUntil([&] { return count("GET", creditsPath) == loads + 1 && idle(); }));
  // This load is a refresh, so what was shown stays and no skeleton takes its place.
  EXPECT_EQ(tab->planButtons().size(), 4) << "the plans stay on screen";
  // Deleting the tab also ends its connection to the application's signal, so the second emit
  // finds nobody to start a load.
  delete tab;
  emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
  settle();
  EXPECT_EQ(count("GET", creditsPath), loads + 1);
}

// Saves one picture per state and scheme and checks the layout along with it, so overlapping cards
// fail even where nobody looks at the pictures.
TEST_F(CreditsTabTest, Pictures) {
  signedIn();
  // Holds spending, a purchase, a refund with a note and a trial grant, so the table shows both
  // signs and both sources of its text.
  Credits usage = credits(3870, subscription("monthly_5k"));
  usage.history = {entry("e1", "spend", -130, "2025-03-05T10:00:00Z", {}, 3870),
                   entry("e2", "purchase", 5000, "2025-03-01T10:00:00Z", {}, 4000),
                   entry("e3", "refund", 20, "2025-02-25T10:00:00Z", QStringLiteral("Bounced"), 20),
                   entry("e4", "trial", 100, "2025-02-20T10:00:00Z", {}, 100)};
  const struct {
    const char *name;
    Credits record;
  } states[] = {
      {"not-billed", credits(0, {}, true, "pro")},
      {"trial", credits(40)},
      {"pro", credits(3870, subscription("monthly_5k"))},
      {"pending", credits(3870, subscription("monthly_5k", "monthly_1k"))},
      {"failed", credits(3870, subscription("monthly_5k", {}, false, true))},
  };
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    for (const auto &s : states) {
      SCOPED_TRACE(s.name);
      serve(s.record);
      openCredits();
      picture(QString::fromLatin1(s.name), scheme);
      EXPECT_TRUE(shownRight(window.get()));
      // The plan cards stand side by side in one row, each holding its button.
      const QList<QWidget *> cards = tab->planCards();
      const QList<VtoButton *> buttons = tab->planButtons();
      // Stops before the loop on a mismatch, because it reads a button for each card by the same
      // position.
      ASSERT_EQ(buttons.size(), cards.size());
      EXPECT_TRUE(apart(QList<const QWidget *>(cards.begin(), cards.end())));
      for (qsizetype i = 0; i < cards.size(); ++i) {
        // Mapped to the tab, since a card's own position counts from its parent and couldn't be
        // compared across parents.
        EXPECT_EQ(cards[i]->mapTo(tab, QPoint(0, 0)).y(), cards[0]->mapTo(tab, QPoint(0, 0)).y());
        EXPECT_TRUE(inside(buttons[i], cards[i]));
      }
    }
    // Done after the states, because the usage picture needs the other segment and has no plan
    // cards to check.
    serve(usage);
    openCredits();
    tab->setTab(QStringLiteral("usage"));
    picture(QStringLiteral("usage"), scheme);
    EXPECT_TRUE(shownRight(window.get()));
    ASSERT_TRUE(tab->historyTable());
    EXPECT_TRUE(inside(tab->historyTable(), tab));
  }
}

} // namespace creditstabtest
} // namespace vto::test
