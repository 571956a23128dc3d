/*
 * Runs a SignInModel against a scripted test server and a manual clock, checking what it sends,
 * what it shows and which sessions it hands over. A test scripts its routes, lets make() run the
 * methods check, starts an operation and then reads the model beside the server's recorded
 * requests. Operations are coroutines that begin at once, so a test can hold an answer, look at
 * the model while it is busy and release the answer later. Time moves only through
 * clock.advance(), which makes countdowns and the grace after a browser visit exact. Google tests
 * also depend on order: the redirect or the return to the app is delivered after startGoogle() has
 * come back, and the task is awaited last.
 */
#include "SignInFixture.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWindow>

namespace vto::test {
namespace signinmodeltest {

using namespace std::chrono_literals;

class SignInModelTest : public SignInFixture {};

// The check asks only which ways in the service offers: starting a Google sign-in, even to
// find the native client, waits until the user picks Google.
TEST_F(SignInModelTest, MethodsCheckOffersGoogleWithoutStartingIt) {
  // Each row scripts its own server, so the request count at the end belongs to that row alone.
  struct Row {
    const char *name;
    std::function<void(TestServer &)> script;
    bool offered;
  };
  const Row rows[] = {
      {"google", [](TestServer &s) { scriptGoogleOffered(s); }, true},
      {"dev counts like google",
       [](TestServer &s) {
         // The start address is scripted although it must not be asked: a model that probed it
         // here would raise the recorded requests from one to two.
         s.on("GET", methodsPath).json(200, QJsonObject{{"google", false}, {"dev", true}});
         s.on("GET", googleStartPath).redirect(302, QByteArray("https://accounts.google.com/o"));
       },
       true},
      {"neither google nor dev",
       [](TestServer &s) {
         s.on("GET", methodsPath)
             .json(200, QJsonObject{{"google", false}, {"dev", false}, {"password", true}});
       },
       false},
      {"the check fails", [](TestServer &s) { s.on("GET", methodsPath).reply(500); }, false},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    TestServer fresh;
    row.script(fresh);
    // Built by hand because make() already calls prepare(), and the state before that call is
    // checked here too.
    SignInModel model(std::make_shared<APIClient>(APIEnvironment(fresh.url()),
                                                  ClientIdentity{"2.4.1", "318", "12.0"}),
                      clock);
    EXPECT_FALSE(model.methodsChecked()) << "nothing is asked before the screen is needed";
    model.prepare();
    // Calling prepare() again while the first check is under way must not send a second request;
    // the count of one below would show it.
    model.prepare();
    ASSERT_TRUE(waitUntil([&] { return model.methodsChecked(); }));
    EXPECT_EQ(model.googleOffered(), row.offered);
    EXPECT_EQ(model.googleClient(), std::nullopt);
    EXPECT_EQ(model.error(), std::nullopt) << "a failed check shows nothing";
    ASSERT_EQ(fresh.requests().size(), 1) << "the methods, once";
    EXPECT_EQ(fresh.requests().at(0).path(), methodsPath);
  }
}

TEST_F(SignInModelTest, EmailIsValidOnTheTrimmedLowerCasedAddress) {
  SignInModel &m = make();
  // Space around the address is trimmed before the check, so the trailing newline in the second
  // row is accepted, while the newline inside the last row stays and makes it invalid.
  const std::pair<const char *, bool> rows[] = {
      {"ada@example.com", true},
      {"  Ada@Example.COM \n", true},
      {"ada@example", false},
      {"ada@@example.com", false},
      {"a@b@c.com", false},
      {"ada lovelace@example.com", false},
      {"", false},
      {"@example.com", false},
      {"ada@.com", false},
      {"ada@example.com\nx", false},
  };
  for (const auto &[address, valid] : rows) {
    m.setEmail(QString::fromUtf8(address));
    EXPECT_EQ(m.emailIsValid(), valid) << address;
  }
}

TEST_F(SignInModelTest, AddressIsSentTrimmedAndLowerCased) {
  // Only the email check is scripted. make() still returns, because the methods check counts as
  // done even when it brings no offer.
  server.on("POST", checkPath)
      .json(200, QJsonObject{{"account", true}, {"password", true}, {"signUp", false}});
  SignInModel &m = make();
  m.setEmail(QStringLiteral("  Ada@Example.COM \t"));
  run(m.submitEmail());
  EXPECT_EQ(m.error(), std::nullopt);
  // An account that has a password leads to the password step; the code step is for accounts
  // without one.
  EXPECT_EQ(m.step(), SignInModel::Step::password);
  EXPECT_EQ(bodyOf(*last(checkPath)), (QJsonObject{{"email", "ada@example.com"}}));
  EXPECT_EQ(m.email(), QStringLiteral("  Ada@Example.COM \t")) << "the typed text is kept";
}

TEST_F(SignInModelTest, SubmittingAnInvalidAddressAsksForOneWithoutARequest) {
  SignInModel &m = make();
  m.setNotice(QStringLiteral("Your session ended. Sign in again."));
  m.setEmail(QStringLiteral("ada"));
  // Counted after make(), whose methods check has already reached the server. Only requests of the
  // submission itself would change the number.
  const qsizetype before = server.requests().size();
  run(m.submitEmail());
  EXPECT_EQ(m.error(), QStringLiteral("Enter your email address."));
  EXPECT_EQ(m.notice(), std::nullopt);
  EXPECT_EQ(server.requests().size(), before);
}

TEST_F(SignInModelTest, AnAccountWithoutAPasswordReachesTheCodeStepInOneBusyPeriod) {
  server.on("POST", checkPath)
      .json(200, QJsonObject{{"account", true}, {"password", false}, {"signUp", false}});
  server.on("POST", startPath).json(200, QJsonObject{{"purpose", "sign_in"}});
  SignInModel &m = make();
  m.setEmail(QStringLiteral("Ada@Example.com "));
  // A leftover from an earlier try: reaching the code step must empty it, as checked below.
  m.setCode(QStringLiteral("999"));
  // The changed signal also fires for other properties, so a value is noted only when it differs
  // from the last one. The list {true, false} therefore proves two things: the first signal came
  // with busy already set, and busy did not drop between the email check and the request for a
  // code.
  QList<bool> busy;
  QObject::connect(&m, &SignInModel::changed, [&] {
    if (busy.isEmpty() || busy.constLast() != m.busy()) {
      busy << m.busy();
    }
  });
  run(m.submitEmail());
  EXPECT_EQ(busy, (QList<bool>{true, false}));
  EXPECT_EQ(m.step(), SignInModel::Step::code);
  EXPECT_EQ(m.codeSentTo(), QStringLiteral("ada@example.com"));
  EXPECT_EQ(m.code(), QString());
  EXPECT_EQ(m.resendIn(), 60) << "no wait named: 60 s";
  EXPECT_EQ(bodyOf(*last(startPath)),
            (QJsonObject{{"email", "ada@example.com"}, {"purpose", "sign_in"}}));
}

TEST_F(SignInModelTest, TooSoonForTheFirstCodeStaysOnTheEmailStep) {
  server.on("POST", checkPath)
      .json(200, QJsonObject{{"account", true}, {"password", false}, {"signUp", false}});
  // The refusal names no wait and no code went out, so no countdown starts and resendIn() stays 0,
  // unlike the 60 s after a code that was sent.
  server.on("POST", startPath).json(400, problem("too_soon"));
  SignInModel &m = make();
  m.setEmail(QStringLiteral("ada@example.com"));
  run(m.submitEmail());
  EXPECT_EQ(m.step(), SignInModel::Step::email);
  EXPECT_EQ(m.error(), QStringLiteral("A code was sent a moment ago. Check your inbox, or ask "
                                      "again in a moment."));
  EXPECT_FALSE(m.busy());
  EXPECT_EQ(m.resendIn(), 0);
}

TEST_F(SignInModelTest, NoAccountNamesTheServicesOrigin) {
  // Even with signUp true the model does not move on; it sends the user to the service's own site
  // to create the account.
  server.on("POST", checkPath)
      .json(200, QJsonObject{{"account", false}, {"password", false}, {"signUp", true}});
  SignInModel &m = make();
  m.setEmail(QStringLiteral("nobody@example.com"));
  run(m.submitEmail());
  EXPECT_EQ(m.step(), SignInModel::Step::email);
  EXPECT_EQ(m.error(), QStringLiteral("There\u2019s no Vantoro account with that email. Create "
                                      "one at ") +
                           APIEnvironment(server.url()).origin() +
                           QStringLiteral(", or check the spelling."));
}

// Every refusal reads as one sentence; the step and what was typed stay.
TEST_F(SignInModelTest, FailuresReadAsOneSentence) {
  // The answer function shapes the route of the verify request. The offline flag decides both
  // whether the machine reports a network and whether the route keeps answering.
  struct Row {
    const char *name;
    std::function<void(TestServer::Route &)> answer;
    QString text;
    bool offline = false;
  };
  const QString generic = QStringLiteral("Something went wrong on our side. Please try again.");
  // Every row goes through verifyCode(), even bad_password, so the sentence depends on the answer
  // and not on the operation. The empty braces in problem("wrong_code", {}, 1) leave out the wait
  // and give one try left, which reads "1 try left", while 0 and 3 take "tries". An unknown code
  // falls back to the problem's title, so Bad_Password reads "Refused".
  const Row rows[] = {
      {"bad_password", [](auto &r) { r.json(401, problem("bad_password")); },
       QStringLiteral("That password isn\u2019t right.")},
      {"wrong_code without tries", [](auto &r) { r.json(400, problem("wrong_code")); },
       QStringLiteral("That code isn\u2019t right.")},
      {"wrong_code, 0 left", [](auto &r) { r.json(400, problem("wrong_code", {}, 0)); },
       QStringLiteral("That code isn\u2019t right. 0 tries left.")},
      {"wrong_code, 1 left", [](auto &r) { r.json(400, problem("wrong_code", {}, 1)); },
       QStringLiteral("That code isn\u2019t right. 1 try left.")},
      {"wrong_code, 3 left", [](auto &r) { r.json(400, problem("wrong_code", {}, 3)); },
       QStringLiteral("That code isn\u2019t right. 3 tries left.")},
      {"code_expired", [](auto &r) { r.json(400, problem("code_expired")); },
       QStringLiteral("That code has expired. Ask for a new one.")},
      {"too_soon", [](auto &r) { r.json(429, problem("too_soon")); },
       QStringLiteral("A code was sent a moment ago. Check your inbox, or ask again in a moment.")},
      {"too_soon with a wait", [](auto &r) { r.json(429, problem("too_soon", 42)); },
       QStringLiteral("A code was sent a moment ago. Check your inbox, or ask again in a moment.")},
      {"codes compare exactly", [](auto &r) { r.json(400, problem("Bad_Password")); },
       QStringLiteral("Refused")},
      {"429 without a problem code", [](auto &r) { r.reply(429).header("Retry-After", "3"); },
       QStringLiteral("Too many attempts. Wait a few minutes and try again.")},
      {"problem without a code",
       [](auto &r) {
         // Title and detail are joined with a colon when the problem carries no code.
         r.json(422, QJsonObject{{"title", "Invalid email"}, {"detail", "Use another address"}});
       },
       QStringLiteral("Invalid email: Use another address")},
      {"500", [](auto &r) { r.reply(500); }, generic},
      {"offline", [](auto &r) { r.reset(); },
       QStringLiteral("You\u2019re offline. Connect to the internet and try again."), true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts from a new model at the email step. A countdown lives in the model, so the
    // 42 s of one row cannot show up in the next, which expects 0.
    model.reset();
    server.on("GET", methodsPath).json(200, QJsonObject{{"google", false}, {"dev", false}});
    // The client sends a request again once when a kept-alive connection is reset: the
    // reset answers every time.
    TestServer::Route &route = server.on("POST", verifyPath);
    // The other rows answer one request only, which leaves the route of the following row to
    // answer the next. The offline row comes last, so its lasting route meets no later row.
    row.answer(row.offline ? route : route.once());
    // Without a usable network a failed transfer reads as being offline.
    SignInModel &m = make(!row.offline);
    m.setEmail(QStringLiteral("ada@example.com"));
    m.setCode(QStringLiteral("123 456"));
    m.setPassword(QStringLiteral("kept"));
    run(m.verifyCode());
    EXPECT_EQ(m.error(), row.text);
    EXPECT_FALSE(m.busy());
    EXPECT_EQ(m.step(), SignInModel::Step::email) << "the step stays";
    EXPECT_EQ(m.code(), QStringLiteral("123 456")) << "the code as typed stays";
    EXPECT_EQ(m.password(), QStringLiteral("kept"));
    EXPECT_TRUE(handedOver.isEmpty());
    // The name is turned into a QString because comparing two char pointers would compare
    // addresses. Only the refusal that names a wait starts a countdown, and the clock has not
    // moved since, so it still reads 42.
    EXPECT_EQ(m.resendIn(), QString(row.name) == "too_soon with a wait" ? 42 : 0);
  }
}

TEST_F(SignInModelTest, ResendCountdownRunsOnTheClock) {
  // The four answers are used up in this order, one for each sendCode() below.
  server.on("POST", startPath).json(200, QJsonObject{{"purpose", "sign_in"}}).once();
  server.on("POST", startPath).json(200, QJsonObject{{"retryIn", 30}}).once();
  server.on("POST", startPath).json(429, problem("too_soon")).once();
  server.on("POST", startPath).json(429, problem("too_soon", 42)).once();
  SignInModel &m = make();
  m.setEmail(QStringLiteral("ada@example.com"));

  run(m.sendCode());
  EXPECT_EQ(m.resendIn(), 60);
  // The default of 60 s less 18 s leaves 42.
  clock.advance(18s);
  EXPECT_EQ(m.resendIn(), 42);

  run(m.sendCode());
  EXPECT_EQ(m.resendIn(), 30) << "a new code restarts the countdown at the service's wait";
  clock.advance(5s);
  EXPECT_EQ(m.resendIn(), 25);

  run(m.sendCode());
  EXPECT_EQ(m.resendIn(), 25) << "too soon without a wait leaves the countdown alone";
  // One more second shows that the countdown is still running after the refusal and was not merely
  // left frozen at 25.
  clock.advance(1s);
  EXPECT_EQ(m.resendIn(), 24);

  run(m.sendCode());
  EXPECT_EQ(m.resendIn(), 42) << "too soon with a wait restarts it there";
  clock.advance(42s);
  EXPECT_EQ(m.resendIn(), 0);
  // Time beyond the end must not take the countdown below 0.
  clock.advance(5s);
  EXPECT_EQ(m.resendIn(), 0);
  EXPECT_EQ(clock.pendingWaits(), 0) << "an ended countdown waits for nothing";
}

TEST_F(SignInModelTest, ChangingTheEmailStopsTheCountdownAndKeepsTheAddress) {
  // An empty answer is enough for a sent code: the model moves on and uses its default wait.
  server.on("POST", startPath).json(200, QJsonObject{});
  SignInModel &m = make();
  m.setEmail(QStringLiteral("ada@example.com"));
  m.setNotice(QStringLiteral("A notice"));
  run(m.sendCode());
  m.setCode(QStringLiteral("12"));
  m.setError(QStringLiteral("An error"));
  // Puts changeEmail() in the middle of a running countdown, with 57 of the 60 s left.
  clock.advance(3s);
  m.changeEmail();
  EXPECT_EQ(m.step(), SignInModel::Step::email);
  EXPECT_EQ(m.resendIn(), 0);
  EXPECT_EQ(m.error(), std::nullopt);
  EXPECT_EQ(m.code(), QString());
  EXPECT_EQ(m.email(), QStringLiteral("ada@example.com"));
  EXPECT_EQ(m.notice(), QStringLiteral("A notice"));
  EXPECT_EQ(m.codeSentTo(), QStringLiteral("ada@example.com"));
  // A tick left over from the stopped countdown would show here.
  clock.advance(10s);
  EXPECT_EQ(m.resendIn(), 0);
}

TEST_F(SignInModelTest, CodeIsSentAsItsSixNumeralsAsTheyAre) {
  scriptCookieSignIn(server, verifyPath, {"north"});
  struct Row {
    const char *typed;
    std::optional<const char *> sent; // none: refused without a request
  };
  // Spaces and hyphens are dropped, then exactly six numerals must remain: " 123-456" goes out as
  // 123456, while five or seven are refused. Digits of other scripts are sent unchanged and not
  // turned into Latin ones. The digits in the \U0001D7CF row take two UTF-16 units each, so the
  // six are twelve QChars, and counting QChars instead of characters would refuse them.
  const Row rows[] = {
      {"12", std::nullopt},
      {"3.5", std::nullopt},
      {"-3", std::nullopt},
      {"1e3", std::nullopt},
      {"\u00BD", std::nullopt},
      {"12\u00BD", std::nullopt},
      {"\u0663", std::nullopt},
      {"\u00B2", std::nullopt},
      {"", std::nullopt},
      {" 123-456", "123456"},
      {"12 34 56", "123456"},
      {"\u0661\u0662\u0663\u0664\u0665\u0666", "\u0661\u0662\u0663\u0664\u0665\u0666"},
      {"\u06F1\u06F2\u06F33-45", "\u06F1\u06F2\u06F3345"}, // Extended Arabic-Indic and Latin
      {"12345\u00BD", "12345\u00BD"},                      // "½" is a numeral too
      {"\U0001D7CF\U0001D7D0\U0001D7D1\U0001D7D2\U0001D7D3\U0001D7D4",
       "\U0001D7CF\U0001D7D0\U0001D7D1\U0001D7D2\U0001D7D3\U0001D7D4"}, // one each
      {"1234567", std::nullopt},
      {"12345", std::nullopt},
  };
  SignInModel &m = make();
  m.setEmail(QStringLiteral("Ada@Example.com"));
  for (const Row &row : rows) {
    SCOPED_TRACE(row.typed);
    // One model and one server serve all rows, so earlier sign-ins are already in the count and
    // only the difference tells about this row.
    const qsizetype before = count("POST", verifyPath);
    m.setCode(QString::fromUtf8(row.typed));
    run(m.verifyCode());
    if (!row.sent) {
      EXPECT_EQ(m.error(), QStringLiteral("Enter the 6-digit code from the email."));
      EXPECT_EQ(count("POST", verifyPath), before);
      continue;
    }
    // The refused rows before this one left their error in the model; a valid code must clear it.
    EXPECT_EQ(m.error(), std::nullopt);
    ASSERT_EQ(count("POST", verifyPath), before + 1);
    EXPECT_EQ(bodyOf(*last(verifyPath)),
              (QJsonObject{{"email", "ada@example.com"}, {"code", QString::fromUtf8(*row.sent)}}));
    EXPECT_EQ(m.code(), QString::fromUtf8(row.typed)) << "the typed code is not rewritten";
  }
}

TEST_F(SignInModelTest, PasswordIsSentAsTypedAndAnEmptyOneIsRefused) {
  // The last workspace is the second in the list, so the check of the current one below fails if
  // the model simply takes the first.
  scriptCookieSignIn(server, passwordPath, {"north", "south"}, "south");
  SignInModel &m = make();
  m.setEmail(QStringLiteral("ada@example.com"));
  run(m.signInWithPassword());
  EXPECT_EQ(m.error(), QStringLiteral("Enter your password."));
  EXPECT_EQ(count("POST", passwordPath), 0);

  // Spaces are a password like any other: unlike the email address, it is neither trimmed nor
  // treated as empty.
  m.setPassword(QStringLiteral("   "));
  run(m.signInWithPassword());
  EXPECT_EQ(m.error(), std::nullopt);
  EXPECT_EQ(bodyOf(*last(passwordPath)),
            (QJsonObject{{"email", "ada@example.com"}, {"password", "   "}}));
  ASSERT_EQ(handedOver.size(), 1);
  // The token is the value of the session cookie, as the answer's body holds none.
  EXPECT_EQ(handedOver.at(0).token, QStringLiteral("vto_sess_new"));
  EXPECT_EQ(handedOver.at(0).current()->slug, QStringLiteral("south"));
  EXPECT_FALSE(m.busy());
}

// A double Return, or the code field's submit and Return together, must not send two
// sign-ins: the second burns a try of the code and hands over a second session.
TEST_F(SignInModelTest, ASecondOperationWhileBusyIsRefusedWithoutARequest) {
  // Both answers are held until release(), so the first sign-in stays busy for as long as the test
  // needs. The password route is there to catch a request that should not be sent.
  server.on("POST", verifyPath).json(400, problem("wrong_code", {}, 2)).hold();
  server.on("POST", passwordPath).json(401, problem("bad_password")).hold();
  SignInModel &m = make();
  m.setEmail(QStringLiteral("ada@example.com"));
  m.setCode(QStringLiteral("123456"));
  m.setPassword(QStringLiteral("secret"));

  // The coroutine runs to its first wait within this call, which is why busy can be checked on the
  // next line. The task is kept so that it can be awaited after the release.
  auto first = m.verifyCode();
  ASSERT_TRUE(m.busy());
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // Marks the state during the run: a refused operation that cleared or replaced the error would
  // be noticed.
  m.setError(QStringLiteral("kept"));
  for (auto second : {&SignInModel::verifyCode, &SignInModel::signInWithPassword,
                      &SignInModel::sendCode, &SignInModel::submitEmail,
                      &SignInModel::continueWithEmail, &SignInModel::signInWithGoogle}) {
    // Returns although the first answer is still held, because a refused operation ends at once
    // instead of queueing behind the running one.
    run((m.*second)());
  }
  EXPECT_EQ(m.error(), QStringLiteral("kept")) << "a refused operation changes nothing";
  // Only now does the first sign-in get its answer, and its own error replaces the marker.
  server.release();
  QCoro::waitFor(std::move(first));
  EXPECT_FALSE(m.busy());
  EXPECT_EQ(count("POST", verifyPath), 1);
  EXPECT_EQ(count("POST", passwordPath), 0);
  EXPECT_EQ(count("POST", startPath), 0);
  EXPECT_EQ(m.error(), QStringLiteral("That code isn\u2019t right. 2 tries left."));
}

TEST_F(SignInModelTest, ResetLetsARunningRequestFinishWithoutClearingANewerRun) {
  server.on("POST", passwordPath).json(401, problem("bad_password")).hold();
  server.on("POST", startPath).json(200, QJsonObject{}).hold();
  SignInModel &m = make();
  m.setEmail(QStringLiteral("ada@example.com"));
  m.setPassword(QStringLiteral("secret"));
  m.setNotice(QStringLiteral("Stays"));
  auto signingIn = m.signInWithPassword();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));

  // Ends the busy state at once but does not cancel the request, whose answer is still held by the
  // server. The password is cleared; the address and the notice stay.
  m.reset();
  EXPECT_FALSE(m.busy());
  EXPECT_EQ(m.step(), SignInModel::Step::email);
  EXPECT_EQ(m.password(), QString());
  EXPECT_EQ(m.email(), QStringLiteral("ada@example.com"));
  EXPECT_EQ(m.notice(), QStringLiteral("Stays"));

  auto sending = m.sendCode();
  // Two held requests mean that the new run was accepted while the old one was still unanswered.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 2; }));
  server.release(0); // the password answer, from before the reset
  QCoro::waitFor(std::move(signingIn));
  EXPECT_EQ(m.error(), QStringLiteral("That password isn\u2019t right.")) << "its result applies";
  // A run may clear busy only while it is the current one. If the old run cleared it here, a third
  // operation could start beside the code request.
  EXPECT_TRUE(m.busy()) << "but the newer run is still under way";
  // The password answer has left the held list, so index 0 is now the code request.
  server.release(0);
  QCoro::waitFor(std::move(sending));
  EXPECT_FALSE(m.busy());
  EXPECT_EQ(m.step(), SignInModel::Step::code);
}

TEST_F(SignInModelTest, NoticeIsClearedOnlyByAnEmailSubmissionOrGoogle) {
  scriptGoogleOffered(server);
  server.on("POST", passwordPath).json(401, problem("bad_password"));
  server.on("POST", startPath).json(200, QJsonObject{});
  SignInModel &m = make();
  const QString notice = QStringLiteral("Your session ended. Sign in again.");
  m.setNotice(notice);
  m.setEmail(QStringLiteral("ada@example.com"));
  m.setPassword(QStringLiteral("x"));
  run(m.signInWithPassword());
  run(m.sendCode());
  // One numeral is refused without a request, which covers a local refusal as well as the answers
  // of the service.
  m.setCode(QStringLiteral("1"));
  run(m.verifyCode());
  m.changeEmail();
  m.reset();
  EXPECT_EQ(m.notice(), notice);

  // With no grace, coming back to the app ends the wait at the next step of the clock, which keeps
  // the end of this test short.
  model->setGoogleReturnGrace(0ms);
  auto google = startGoogle(m);
  EXPECT_EQ(m.notice(), std::nullopt);
  // Stands for the user returning from the browser. Without it the sign-in would go on waiting and
  // the last line would not return.
  emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
  clock.advance(1ms);
  QCoro::waitFor(std::move(google));
}

// ---- Google -------------------------------------------------------------------------

class GoogleFlowTest : public SignInFixture {
protected:
  SignInModel &makeWithGoogle() {
    // Must come before make(), which runs the methods check and returns only when it has ended.
    scriptGoogleOffered(server);
    SignInModel &m = make();
    EXPECT_TRUE(m.googleOffered());
    return m;
  }

  // Everything the process logs while `work` runs.
  QStringList logged(const std::function<void()> &work) {
    // Static because a Qt message handler is a plain function pointer: the lambda below cannot
    // capture, but it can reach a static variable. Calls must not be nested, as the inner one
    // would leave the sink null for the outer.
    static QStringList *sink = nullptr;
    QStringList lines;
    sink = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &context, const QString &text) {
          // Lines of other categories are dropped and not passed to the previous handler, so a
          // caller can count the result exactly.
          if (sink != nullptr && qstrcmp(context.category, "auth") == 0) {
            *sink << QString::fromUtf8(context.category) + QStringLiteral(": ") + text;
          }
        });
    work();
    // The previous handler returns and the sink is cleared before the list leaves this function; a
    // later message would otherwise be written to a list that no longer exists.
    qInstallMessageHandler(previous);
    sink = nullptr;
    return lines;
  }
};

TEST_F(GoogleFlowTest, TheRedirectWhileWaitingSignsIn) {
  server.on("POST", tokenPath).json(200, nativeSessionAnswer({"north"}, "north"));
  SignInModel &m = makeWithGoogle();
  auto google = startGoogle(m);
  EXPECT_TRUE(m.busy());
  ASSERT_EQ(opened.size(), 1);
  // The browser gets the service's start address and not the address it redirects to, which the
  // service sends the browser on to.
  EXPECT_EQ(opened.at(0).adjusted(QUrl::RemoveQuery),
            server.url(QString::fromLatin1(googleStartPath)));
  EXPECT_EQ(QUrlQuery(opened.at(0)).queryItemValue("client"), QStringLiteral("macos"));
  ASSERT_TRUE(m.google() && m.google()->isWaiting());

  // Delivers the redirect while the attempt waits. The waiting coroutine then exchanges the code
  // for a session, so the task has to be awaited before the session is read.
  m.completeGoogle(googleCallback("4/abc"));
  QCoro::waitFor(std::move(google));
  ASSERT_EQ(handedOver.size(), 1);
  EXPECT_EQ(handedOver.at(0).token, QStringLiteral("vto_s_google"));
  EXPECT_EQ(bodyOf(*last(tokenPath)).value("code").toString(), QStringLiteral("4/abc"));
  EXPECT_FALSE(m.busy());
  EXPECT_EQ(m.google(), nullptr);
}

// The service's native client is asked for when the user first picks Google, and kept. A service
// that starts none is to the user a Google page that does not open; the next pick asks again.
TEST_F(GoogleFlowTest, TheNativeClientIsAskedForWhenGoogleIsPicked) {
  struct Row {
    const char *name;
    int startStatus;
    std::optional<NativeGoogleClient> client;
    // Requests of the start address after the first pick, and after the second.
    qsizetype startsOnce;
    // Compared with the first count, this tells a kept client from one that is asked for again.
    qsizetype startsTwice;
    std::optional<QString> error;
    qsizetype logLines;
  };
  // When the macOS client starts, one request settles it and the second pick sends none. When none
  // starts, a pick costs two requests and nothing is kept, so the count goes from 2 to 4. The
  // opener only records addresses, so these requests come from the model and not from a browser.
  const Row rows[] = {
      {"the macOS client starts", 302, NativeGoogleClient::macos, 1, 1, std::nullopt, 0},
      {"no native client starts", 400, std::nullopt, 2, 4,
       QStringLiteral("Vantoro can\u2019t be reached right now. Try again in a moment."), 1},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    TestServer fresh;
    fresh.on("GET", methodsPath).json(200, QJsonObject{{"google", true}, {"dev", false}});
    if (row.startStatus == 302) {
      fresh.on("GET", googleStartPath).redirect(302, QByteArray("https://accounts.google.com/o"));
    } else {
      fresh.on("GET", googleStartPath).reply(row.startStatus);
    }
    const auto starts = [&fresh] {
      return std::ranges::count_if(fresh.requests(), [](const RecordedRequest &request) {
        return request.path() == googleStartPath;
      });
    };
    QList<QUrl> browser;
    SignInModel m(std::make_shared<APIClient>(APIEnvironment(fresh.url()),
                                              ClientIdentity{"2.4.1", "318", "12.0"}),
                  clock);
    m.setGoogleOpener([&browser](const QUrl &start) {
      browser << start;
      return true;
    });
    m.setGoogleReturnGrace(0ms);
    m.prepare();
    ASSERT_TRUE(waitUntil([&] { return m.methodsChecked(); }));
    ASSERT_TRUE(m.googleOffered());
    EXPECT_EQ(starts(), 0) << "offered, not started";

    // Each pick ends as a user coming back from the browser without finishing.
    const auto pick = [&] {
      auto google = startGoogle(m);
      emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
      clock.advance(1ms);
      QCoro::waitFor(std::move(google));
    };
    const QStringList lines = logged(pick);
    EXPECT_EQ(m.googleClient(), row.client);
    EXPECT_EQ(starts(), row.startsOnce);
    // The browser opens only once a client is known, so a failed search shows the user an error
    // and no page.
    EXPECT_EQ(browser.size(), row.client ? 1 : 0);
    EXPECT_EQ(m.error(), row.error);
    EXPECT_EQ(lines.size(), row.logLines);
    EXPECT_TRUE(m.googleOffered());
    EXPECT_FALSE(m.busy());

    pick();
    EXPECT_EQ(starts(), row.startsTwice);
    EXPECT_EQ(browser.size(), row.client ? 2 : 0);
    if (row.client) {
      // The second address still names the client, although the service was not asked for it
      // again.
      EXPECT_EQ(QUrlQuery(browser.at(1)).queryItemValue("client"), QStringLiteral("macos"));
    }
  }
}

TEST_F(GoogleFlowTest, ComingBackWithoutARedirectShowsNothing) {
  SignInModel &m = makeWithGoogle();
  m.setGoogleReturnGrace(1500ms);
  m.setNotice(QStringLiteral("Old notice"));
  m.setError(QStringLiteral("Old error"));
  auto google = startGoogle(m);
  emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
  // 1400 ms of the 1500 ms grace; the 100 ms further down complete it. In between a redirect could
  // still arrive, so the attempt has to stay busy.
  clock.advance(1400ms);
  EXPECT_TRUE(m.busy()) << "the grace has not run out";
  clock.advance(100ms);
  QCoro::waitFor(std::move(google));
  EXPECT_FALSE(m.busy());
  EXPECT_EQ(m.error(), std::nullopt);
  EXPECT_EQ(m.notice(), std::nullopt);
  EXPECT_TRUE(handedOver.isEmpty());
  // Kept so that completeGoogle() can still use its verifier, although the model is no longer
  // busy.
  EXPECT_NE(m.google(), nullptr) << "the cancelled attempt stays for a late redirect";
}

// A browser that never takes the focus never makes the app inactive: a click or a key in the
// window counts as coming back.
TEST_F(GoogleFlowTest, AClickOrKeyInTheWindowEndsAWaitTheBrowserNeverTook) {
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::KeyPress}) {
    SCOPED_TRACE(type == QEvent::KeyPress ? "key" : "click");
    // The second round starts from a new model, so the attempt left over from the first does not
    // count as the current one.
    model.reset();
    SignInModel &m = makeWithGoogle();
    QWidget window;
    window.show();
    auto google = startGoogle(m);
    // Waiting has no time limit of its own: without a sign of the user's return, even 10 s do not
    // end it.
    clock.advance(10s);
    EXPECT_TRUE(m.busy()) << "nothing happened: it waits";
    if (type == QEvent::KeyPress) {
      QTest::keyClick(&window, Qt::Key_A);
    } else {
      QTest::mouseClick(&window, Qt::LeftButton);
    }
    clock.advance(1499ms);
    EXPECT_TRUE(m.busy()) << "the 1.5 s grace applies";
    // This click comes 1499 ms after the first event. Had it restarted the grace, the wait would
    // last until 2998 ms; instead it ends 1 ms later, at 1500.
    QTest::mouseClick(&window, Qt::LeftButton);
    clock.advance(1ms);
    QCoro::waitFor(std::move(google));
    EXPECT_FALSE(m.busy()) << "a second click did not stretch the grace";
    EXPECT_EQ(m.error(), std::nullopt);
  }
}

TEST_F(GoogleFlowTest, ACancelledAttemptsLateRedirectStillSignsIn) {
  server.on("POST", tokenPath).json(200, nativeSessionAnswer({"north"}));
  SignInModel &m = makeWithGoogle();
  m.setGoogleReturnGrace(0ms);
  auto google = startGoogle(m);
  emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
  clock.advance(1ms);
  QCoro::waitFor(std::move(google));
  ASSERT_FALSE(m.busy());
  // The challenge went out with the browser address of the attempt that is about to be revived;
  // the token request must carry the verifier that belongs to it.
  const QString verifierChallenge = QUrlQuery(opened.at(0)).queryItemValue("code_challenge");

  // The coroutine of the attempt has already ended, so this call starts the exchange itself and
  // gives back no task. The test has to wait for the handed-over session instead.
  m.completeGoogle(googleCallback("late"));
  EXPECT_TRUE(m.busy());
  EXPECT_EQ(m.google(), nullptr);
  ASSERT_TRUE(waitUntil([&] { return !handedOver.isEmpty(); }));
  EXPECT_FALSE(m.busy());
  const QString verifier = bodyOf(*last(tokenPath)).value("code_verifier").toString();
  // The challenge is the SHA-256 of the verifier in URL-safe Base64 without padding, so hashing
  // the verifier that was sent must give the same text.
  EXPECT_TRUE(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) ==
              verifierChallenge.toLatin1())
      << "exchanged with the cancelled attempt's verifier";

  // The first late redirect used up the attempt, so this one sends no second token request.
  m.completeGoogle(googleCallback("again"));
  EXPECT_EQ(count("POST", tokenPath), 1) << "no attempt left: ignored";
}

TEST_F(GoogleFlowTest, FailuresAreLoggedWithoutTheCallbackItsCodeOrTheVerifier) {
  server.on("POST", tokenPath).json(400, problem("code_expired"));
  SignInModel &m = makeWithGoogle();
  QStringList lines = logged([&] {
    auto google = startGoogle(m);
    m.completeGoogle(googleCallback("s3cr3t-code"));
    QCoro::waitFor(std::move(google));
  });
  EXPECT_EQ(m.error(), QStringLiteral("That code has expired. Ask for a new one."));
  EXPECT_EQ(m.google(), nullptr);
  // Read from the token request, since the verifier is made anew by the model and is not known to
  // the test beforehand.
  const QString verifier = bodyOf(*last(tokenPath)).value("code_verifier").toString();
  ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("auth: Google sign-in failed: ")));
  EXPECT_TRUE(lines.at(0).contains(QStringLiteral("code_expired")));
  for (const QString &secret :
       {QStringLiteral("s3cr3t-code"), verifier, callbackScheme(NativeGoogleClient::macos)}) {
    EXPECT_FALSE(lines.at(0).contains(secret)) << "the log line names the failure only";
  }

  // The opener now reports that no browser opened. The operation then ends without waiting, so it
  // can be run straight to its end.
  browserOpens = false;
  lines = logged([&] { run(m.signInWithGoogle()); });
  EXPECT_EQ(m.error(),
            QStringLiteral("Vantoro can\u2019t be reached right now. Try again in a moment."));
  EXPECT_EQ(lines.size(), 1);
  EXPECT_FALSE(m.busy());

  browserOpens = true;
  lines = logged([&] {
    auto google = startGoogle(m);
    // A redirect without a code cannot be exchanged, and the attempt fails as if the service were
    // out of reach.
    m.completeGoogle(callbackAddress(NativeGoogleClient::macos)); // no code
    QCoro::waitFor(std::move(google));
  });
  EXPECT_EQ(m.error(),
            QStringLiteral("Vantoro can\u2019t be reached right now. Try again in a moment."));
  ASSERT_EQ(lines.size(), 1);
  // The address of the callback must not appear in the log, even when it carries no code.
  EXPECT_FALSE(lines.at(0).contains(QStringLiteral("://")));
}

TEST_F(GoogleFlowTest, WithoutAClientGoogleDoesNothing) {
  // No Google route is scripted, so Google is not offered and no client is known.
  SignInModel &m = make();
  ASSERT_EQ(m.googleClient(), std::nullopt);
  m.setNotice(QStringLiteral("n"));
  run(m.signInWithGoogle());
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(m.google(), nullptr);
  // The notice goes as soon as Google is picked, even though no browser opens.
  EXPECT_EQ(m.notice(), std::nullopt);
  // With no attempt to match it, a redirect is ignored and its code is not sent.
  m.completeGoogle(googleCallback("x"));
  EXPECT_EQ(count("POST", tokenPath), 0);
}

} // namespace signinmodeltest
} // namespace vto::test
