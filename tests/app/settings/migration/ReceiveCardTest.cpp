/*
 * Drives the receive card with scripted server answers and a clock that moves only when a test
 * advances it, so each countdown text can be worked out exactly. A test scripts the routes first,
 * then opens the tab, waits for the load to end, and reads the card's state, texts and buttons.
 * After moving the clock it must let events settle before reading again. Code and lock times are
 * given in seconds from the clock's present time.
 */
#include "MigrationFixture.h"

#include "design/controls/SelectableText.h"
#include "design/controls/Skeleton.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCard.h"
#include "design/controls/VtoIconButton.h"
#include "design/foundation/Palette.h"
#include "overlays/widgets/ProgressBar.h"

#include "support/LookChecks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace vto::test {
namespace receivecardtest {

using State = ReceiveCard::CodeState;

// Starts each test signed in and keeps no card of its own: the card is looked up in the currently
// open tab.
class ReceiveCardTest : public MigrationFixture {
protected:
  void SetUp() override {
    MigrationFixture::SetUp();
    signedIn();
  }

  // The tab with the receive answer `json`, its load ended.
  ReceiveCard &openWith(const QJsonObject &json) {
    // Both loads of the tab need an answer before it opens. Calling this again scripts new answers
    // and opens the tab anew, so tables can loop over it, taking the returned reference afresh
    // each time.
    server.on("GET", receivePath).json(200, json);
    server.on("GET", runsPath).json(200, QJsonObject{{"items", QJsonArray()}});
    openTab();
    // EXPECT and not ASSERT, because a GoogleTest ASSERT can't be used in a function that returns
    // a value.
    EXPECT_TRUE(waitUntil([&] { return card().receive().value() != nullptr; }));
    settle();
    return card();
  }

  // Dereferences the open tab's card, so the tab must have been opened first.
  ReceiveCard &card() const { return *migration->receiveCard(); }

  // A second of the countdown.
  void second() {
    // Advancing only makes the wait due; settling lets the card act on it before the test reads
    // the text.
    clock.advance(std::chrono::seconds(1));
    settle();
  }
};

TEST_F(ReceiveCardTest, BeforeTheAnswerShowsTheSkeletonEmptyBoxesAndNoStatus) {
  // The held answer keeps the card in its waiting state for all checks down to the release.
  server.on("GET", receivePath).json(200, receiveJson("ABCD2345", 600)).hold();
  server.on("GET", runsPath).json(200, QJsonObject{{"items", QJsonArray()}});
  openTab();
  ASSERT_TRUE(server.waitForRequests(1));
  ReceiveCard &receive = card();
  EXPECT_TRUE(receive.idSkeleton()->isVisible());
  EXPECT_EQ(receive.idSkeleton()->width(), 180);
  EXPECT_FALSE(receive.idText()->isVisible());
  EXPECT_EQ(receive.codeState(), State::none);
  EXPECT_EQ(receive.shownCode(), "");
  EXPECT_EQ(receive.codeBoxes()->accessibleName(), "No code");
  // The row has its full width for eight characters even without a code: 256 + 28 + 10 = 294.
  EXPECT_EQ(receive.codeBoxes()->size(), QSize(8 * 32 + 7 * 4 + 10, 40));
  EXPECT_EQ(receive.statusText(), "");
  EXPECT_FALSE(receive.note()->isVisible());
  EXPECT_FALSE(receive.lockBanner()->isVisible());
  EXPECT_FALSE(receive.bar()->isVisible());
  EXPECT_FALSE(receive.copyButton()->isEnabled());
  EXPECT_FALSE(receive.newButton()->isEnabled());
  EXPECT_FALSE(receive.countdownRunning());

  server.release();
  ASSERT_TRUE(waitUntil([&] { return receive.codeState() == State::live; }));
  settle();
  EXPECT_TRUE(receive.idText()->isVisible());
  // The cast is unchecked, so it holds only as long as the id is shown by a SelectableText.
  EXPECT_EQ(static_cast<SelectableText *>(receive.idText())->text(), northId);
  EXPECT_FALSE(receive.idSkeleton()->isVisible());
}

TEST_F(ReceiveCardTest, EachStateShowsItsStatusBoxesNoteAndButtons) {
  const QString lockNote = "5 wrong codes were typed for this workspace. New codes work again "
                           "after the lock.";
  // Times left on a code round down, so 59.4 reads 0:59 and 60.2 reads 1:00. A lock outranks a
  // code that still has 600 seconds, and from an hour on its time gains a third part: 3725 = 3600
  // + 2 * 60 + 5, or 1:02:05. A code whose expiry is absent counts as expired, not as live.
  const struct {
    const char *name;
    std::optional<QString> code;
    std::optional<double> expiresIn;
    std::optional<double> lockedFor;
    State state;
    QString status;
    // True only for the row under a minute: 59.4 seconds warns and 60.2 does not.
    bool warns;
    QString boxes;
    // What a screen reader gets: the code with a hyphen after the fourth character, while the
    // boxes hold the bare characters.
    QString label;
    QString note;
  } cases[] = {
      {"locked with a live code", "ABCD2345", 600, 125, State::locked, "Locked \u00b7 2:05", false,
       "", "No code", lockNote},
      {"a long lock", std::nullopt, std::nullopt, 3725, State::locked, "Locked \u00b7 1:02:05",
       false, "", "No code", lockNote},
      {"under a minute", "ABCD2345", 59.4, std::nullopt, State::live, "0:59 left", true, "ABCD2345",
       "ABCD-2345", ""},
      {"just over a minute", "ABCD2345", 60.2, std::nullopt, State::live, "1:00 left", false,
       "ABCD2345", "ABCD-2345", ""},
      {"expired", "ABCD2345", -5, std::nullopt, State::expired, "Expired", false, "ABCD2345",
       "ABCD-2345", "That code ran out. Make a new one when the other side is ready."},
      {"an expiry that does not read", "ABCD2345", std::nullopt, std::nullopt, State::expired,
       "Expired", false, "ABCD2345", "ABCD-2345",
       "That code ran out. Make a new one when the other side is ready."},
      {"no code", std::nullopt, std::nullopt, std::nullopt, State::none, "No live code", false, "",
       "No code", "Make a code when the other workspace is ready to send."},
      {"six characters", "AB12CD", 300, std::nullopt, State::live, "5:00 left", false, "AB12CD",
       "AB12-CD", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ReceiveCard &receive = openWith(receiveJson(c.code, c.expiresIn, c.lockedFor));
    EXPECT_EQ(receive.codeState(), c.state);
    EXPECT_EQ(receive.statusText(), c.status);
    EXPECT_EQ(receive.status()->text(), c.status);
    EXPECT_EQ(receive.status()->style().color, c.warns ? Palette::warning : Palette::textMuted);
    EXPECT_EQ(receive.shownCode(), c.boxes);
    EXPECT_EQ(receive.codeBoxes()->accessibleName(), c.label);
    const bool live = c.state == State::live;
    EXPECT_EQ(receive.bar()->isVisible(), live);
    if (live) {
      // The bar shows the share left of 900 seconds, so 300 seconds gives about 0.33. The
      // tolerance covers floating-point rounding.
      EXPECT_NEAR(receive.bar()->value(), receive.secondsLeft() / 900, 1e-9);
    }
    EXPECT_EQ(receive.lockBanner()->isVisible(), c.state == State::locked);
    // A hidden note reads as empty, so this one comparison checks both its visibility and its
    // text. In a lock the banner is shown and the note must be hidden.
    EXPECT_EQ(receive.note()->isVisible() ? receive.note()->text() : QString(),
              c.state == State::locked ? QString() : c.note);
    EXPECT_FALSE(receive.failure()->isVisible());
    EXPECT_EQ(receive.copyButton()->isEnabled(), live);
    // Exactly one of the two buttons is primary: copying while the code is live, making a new one
    // otherwise, even in a lock where that button is disabled.
    EXPECT_EQ(receive.copyButton()->variant(),
              live ? ButtonVariant::primary : ButtonVariant::secondary);
    EXPECT_EQ(receive.newButton()->isEnabled(), c.state != State::locked);
    EXPECT_EQ(receive.newButton()->variant(),
              live ? ButtonVariant::secondary : ButtonVariant::primary);
    // The countdown runs only while time can still change the state, towards the end of a code or
    // of a lock.
    EXPECT_EQ(receive.countdownRunning(), live || c.state == State::locked);
  }
}

TEST_F(ReceiveCardTest, TheCountdownRunsDownIntoExpiredAndThenStops) {
  // Less than a second is left, so the text already reads 0:00 while the code is still live. One
  // second later it has expired.
  ReceiveCard &receive = openWith(receiveJson("ABCD2345", 0.4));
  EXPECT_EQ(receive.codeState(), State::live);
  EXPECT_EQ(receive.statusText(), "0:00 left");
  EXPECT_TRUE(receive.countdownRunning());

  second();
  EXPECT_EQ(receive.codeState(), State::expired);
  EXPECT_EQ(receive.statusText(), "Expired");
  EXPECT_EQ(receive.shownCode(), "ABCD2345");
  EXPECT_FALSE(receive.copyButton()->isEnabled());
  // Must have stopped before the waits are counted, or a last one still being set would spoil the
  // comparison.
  ASSERT_TRUE(waitUntil([&] { return !receive.countdownRunning(); }));
  // Idle: no wait is left on the clock for the card.
  const int arms = clock.arms();
  clock.advance(std::chrono::seconds(5));
  settle();
  // A countdown that kept setting itself again would have raised this count during the five
  // seconds.
  EXPECT_EQ(clock.arms(), arms);
}

TEST_F(ReceiveCardTest, ShownAgainTheCountdownRunsOnFromNowWhateverTheReloadDoes) {
  // A failed reload keeps the held answer (its error goes to a toast), and one still out has
  // not answered yet: neither tells the card anything, yet the code runs down meanwhile.
  const struct {
    const char *reload;
    int status;
    bool held;
  } cases[] = {{"failed", 500, false}, {"still out", 200, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.reload);
    // The numbers below follow from this: 30 seconds, 20 of them passed while hidden, leave 10 on
    // return, and 11 more end the code.
    ReceiveCard &receive = openWith(receiveJson("ABCD2345", 30));
    receive.hide();
    settle();
    ASSERT_FALSE(receive.countdownRunning());
    clock.advance(std::chrono::seconds(20));
    settle();
    // Counted before the card is shown, so that the wait below sees the one reload that showing it
    // starts.
    const qsizetype loads = count("GET", receivePath);
    auto &route = server.on("GET", receivePath).json(c.status, receiveJson("WXYZ6789", 900));
    if (c.held) {
      route.hold();
    }

    receive.show();
    ASSERT_TRUE(waitUntil([&] { return count("GET", receivePath) == loads + 1; }));
    settle();
    // The card must catch up with the clock as it is shown, without the reload's help. With its
    // time from before hiding it would still read 0:30.
    EXPECT_EQ(receive.now(), clock.now());
    EXPECT_EQ(receive.statusText(), "0:10 left");
    EXPECT_TRUE(receive.countdownRunning());
    clock.advance(std::chrono::seconds(11));
    settle();
    EXPECT_EQ(receive.statusText(), "Expired");
    if (c.held) {
      server.release();
      ASSERT_TRUE(waitUntil([&] { return idle(receive.receive()); }));
      settle();
      // The new code was scripted at 20 seconds and so ends at 920. The card's time stopped at 30,
      // when the old code ended, hence 890 seconds or 14:50, where the clock at 31 would give
      // 14:49.
      EXPECT_EQ(receive.shownCode(), "WXYZ6789");
      // The card's time stood still once the old code ran out.
      EXPECT_EQ(receive.statusText(), "14:50 left");
      EXPECT_TRUE(receive.countdownRunning());
    }
  }
}

TEST_F(ReceiveCardTest, ALockThatPassesWithoutACodeLeavesNoLiveCode) {
  // A lock rounds up, unlike the time left on a code: 1.5 reads 0:02 and 0.5 reads 0:01, so it
  // never shows 0:00 while still locked.
  ReceiveCard &receive = openWith(receiveJson(std::nullopt, std::nullopt, 1.5));
  EXPECT_EQ(receive.statusText(), "Locked \u00b7 0:02");
  EXPECT_FALSE(receive.newButton()->isEnabled());
  second();
  EXPECT_EQ(receive.statusText(), "Locked \u00b7 0:01");
  second();
  EXPECT_EQ(receive.codeState(), State::none);
  EXPECT_EQ(receive.statusText(), "No live code");
  EXPECT_FALSE(receive.lockBanner()->isVisible());
  EXPECT_TRUE(receive.newButton()->isEnabled());
  EXPECT_EQ(receive.newButton()->variant(), ButtonVariant::primary);
}

TEST_F(ReceiveCardTest, CopiesTheIdAndTheCodeOnTwoLinesWithTheCodeMarkedSecret) {
  const struct {
    QString code;
    QString copied;
  } cases[] = {{"ABCD2345", "Workspace ID: " + northId + "\nTransfer code: ABCD-2345"},
               {"AB12CD", "Workspace ID: " + northId + "\nTransfer code: AB12-CD"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code.toStdString());
    ReceiveCard &receive = openWith(receiveJson(c.code, 600));
    QTest::mouseClick(receive.copyButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), c.copied);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    // KDE's clipboard manager reads this hint and keeps such an entry out of its history.
    EXPECT_EQ(data->data("x-kde-passwordManagerHint"), "secret");
    EXPECT_EQ(everyToast.last(), "ID and code copied");
  }
  QTest::mouseClick(card().copyIdButton(), Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), northId);
  EXPECT_EQ(everyToast.last(), "Workspace ID copied");
}

TEST_F(ReceiveCardTest, ANewCodeRestartsTheCountdownAndAFailedOneKeepsTheOld) {
  ReceiveCard &receive = openWith(receiveJson("ABCD2345", -30));
  EXPECT_FALSE(receive.countdownRunning());

  // Answers one request only, so the second click further down gets the good answer.
  server.on("POST", codePath).json(500, QJsonObject()).once();
  QTest::mouseClick(receive.newButton(), Qt::LeftButton);
  // The flag is up as soon as the click returns, before any answer can have been handled.
  EXPECT_TRUE(receive.making());
  EXPECT_TRUE(receive.newButton()->isLoading());
  ASSERT_TRUE(waitUntil([&] { return !receive.making(); }));
  EXPECT_EQ(receive.shownCode(), "ABCD2345");
  EXPECT_EQ(receive.codeState(), State::expired);
  EXPECT_EQ(everyToast.last(), "Something went wrong on our side. Please try again.");

  // The expired card has no countdown, so its own time falls behind by these three seconds.
  clock.advance(std::chrono::seconds(3));
  server.on("POST", codePath).json(200, receiveJson("WXYZ6789", 900));
  QTest::mouseClick(receive.newButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !receive.making(); }));
  settle();
  // The new answer must bring the card's time up to date. Left three seconds behind, it would show
  // 15:03 instead of 15:00.
  EXPECT_EQ(receive.now(), clock.now());
  EXPECT_EQ(receive.codeState(), State::live);
  EXPECT_EQ(receive.shownCode(), "WXYZ6789");
  EXPECT_EQ(receive.statusText(), "15:00 left");
  EXPECT_EQ(everyToast.last(), "New transfer code ready");
  EXPECT_TRUE(receive.countdownRunning());
  second();
  EXPECT_EQ(receive.statusText(), "14:59 left");
}

TEST_F(ReceiveCardTest, ANewCodeAskedForBeforeTheCardWentStillEnds) {
  ReceiveCard &receive = openWith(receiveJson("ABCD2345", -30));
  server.on("POST", codePath).json(200, receiveJson("WXYZ6789", 900)).hold();
  QTest::mouseClick(receive.newButton(), Qt::LeftButton);
  // The request has to be out before the card is replaced, since the test is about an answer that
  // arrives afterwards.
  ASSERT_TRUE(waitUntil([&] { return count("POST", codePath) == 1; }));
  // Takes the card's place in the window, so `receive` must not be used from here on. The toast
  // must come all the same.
  host(new QWidget);
  settle();
  server.release();
  ASSERT_TRUE(waitUntil([&] { return everyToast.contains("New transfer code ready"); }));
}

TEST_F(ReceiveCardTest, AFailedFirstLoadShowsTheDangerBannerAndKeepsNewCodeOff) {
  server.on("GET", receivePath).json(503, QJsonObject());
  server.on("GET", runsPath).json(200, QJsonObject{{"items", QJsonArray()}});
  openTab();
  ReceiveCard &receive = card();
  ASSERT_TRUE(waitUntil([&] { return receive.receive().error().has_value(); }));
  settle();
  EXPECT_TRUE(receive.failure()->isVisible());
  EXPECT_EQ(receive.failure()->text(), "Something went wrong on our side. Please try again.");
  // No id ever arrived, so the placeholder stays, and a new code can't be asked for without a
  // first answer.
  EXPECT_TRUE(receive.idSkeleton()->isVisible());
  EXPECT_EQ(receive.statusText(), "");
  EXPECT_FALSE(receive.newButton()->isEnabled());
  EXPECT_FALSE(receive.note()->isVisible());
}

TEST_F(ReceiveCardTest, PicturesLiveExpiredAndLocked) {
  const struct {
    const char *state;
    QJsonObject json;
  } cases[] = {{"receive-live", receiveJson("ABCD2345", 47)},
               {"receive-expired", receiveJson("ABCD2345", -5)},
               {"receive-locked", receiveJson("ABCD2345", 600, 754)}};
  // Each state is opened afresh under each scheme, so every picture shows a card built with those
  // colors. The lock of 754 seconds reads 12:34.
  for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    for (const auto &c : cases) {
      ReceiveCard &receive = openWith(c.json);
      picture(c.state, scheme, &receive);
      EXPECT_TRUE(shownRight(&receive)) << c.state << (scheme == ColorScheme::dark ? " dark" : "");
    }
  }
}

} // namespace receivecardtest
} // namespace vto::test
