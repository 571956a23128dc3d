/*
 * Exercises the step where a user enters the six-numeral code that confirms a move, against a
 * stubbed server and a clock the tests advance by hand. A test stubs the routes it needs, opens a
 * step, enters numerals through the field or setDigits, waits for the answer and then reads the
 * step's state and texts. The step's callbacks write into counters and lists on the fixture, which
 * is how a test sees what would reach the surrounding flow. Stubs have to be in place before the
 * sixth numeral, because that one sends the start request at once.
 */
#include "MoveOutFixture.h"

#include "design/foundation/Palette.h"

#include "support/LookChecks.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vto::test {
namespace confirmsteptest {

using namespace std::chrono_literals;

// The step alone in the window's frame, telling what it reports.
class ConfirmStepTest : public MoveOutFixture {
protected:
  // Goes both to the step and into the sent record's key, so the two agree. The tag is looked for
  // again in the start request.
  MigrationBody body() const {
    MigrationBody made;
    made.tag = QStringLiteral("warm");
    made.targetPublicId = targetId;
    made.code = transferCode;
    return made;
  }

  // Both times are seconds from the test clock's present, so 600 reads as 10:00 left. A null
  // session means the model's own. Each call points step at the new one, while the callback
  // records carry on from the step before; a test that loops has to clear them or compare with an
  // earlier count.
  ConfirmStep &openStep(int expiresIn = 600, int resendIn = 30,
                        WorkspaceSession *session = nullptr) {
    MoveOutSent sent;
    sent.id = QStringLiteral("c1");
    sent.key = body();
    sent.sentTo = QStringLiteral("olga@north.test");
    sent.expiresAt = clock.now().addSecs(expiresIn);
    sent.resendAt = clock.now().addSecs(resendIn);
    ConfirmStep::Callbacks callbacks;
    callbacks.onSent = [this](const MigrationConfirm &confirm) { sentAgain << confirm.id; };
    callbacks.onBack = [this] { ++backs; };
    callbacks.onDead = [this] { ++deaths; };
    callbacks.started = [this](const QString &runId) { started << runId; };
    callbacks.flowError = [this](const APIError &error) { flowErrors << error.userMessage(); };
    step = new ConfirmStep(session != nullptr ? session : model->session().get(), body(), sent,
                           QStringLiteral("3 inboxes"), std::move(callbacks), std::nullopt);
    host(step, QSize(560, 340));
    settle();
    return *step;
  }

  // Goes through the clipboard and the platform's paste key, so the field receives the whole text
  // in one go as it would from a user. Typed keys arrive one by one and would not test how a long
  // paste is cut.
  static void paste(QLineEdit *edit, const QString &text) {
    QGuiApplication::clipboard()->setText(text);
    edit->setFocus();
    QTest::keySequence(edit, QKeySequence::Paste);
  }

  QString lastConfirmCode() const {
    return lastBody("POST", startPath).value("confirmCode").toString();
  }

  // Waits for the start request's answer to be handled.
  void awaitStart() {
    // An empty state ends the wait too, since a failure other than a wrong code leaves no state
    // behind. The wait also ends at once if no check has begun, so complete the code first.
    EXPECT_TRUE(waitUntil([&] { return step->state() != ConfirmStep::Check::checking; }));
    settle();
  }

  // Null until openStep runs, so awaitStart must come after it.
  ConfirmStep *step = nullptr;
  QStringList sentAgain;
  QStringList flowErrors;
  int backs = 0;
  int deaths = 0;
};

TEST_F(ConfirmStepTest, NumeralsAreKeptAsTypedAndTheSixthStartsTheMoveWithThem) {
  // The request is never answered, which keeps the step in its checking state while the
  // expectations below look at it.
  server.on("POST", startPath).stall();
  const auto typing = [](const char *text) {
    return [text](QLineEdit *e) { QTest::keyClicks(e, QString::fromUtf8(text)); };
  };
  const auto pasting = [](const char *text) {
    return [text](QLineEdit *e) { paste(e, QString::fromUtf8(text)); };
  };
  // digits is what must remain in the field, and starts tells whether that makes six. Typing 1e3
  // drops the letter and leaves 13, while pasting 1234567 keeps the first six and sends them. The
  // last case has numerals of two UTF-16 units each, so six of them are twelve QChars: the limit
  // must count characters, not units, and the x after them is dropped.
  const struct {
    const char *name;
    std::function<void(QLineEdit *)> enter;
    const char *digits;
    bool starts;
  } cases[] = {
      {"a number", typing("12"), "12", false},
      {"a decimal point", typing("3.5"), "35", false},
      {"a sign", typing("-3"), "3", false},
      {"an exponent", typing("1e3"), "13", false},
      {"letters typed", typing("1a2b"), "12", false},
      {"one half", pasting("\u00bd"), "\u00bd", false},
      {"a number and a half", pasting("12\u00bd"), "12\u00bd", false},
      {"an Arabic-Indic three", pasting("\u0663"), "\u0663", false},
      {"a superscript two", pasting("\u00b2"), "\u00b2", false},
      {"pasted with a hyphen", pasting("123-456"), "123456", true},
      {"seven pasted", pasting("1234567"), "123456", true},
      {"Arabic-Indic digits", pasting("\u0661\u0662\u0663\u0664\u0665\u0666"),
       "\u0661\u0662\u0663\u0664\u0665\u0666", true},
      {"digits beyond 16 bits",
       pasting("\U0001D7CF\U0001D7D0\U0001D7D1\U0001D7D2\U0001D7D3\U0001D7D4x"),
       "\U0001D7CF\U0001D7D0\U0001D7D1\U0001D7D2\U0001D7D3\U0001D7D4", true},
  };
  for (const auto &c : cases) {
    // The server's count runs on across the cases, so each one is measured against the count
    // before it.
    const qsizetype before = count("POST", startPath);
    ConfirmStep &shown = openStep();
    c.enter(shown.codeEdit());
    EXPECT_EQ(shown.digits(), QString::fromUtf8(c.digits)) << c.name;
    EXPECT_EQ(shown.codeEdit()->text(), QString::fromUtf8(c.digits)) << c.name;
    if (c.starts) {
      EXPECT_EQ(shown.state(), ConfirmStep::Check::checking) << c.name;
      EXPECT_EQ(shown.statusText(), "Checking the code…");
      // Field and resend button are locked during the check, so the code in flight can't be
      // changed or replaced.
      EXPECT_FALSE(shown.codeEdit()->isEnabled());
      EXPECT_FALSE(shown.resendButton()->isEnabled());
      ASSERT_TRUE(waitUntil([&] { return count("POST", startPath) == before + 1; })) << c.name;
      EXPECT_EQ(lastConfirmCode(), QString::fromUtf8(c.digits)) << c.name;
      EXPECT_EQ(lastBody("POST", startPath).value("tag").toString(), "warm");
    } else {
      // Lets pending work run first, so a request sent by mistake would show up in the count.
      settle();
      EXPECT_EQ(count("POST", startPath), before) << c.name;
    }
  }
}

TEST_F(ConfirmStepTest, AWrongCodeShakesClearsAndStaysRedUntilTheNextKey) {
  server.on("POST", startPath)
      .json(422, problemJson(422, "Wrong code", "confirm_wrong", "Check the email"));
  ConfirmStep &shown = openStep();
  shown.setDigits(QStringLiteral("111111"));
  awaitStart();
  EXPECT_EQ(shown.state(), ConfirmStep::Check::wrong);
  // The field is emptied for a fresh try, which leaves nothing to send again, hence no retry
  // button below.
  EXPECT_EQ(shown.digits(), "");
  ASSERT_TRUE(shown.note());
  EXPECT_EQ(shown.note()->text, "Wrong code. Check the email");
  EXPECT_TRUE(shown.note()->danger);
  EXPECT_FALSE(shown.retryButton()->isVisibleTo(&shown));
  EXPECT_EQ(shown.boxColor(0), Palette::danger);
  EXPECT_EQ(deaths, 0) << "a plain wrong code stays usable";
  // The count goes up once for each half of the shake: 1 on the way out, 2 when shakeBack has
  // passed and it returns.
  EXPECT_EQ(shown.shake(), 1);
  pass(ConfirmStep::shakeBack);
  EXPECT_EQ(shown.shake(), 2) << "out and back";

  QTest::keyClicks(shown.codeEdit(), QStringLiteral("4"));
  // One key is enough to clear the wrong state and the red edge, though the code is far from
  // complete.
  EXPECT_FALSE(shown.state());
  EXPECT_NE(shown.boxColor(0), Palette::danger);
  EXPECT_EQ(shown.note()->text, "Wrong code. Check the email") << "the note stays";
}

TEST_F(ConfirmStepTest, TheShakeSwingsOnASpringAndSettles) {
  // The offsets in between are only there to measure when motion is not reduced.
  ThemeEnvironment::shared().setReduceMotion(false);
  server.on("POST", startPath).json(422, problemJson(422, "Wrong code", "confirm_wrong"));
  ConfirmStep &shown = openStep();
  shown.setDigits(QStringLiteral("111111"));
  // Without settling: the frame clock stays where the swing began.
  ASSERT_TRUE(waitUntil([&] { return shown.state() == ConfirmStep::Check::wrong; }));
  ASSERT_EQ(shown.shake(), 1);
  // The swing is read from frameNow, in seconds, while the turn back waits on the test clock. That
  // is why the test moves the two separately.
  const double start = frameNow;
  frameNow = start + 0.03;
  const double early = shown.shakeOffset();
  EXPECT_GT(early, 0);
  frameNow = start + 0.08;
  EXPECT_GT(shown.shakeOffset(), 6) << "an underdamped spring passes its target";
  // After a full second the spring rests on its target of 6, having been beyond it at 0.08
  // seconds.
  frameNow = start + 1;
  EXPECT_DOUBLE_EQ(shown.shakeOffset(), 6);
  pass(ConfirmStep::shakeBack);
  frameNow += 1;
  EXPECT_DOUBLE_EQ(shown.shakeOffset(), 0);
}

// A failed start goes one of three ways: an expired code calls onDead, a busy or rate-limited
// server offers a retry in the step, and a refusal is handed to flowError. Each case checks all
// three outcomes, so a failure reported twice is caught as well.
TEST_F(ConfirmStepTest, FailuresSortIntoDeadCodesPassingOnesAndTheFlows) {
  const struct {
    const char *name;
    int status;
    QJsonObject problem;
    bool dead;
    bool retry;
    bool toFlow;
  } cases[] = {
      {"expired code", 422, problemJson(422, "Code expired", "confirm_expired"), true, false,
       false},
      {"busy", 503, problemJson(503, "Busy"), false, true, false},
      {"rate limited", 429, problemJson(429, "Slow down"), false, true, false},
      {"refused", 403, problemJson(403, "Not the owner"), false, false, true},
  };
  for (const auto &c : cases) {
    server.on("POST", startPath).json(c.status, c.problem);
    deaths = 0;
    flowErrors.clear();
    ConfirmStep &shown = openStep();
    shown.setDigits(QStringLiteral("222222"));
    awaitStart();
    EXPECT_EQ(deaths, c.dead ? 1 : 0) << c.name;
    EXPECT_EQ(shown.retryButton()->isVisibleTo(&shown), c.retry) << c.name;
    EXPECT_EQ(flowErrors.size(), c.toFlow ? 1 : 0) << c.name;
    // The retry button sends the same code again, so the numerals have to survive the failure.
    if (c.retry) {
      EXPECT_EQ(shown.digits(), "222222") << c.name;
    }
  }
  // The flow marks a dead code, and the resend button turns secondary.
  MoveOutSent dead = step->sent();
  EXPECT_EQ(step->resendButton()->variant(), ButtonVariant::ghost);
  dead.dead = true;
  // The code still has its 600 seconds here, so the change of variant comes from the dead flag
  // alone and not from expiry.
  step->setSent(dead);
  EXPECT_EQ(step->resendButton()->variant(), ButtonVariant::secondary);
}

TEST_F(ConfirmStepTest, ATimeOutKeepsTheDigitsAndTryAgainSendsThemAgain) {
  auto session = timingOutSession();
  server.on("POST", startPath).stall();
  ConfirmStep &shown = openStep(600, 30, session.get());
  shown.setDigits(QStringLiteral("345678"));
  awaitStart();
  // A time-out says nothing about the code, so the state goes back to empty instead of wrong and
  // the numerals stay.
  EXPECT_FALSE(shown.state());
  EXPECT_EQ(shown.digits(), "345678");
  ASSERT_TRUE(shown.note());
  EXPECT_EQ(shown.note()->text, APIError::timedOut().userMessage());
  ASSERT_TRUE(shown.retryButton()->isVisibleTo(&shown));

  // Takes over from the stalled answer, and must be set before the click because the retry sends
  // its request right away.
  server.on("POST", startPath).json(200, QJsonObject{{"id", "r1"}});
  shown.retryButton()->click();
  awaitStart();
  EXPECT_EQ(count("POST", startPath), 2);
  EXPECT_EQ(lastConfirmCode(), "345678");
  EXPECT_EQ(shown.statusText(), "Confirmed. Starting the move…");
  EXPECT_FALSE(shown.backButton()->isEnabled());
  // The run id is held back until startedAfter has passed, so the confirmed text can be seen
  // before the flow moves on.
  EXPECT_TRUE(started.isEmpty());
  pass(ConfirmStep::startedAfter);
  EXPECT_EQ(started, QStringList{"r1"});
}

TEST_F(ConfirmStepTest, TheResendWaitCountsDownAndThenANewCodeCanBeAskedFor) {
  server.on("POST", confirmPath).json(200, confirmJson(QStringLiteral("c2")));
  ConfirmStep &shown = openStep(600, 30);
  EXPECT_EQ(shown.resendButton()->title(), "Send a new code 0:30");
  EXPECT_FALSE(shown.resendButton()->isEnabled());
  EXPECT_EQ(shown.statusText(), "Expires in 10:00");
  // One second short of the 30, so the button must still be locked; the next second opens it. The
  // expiry runs on the same clock, from 10:00 to 9:30.
  pass(29s);
  EXPECT_EQ(shown.resendButton()->title(), "Send a new code 0:01");
  EXPECT_FALSE(shown.resendButton()->isEnabled());
  pass(1s);
  EXPECT_EQ(shown.resendButton()->title(), "Send a new code");
  EXPECT_TRUE(shown.resendButton()->isEnabled());
  EXPECT_EQ(shown.resendButton()->variant(), ButtonVariant::ghost) << "the code is still good";
  EXPECT_EQ(shown.statusText(), "Expires in 9:30");

  shown.resendButton()->click();
  EXPECT_TRUE(shown.resending());
  ASSERT_TRUE(waitUntil([&] { return !shown.resending(); }));
  EXPECT_EQ(sentAgain, QStringList{"c2"});
  // Asking for a new code uses the same kind of body but must not carry a typed code.
  EXPECT_FALSE(lastBody("POST", confirmPath).contains("confirmCode"));

  const struct {
    int status;
    bool toFlow;
  } failures[] = {{503, false}, {400, true}};
  // No time is passed before these clicks, so the button has to be usable again straight after
  // each answer. A 503 is told in the step's own line, and a 400 goes to the flow.
  for (const auto &f : failures) {
    server.on("POST", confirmPath)
        .json(f.status, problemJson(f.status, "No mail", {}, "Try later"));
    flowErrors.clear();
    shown.resendButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !shown.resending(); }));
    EXPECT_EQ(flowErrors.size(), f.toFlow ? 1 : 0) << f.status;
    if (!f.toFlow) {
      EXPECT_EQ(shown.statusText(), "No mail. Try later");
      // Retry belongs to a failed start; after a failed resend, the resend button itself serves to
      // try again.
      EXPECT_FALSE(shown.retryButton()->isVisibleTo(&shown));
    }
  }
}

TEST_F(ConfirmStepTest, AtExpiryTheLineSaysSoAndResendTurnsSecondary) {
  // A resend wait of zero leaves only the expiry to change the button. The code counts as expired
  // exactly at its second, so 0:01 is followed by the expired text and never by 0:00.
  ConfirmStep &shown = openStep(2, 0);
  EXPECT_EQ(shown.statusText(), "Expires in 0:02");
  pass(1s);
  EXPECT_EQ(shown.statusText(), "Expires in 0:01");
  EXPECT_EQ(shown.resendButton()->variant(), ButtonVariant::ghost);
  pass(1s);
  EXPECT_EQ(shown.statusText(), "This code has expired. Send a new one.");
  EXPECT_EQ(shown.resendButton()->variant(), ButtonVariant::secondary);
}

TEST_F(ConfirmStepTest, AConfirmationByTheEmailsLinkIsSeenWithinTwoSeconds) {
  // The first poll finds no runId, which means not confirmed yet; the later answer carries one and
  // ends the wait.
  server.on("GET", confirmStatePath).json(200, QJsonObject{}).once();
  server.on("GET", confirmStatePath).json(200, QJsonObject{{"runId", "r9"}});
  ConfirmStep &shown = openStep();
  pass(1s);
  EXPECT_EQ(count("GET", confirmStatePath), 0);
  pass(1s);
  ASSERT_TRUE(waitUntil([&] { return count("GET", confirmStatePath) == 1; }));
  // The answer came, and the poll waits again beside the clock's tick.
  ASSERT_TRUE(waitUntil([&] { return clock.pendingWaits() == 2; }));
  EXPECT_FALSE(shown.state());
  // Time may move only once the poll is waiting again. Moved earlier, these two seconds would pass
  // before the new wait began, and the second request would not come.
  pass(2s);
  ASSERT_TRUE(waitUntil([&] { return shown.state() == ConfirmStep::Check::ok; }));
  EXPECT_TRUE(shown.byLink());
  EXPECT_EQ(shown.statusText(), "Confirmed from your email. Starting the move…");
  EXPECT_EQ(shown.boxColor(3), Palette::success);
  EXPECT_TRUE(started.isEmpty());
  pass(ConfirmStep::startedAfter);
  EXPECT_EQ(started, QStringList{"r9"});
  // Long enough for two more polls at one every two seconds, so an unchanged count shows that
  // polling stopped.
  pass(4s);
  EXPECT_EQ(count("GET", confirmStatePath), 2) << "the poll ended";
}

TEST_F(ConfirmStepTest, NoPollGoesOutWhileATypedCodeIsChecked) {
  server.on("POST", startPath).json(200, QJsonObject{{"id", "r2"}}).hold();
  server.on("GET", confirmStatePath).json(200, QJsonObject{});
  ConfirmStep &shown = openStep();
  // Leaves half a second until the first poll is due, so the check begins just before it. The four
  // seconds passed below would otherwise cover two polls.
  pass(1500ms);
  shown.setDigits(QStringLiteral("654321"));
  // The request must have reached the server before time moves on, or the check would not be
  // proven to be under way.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  pass(2s);
  pass(2s);
  EXPECT_EQ(count("GET", confirmStatePath), 0);
  server.releaseAll();
  awaitStart();
  EXPECT_EQ(shown.state(), ConfirmStep::Check::ok);
  pass(ConfirmStep::startedAfter);
  EXPECT_EQ(started, QStringList{"r2"});
  pass(4s);
  EXPECT_EQ(count("GET", confirmStatePath), 0);
}

TEST_F(ConfirmStepTest, EscapeAndBackLeaveTheStep) {
  ConfirmStep &shown = openStep();
  QTest::keyClick(shown.codeEdit(), Qt::Key_Escape);
  EXPECT_EQ(backs, 1);
  // The callback only counts, so the step stays open after Escape and the button can be tried on
  // it too.
  shown.backButton()->click();
  EXPECT_EQ(backs, 2);
}

TEST_F(ConfirmStepTest, Pictures) {
  server.on("POST", startPath)
      .json(422, problemJson(422, "Wrong code", "confirm_wrong", "Check the email"))
      .once();
  server.on("POST", startPath).json(200, QJsonObject{{"id", "r3"}});
  for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    ConfirmStep &shown = openStep();
    // The top edge of each of the six boxes, drawn over the hidden code field.
    const QWidget *boxes = shown.codeEdit()->parentWidget();
    // Samples the middle of each sixth of the width on the top row. At a width of 300 the points
    // are 25, 75, 125 and so on.
    const auto edges = [&] {
      QList<QColor> colours;
      for (int i = 0; i < ConfirmStep::codeLength; ++i) {
        colours.append(shownColour(
            boxes, QPoint(int((i + 0.5) * boxes->width() / ConfirmStep::codeLength), 0)));
      }
      return colours;
    };
    // Each state keeps the boxes, the line under them and the buttons apart and whole; a wrong
    // code edges every box in the danger colour, a good one in the success colour.
    const auto looksRight = [&] {
      EXPECT_TRUE(apart(shownChildren(&shown)));
      EXPECT_TRUE(shownRight(window.get()));
    };
    QTest::keyClicks(shown.codeEdit(), QStringLiteral("12"));
    savePicture("confirmstep", "idle", scheme);
    looksRight();
    // Taken in the same scheme as a baseline, since the tint of the later edges is judged against
    // the idle colour of the same box.
    const QList<QColor> idle = edges();
    // With the 12 already there this makes 129999, whose sixth numeral sends the request that
    // meets the 422.
    QTest::keyClicks(shown.codeEdit(), QStringLiteral("9999"));
    awaitStart();
    pass(ConfirmStep::shakeBack);
    savePicture("confirmstep", "wrong", scheme);
    looksRight();
    const QList<QColor> wrong = edges();
    // The wrong code was cleared, so all six are typed anew; this time the lasting 200 answers.
    QTest::keyClicks(shown.codeEdit(), QStringLiteral("123456"));
    awaitStart();
    savePicture("confirmstep", "confirmed", scheme);
    looksRight();
    const QList<QColor> confirmed = edges();
    for (int i = 0; i < ConfirmStep::codeLength; ++i) {
      EXPECT_TRUE(tintedTowards(wrong[i], Palette::danger.resolved(scheme), idle[i])) << i;
      EXPECT_TRUE(tintedTowards(confirmed[i], Palette::success.resolved(scheme), idle[i])) << i;
    }
    // The single 422 is used up by now and the 200 stays in place, so the next scheme needs a new
    // one to see its wrong code.
    server.on("POST", startPath)
        .json(422, problemJson(422, "Wrong code", "confirm_wrong", "Check the email"))
        .once();
  }
}

} // namespace confirmsteptest
} // namespace vto::test
