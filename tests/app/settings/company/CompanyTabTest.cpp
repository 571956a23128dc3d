/*
 * Drives the company tab against a scripted server and a clock that moves when a test says so, and
 * checks what its research, profile and value cards show. Each test signs in and sets the replies
 * for companyPath before open() builds the tab, because its first load takes them at once. A later
 * server.on() for the same path takes over from the earlier one, which is how a profile changes
 * between two polls. The reference from open() belongs to the fixture's `tab`, so it is not used
 * again after tab.reset(). The settings record is a separate load, and the value card waits for
 * it.
 */
#include "CompanyFixture.h"

#include "settings/company/CompanyFindings.h"
#include "settings/company/CompanyProfileCard.h"
#include "settings/company/OpportunityValueCard.h"

#include "design/controls/Skeleton.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoErrorState.h"

#include "support/LookChecks.h"

#include <QDir>
#include <QJsonArray>

namespace vto::test {
namespace companytabtest {

using namespace std::chrono_literals;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class CompanyTabTest : public CompanyFixture {};

// Each row serves one profile, opens a new tab on it and compares the badge, both text lines, the
// button and the polling. The rows with missing or unreadable data pin the fallbacks, so a new
// status or wording needs a row here.
TEST_F(CompanyTabTest, TheResearchCardFollowsTheStatus) {
  signedIn();
  struct Case {
    const char *name;
    QJsonObject profile;
    QString badge;
    BadgeTone tone;
    // Stands for the polling state too: the badge pulses in the same two rows, queued and running,
    // in which the tab must be asking the server again.
    bool pulse;
    QString line;
    // Empty means that the error text must be hidden as well as blank.
    QString secondLine;
    QString button;
    // False without a website, as there is nothing to read, and while a research is queued or
    // running, so that a second one can't be started over it.
    bool enabled;
  };
  // Shared by the queued and running rows, which differ in their badge text alone.
  const QString reading = QStringLiteral(
      "Reading your website, blog articles and social profiles. This takes a minute or two.");
  // The time 15:07Z is expected as 3:07 PM, so the tab has to show it in UTC and in the US form. A
  // time that can't be read ("soon") falls back to the introduction instead of an empty date. An
  // unknown status ("paused") gets the neutral "Not started" badge, yet its button says "Research
  // again", since "Start research" is expected for idle alone.
  const Case cases[] = {
      {"never researched", companyJson("idle"), "Not started", BadgeTone::neutral, false,
       "We read your website, blog and social profiles, then write your company summary.", "",
       "Start research", true},
      {"no website", companyJson("idle", {{"website", QJsonValue::Null}}), "Not started",
       BadgeTone::neutral, false, "Add your website first.", "", "Start research", false},
      {"queued", companyJson("queued"), "Queued", BadgeTone::info, true, reading, "",
       "Research again", false},
      {"running", companyJson("running"), "Researching", BadgeTone::info, true, reading, "",
       "Research again", false},
      {"done", companyJson("done", {{"researchedAt", "2026-03-05T15:07:00Z"}}), "Done",
       BadgeTone::success, false, "Last researched Mar 5, 2026 at 3:07\u202fPM", "",
       "Research again", true},
      {"done with an error",
       companyJson("done",
                   {{"researchedAt", "2026-03-05T15:07:00Z"}, {"researchError", "Blog timed out"}}),
       "Done", BadgeTone::success, false, "Last researched Mar 5, 2026 at 3:07\u202fPM",
       "Blog timed out", "Research again", true},
      {"unreadable time", companyJson("done", {{"researchedAt", "soon"}}), "Done",
       BadgeTone::success, false,
       "We read your website, blog and social profiles, then write your company summary.", "",
       "Research again", true},
      {"failed", companyJson("failed", {{"researchError", "The site refused us"}}), "Failed",
       BadgeTone::danger, false, "The site refused us", "", "Research again", true},
      {"failed without a word", companyJson("failed"), "Failed", BadgeTone::danger, false,
       "The research didn\u2019t finish. Try again.", "", "Research again", true},
      {"a status the client does not know", companyJson("paused"), "Not started",
       BadgeTone::neutral, false,
       "We read your website, blog and social profiles, then write your company summary.", "",
       "Research again", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    server.on("GET", companyPath).json(200, c.profile);
    CompanyTab &shown = open();
    EXPECT_EQ(shown.researchBadge()->text(), c.badge);
    EXPECT_EQ(shown.researchBadge()->tone(), c.tone);
    EXPECT_EQ(shown.researchBadge()->pulse(), c.pulse);
    // Every plain space becomes U+202F in both texts, so "3:07 PM" compares equal whichever space
    // was written before "PM". The opening words are then turned back the same way on both sides.
    // Lines without those words just keep the swapped spaces, which changes nothing in the
    // comparison.
    QString line = shown.researchText()->text();
    // The time's space before "PM" differs between ICU versions.
    line.replace(QChar(0x20), QChar(0x202f))
        .replace(QStringLiteral("Last\u202fresearched\u202f"), QStringLiteral("Last researched "));
    QString expected = c.line;
    expected.replace(QChar(0x20), QChar(0x202f))
        .replace(QStringLiteral("Last\u202fresearched\u202f"), QStringLiteral("Last researched "));
    EXPECT_EQ(line, expected);
    // isVisibleTo() asks whether the text would show if the tab did, so the answer doesn't depend
    // on the window being on screen.
    EXPECT_EQ(shown.researchErrorText()->isVisibleTo(&shown), !c.secondLine.isEmpty());
    EXPECT_EQ(shown.researchErrorText()->text(), c.secondLine);
    // Must stop the test here: the button can be null, as it is for members and viewers, and the
    // next lines dereference it.
    ASSERT_NE(shown.researchButton(), nullptr);
    EXPECT_EQ(shown.researchButton()->title(), c.button);
    EXPECT_EQ(shown.researchButton()->isEnabled(), c.enabled);
    EXPECT_EQ(shown.isPolling(), c.pulse) << "only a research under way is followed";
    // Ends this row's tab before the next reply is set and the next tab opened; `shown` must not
    // be used past this point.
    tab.reset();
  }
}

// Covers both ends of a first load. The first tab is looked at while its reply is held back, the
// second gets an error and then recovers through retry.
TEST_F(CompanyTabTest, LoadingShowsPlaceholdersAndAFailedFirstLoadTheErrorWithRetry) {
  signedIn();
  server.on("GET", companyPath).json(200, companyJson()).hold().once();
  // The `false` lets open() return while the load is still under way. Waiting for it here could
  // not succeed, since the reply is released further down.
  CompanyTab &shown = open(nullptr, false);
  EXPECT_TRUE(shown.placeholder()->isVisibleTo(&shown));
  // findChildren() searches the whole subtree, so the five lines are counted however deeply they
  // are nested in the placeholder.
  EXPECT_EQ(shown.placeholder()->findChildren<SkeletonLine *>().size(), 5);
  EXPECT_FALSE(shown.profileCard()->isVisibleTo(&shown));
  // The request has to reach the server before releaseAll(), or there would be no held reply to
  // let go.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return shown.company().value() != nullptr; }));
  EXPECT_FALSE(shown.placeholder()->isVisibleTo(&shown));
  tab.reset();

  // Valid for one request, so the error can't answer the retry as well.
  server.on("GET", companyPath).json(500, QJsonObject{{"title", "Down for a moment"}}).once();
  CompanyTab &failed = open(nullptr, false);
  ASSERT_TRUE(waitUntil([&] { return failed.errorState() != nullptr; }));
  EXPECT_TRUE(failed.errorState()->isVisibleTo(&failed));
  EXPECT_FALSE(failed.placeholder()->isVisibleTo(&failed));
  // Set before the retry is sent, because the new request may go out at once.
  server.on("GET", companyPath).json(200, companyJson());
  // Sends the signal straight from the error state instead of clicking its button, which tests the
  // tab's side of the connection.
  emit failed.errorState()->retry();
  ASSERT_TRUE(waitUntil([&] { return failed.company().value() != nullptr; }));
  EXPECT_FALSE(failed.errorState()->isVisibleTo(&failed));
  EXPECT_TRUE(failed.profileCard()->isVisibleTo(&failed));
}

// Follows a research from the click to its end by moving the clock: nothing after 2.9 s, a request
// at 3 s, then queued, running and done. One poll on the way fails, to show that an error doesn't
// end the chain.
TEST_F(CompanyTabTest, AStartedResearchIsPolledEveryThreeSecondsUntilItEnds) {
  signedIn();
  server.on("GET", companyPath).json(200, companyJson("idle"));
  CompanyTab &shown = open();
  // Held so that the moment between the click and the answer can be checked, when the button is
  // loading and no research is known yet.
  server.on("POST", companyResearchPath).json(200, companyJson("queued")).hold().once();
  shown.researchButton()->click();
  EXPECT_TRUE(shown.researchButton()->isLoading());
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return shown.isResearching(); }));
  EXPECT_FALSE(shown.isStarting());
  EXPECT_FALSE(shown.researchButton()->isLoading());
  EXPECT_FALSE(shown.researchButton()->isEnabled());
  EXPECT_EQ(shown.researchBadge()->text(), "Queued");
  EXPECT_TRUE(shown.isPolling());

  const qsizetype gets = count("GET", companyPath);
  clock.advance(2900ms);
  // Gives a request sent too early the chance to go out, so that the unchanged count means
  // something.
  QCoreApplication::processEvents();
  EXPECT_EQ(count("GET", companyPath), gets) << "not before 3 s";

  // A failed poll is silent and the next one follows 3 s after it.
  server.on("GET", companyPath).json(500, QJsonObject{{"title", "Busy"}}).once();
  // Read before the clock moves. The next wait is set only after the reply was handled, so the
  // test waits for this count to grow; an advance made sooner would pass before the timer exists
  // and the poll would never come.
  int arms = clock.arms();
  clock.advance(100ms);
  ASSERT_TRUE(waitUntil([&] { return count("GET", companyPath) == gets + 1; }));
  ASSERT_TRUE(waitUntil([&] { return clock.arms() > arms; })) << "the next wait";
  EXPECT_TRUE(everyToast.isEmpty());
  // The failed poll leaves the last known profile standing.
  EXPECT_EQ(shown.researchBadge()->text(), "Queued");

  server.on("GET", companyPath).json(200, companyJson("running")).once();
  arms = clock.arms();
  clock.advance(3s);
  ASSERT_TRUE(waitUntil([&] { return shown.researchBadge()->text() == "Researching"; }));
  ASSERT_TRUE(waitUntil([&] { return clock.arms() > arms; }));

  server.on("GET", companyPath)
      .json(200, companyJson("done", {{"researchedAt", "2026-03-05T15:07:00Z"}}));
  clock.advance(3s);
  ASSERT_TRUE(waitUntil([&] { return shown.researchBadge()->text() == "Done"; }));
  EXPECT_FALSE(shown.isPolling());
  // Ten seconds cover three intervals, so a poll that was still alive would show in this count.
  const qsizetype after = count("GET", companyPath);
  clock.advance(10s);
  QCoreApplication::processEvents();
  EXPECT_EQ(count("GET", companyPath), after) << "the poll ended with the research";
  EXPECT_TRUE(shown.researchButton()->isEnabled());
}

// Hiding the tab stands for leaving it. The poll must stop, and showing it again must load at
// once, without waiting for the clock.
TEST_F(CompanyTabTest, LeavingTheTabStopsThePollAndComingBackLoadsAndPollsAgain) {
  signedIn();
  server.on("GET", companyPath).json(200, companyJson("running"));
  CompanyTab &shown = open();
  ASSERT_TRUE(shown.isPolling());
  shown.hide();
  ASSERT_TRUE(waitUntil([&] { return !shown.isPolling(); }));
  const qsizetype gets = count("GET", companyPath);
  clock.advance(10s);
  QCoreApplication::processEvents();
  EXPECT_EQ(count("GET", companyPath), gets);
  shown.show();
  // The clock isn't moved after show(), so this one request is the load on return and not a poll
  // that came due.
  ASSERT_TRUE(waitUntil([&] { return count("GET", companyPath) == gets + 1; }));
  EXPECT_TRUE(shown.isPolling());
}

TEST_F(CompanyTabTest, AFailedStartIsReportedAndKeepsTheProfile) {
  signedIn();
  server.on("GET", companyPath).json(200, companyJson("failed"));
  CompanyTab &shown = open();
  server.on("POST", companyResearchPath)
      .json(422, QJsonObject{{"title", "Research is limited to 3 a day"}, {"status", 422}});
  shown.researchButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !shown.isStarting(); }));
  // Needed before constLast(), which must not be called on an empty list.
  ASSERT_FALSE(everyToast.isEmpty());
  EXPECT_TRUE(everyToast.constLast().contains("Research is limited to 3 a day"));
  EXPECT_EQ(shown.researchBadge()->text(), "Failed");
}

// Without the right to edit, the buttons don't exist at all, while the fields stay on show but
// disabled, with a message that says why.
TEST_F(CompanyTabTest, MembersAndViewersReadOnly) {
  signedIn();
  server.on("GET", companyPath).json(200, companyJson("done"));
  serveWorkspace();
  for (const Role &role : {Role::member, Role::viewer}) {
    SCOPED_TRACE(role.rawValue.toStdString());
    const auto session = sessionAs(role, model.get());
    // Loads the store that belongs to this session. Without the record in it the tab has no value
    // card, and the checks below need one.
    finish(SettingsStore::of(*session)->load());
    CompanyTab &shown = open(session.get());
    EXPECT_EQ(shown.researchButton(), nullptr);
    EXPECT_EQ(shown.researchBadge()->text(), "Done");
    CompanyProfileCard *card = shown.profileCard();
    EXPECT_EQ(card->saveButton(), nullptr);
    EXPECT_EQ(card->logoButton(), nullptr);
    EXPECT_FALSE(card->websiteField()->isEnabled());
    EXPECT_FALSE(card->icpField()->isEnabled());
    EXPECT_EQ(message(card->icpBox()), "Only owners and admins can change the company profile.");
    ASSERT_NE(shown.valueCard(), nullptr);
    EXPECT_EQ(shown.valueCard()->saveButton(), nullptr);
    EXPECT_FALSE(shown.valueCard()->field()->isEnabled());
    EXPECT_EQ(message(shown.valueCard()->box()), "Only owners and admins can change it.");
    // The tab was given the session's plain pointer, so it has to go before the session does at
    // the end of this round.
    tab.reset();
  }
}

// The company profile alone doesn't bring the value card. It appears in the tab already open as
// soon as the settings store has loaded.
TEST_F(CompanyTabTest, TheValueCardComesOnceTheStoreHoldsTheRecord) {
  signedIn();
  server.on("GET", companyPath).json(200, companyJson());
  CompanyTab &shown = open();
  EXPECT_EQ(shown.valueCard(), nullptr);
  serveWorkspace();
  finish(settings().load());
  ASSERT_NE(shown.valueCard(), nullptr);
  EXPECT_EQ(shown.valueCard()->field()->text(), "0") << "a record without a value";
}

// Saves a picture of the tab for two states in both schemes and checks the layout of what was
// drawn. The pictures themselves are not compared with anything, so what can fail here is the
// saving and the geometry.
TEST_F(CompanyTabTest, Pictures) {
  // Builds names such as "company-done-dark.png".
  const auto file = [](const char *name, ColorScheme scheme) {
    return QString::fromLatin1(name) + (scheme == ColorScheme::dark ? "-dark.png" : "-light.png");
  };
  signedIn();
  serveWorkspace();
  finish(settings().load());
  // Fills both the site part and the AI part, so that the finished research has text, lists and
  // links to lay out.
  const QJsonObject research{
      {"site",
       QJsonObject{{"url", "https://www.north.example/"},
                   {"title", "North Labs"},
                   {"headline", "Outbound that books meetings"},
                   {"socials", QJsonArray{QJsonObject{{"network", "Twitter"},
                                                      {"url", "https://twitter.com/north"}}}},
                   {"blog", QJsonArray{QJsonObject{{"title", "Short e-mails win"},
                                                   {"url", "https://north.example/blog/1"},
                                                   {"date", "2026-02-03"},
                                                   {"description", "What we learned."}}}}}},
      {"ai", QJsonObject{{"summary", "North Labs runs cold e-mail for small consulting firms."},
                         {"offer", "Done-for-you outbound"},
                         {"themes", QJsonArray{"Deliverability", "Short e-mails"}},
                         {"socials", QJsonArray{QJsonObject{{"network", "X"},
                                                            {"followers", "1.2K"},
                                                            {"activity", "Posts weekly"}}}}}}};
  const std::pair<const char *, QJsonObject> states[] = {
      {"company-done",
       companyJson("done", {{"researchedAt", "2026-03-05T15:07:00Z"}, {"research", research}})},
      {"company-running", companyJson("running")},
  };
  for (const auto &[name, profile] : states) {
    server.on("GET", companyPath).json(200, profile);
    CompanyTab &shown = open();
    // Both schemes are drawn in the same tab, so the second picture also shows that an open tab
    // follows a change of scheme.
    for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
      SCOPED_TRACE(file(name, scheme).toStdString());
      ThemeEnvironment::shared().setPreferredScheme(scheme);
      shown.resize(820, shown.sizeHint().height());
      // The new size lays the cards out anew.
      for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
      }
      EXPECT_TRUE(shown.grab().toImage().save(
          QDir(QCoreApplication::applicationDirPath()).filePath(file(name, scheme))));
      EXPECT_TRUE(shownRight(&shown));
      // The research card's badge and button stand in it side by side.
      EXPECT_TRUE(apart({shown.researchBadge(), shown.researchButton()}));
      EXPECT_TRUE(inside(shown.researchBadge(), shown.researchCard()));
      EXPECT_TRUE(inside(shown.researchButton(), shown.researchCard()));
    }
    // The theme is shared by the whole process; without this the next state and later tests would
    // start in the dark scheme.
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    tab.reset();
  }
}

} // namespace companytabtest
} // namespace vto::test
