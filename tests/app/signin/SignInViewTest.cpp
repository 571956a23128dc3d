/*
 * Drives the sign-in screen by key presses, clicks and direct model calls, then checks the view,
 * the requests the test server received and the session left in the keychain. The usual path is to
 * script the server's replies, call open(), act on a control and wait for the model to go idle or
 * reach a phase. Replies need real event-loop time, while focus moves, the resend countdown and
 * the Google grace period move only with the manual clock, so tests mix waiting and advancing.
 * Animation tests use a second time source, the frame clock. Settings on shared objects outlive a
 * test and are put back in TearDown.
 */
#include "app/core/AppFixture.h"
#include "app/signin/SignInFixture.h"
#include "kit/design/ControlTestSupport.h"

#include "overlays/widgets/AuthBackdrop.h"
#include "overlays/widgets/ShellCanvas.h"
#include "signin/SignInModel.h"
#include "signin/SignInView.h"
#include "signin/controls/AuthBanner.h"
#include "signin/controls/AuthButton.h"
#include "signin/controls/AuthField.h"
#include "signin/controls/AuthLink.h"
#include "signin/controls/CodeField.h"
#include "signin/controls/GoogleButton.h"

#include "core/AppDelegate.h"
#include "shell/MainWindow.h"

#include "design/controls/ControlHooks.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"
#include "session/SingleInstance.h"
#include "support/KeychainTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QInputMethodEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <ostream>

namespace vto::test {
namespace signinviewtest {

using namespace std::chrono_literals;

// Reply body of the address check. signUp is derived as the opposite of account, so check(true,
// false) gives account true, password false, signUp false: a known user who has to sign in with a
// code.
QJsonObject check(bool account, bool password) {
  return {{"account", account}, {"password", password}, {"signUp", !account}};
}

// A user as the new user meets the app: the main window on the offscreen screen, the real
// keychain, the test server, a manual clock. Motion is reduced unless a test turns it on, so
// that every change shows at once; the focus moves still wait on the clock.
class SignInScreen : public AppFixture {
protected:
  // Both settings are process-wide, so they are made before a test builds its view. Tests about
  // animation switch reduced motion off again as their first step.
  void SetUp() override {
    ThemeEnvironment::shared().setReduceMotion(true);
    ControlHooks::glassBackdrop = &AuthBackdrop::paintGlassBackdrop;
  }

  // The window was built with a pointer to the app model, so it goes first and the base class
  // cleans up last. The time source has to be dropped too: the tests that install one capture a
  // local variable by reference, and it must not carry over into the next test.
  void TearDown() override {
    window.reset();
    ControlHooks::glassBackdrop = nullptr;
    ThemeEnvironment::shared().setReduceMotion(false);
    FrameClock::shared().setTimeSource(nullptr);
    AppFixture::TearDown();
  }

  // Starts the app signed out and shows its main window.
  SignInView &open() {
    // start() comes after the test has scripted its replies, and methodsChecked() is awaited
    // before the window exists. A test that wants the Google button therefore calls offerGoogle()
    // before open(). The checks here are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    AppModel &app = start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return appSignIn(app).methodsChecked(); }, 10000));
    // Stands in for the browser: the address is recorded in opened and true is returned, so an
    // attempt goes on to wait for its callback without anything leaving the test.
    appSignIn(app).setGoogleOpener([this](const QUrl &start) {
      opened << start;
      return true;
    });
    window = std::make_unique<MainWindow>(&app);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Keyboard focus needs an active window, and the tests ask where the focus is, so the window
    // is made active and that is awaited before the view is handed out.
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_NE(window->signInView(), nullptr);
    return *window->signInView();
  }

  SignInModel &signIn() const { return appSignIn(*model); }

  // Types into a field as a user would; what a keyboard has no key for comes from an input
  // method, as Arabic-Indic digits do.
  static void type(QWidget *field, const QString &text) {
    // Events go straight to the given widget, so a test can type before the delayed focus move has
    // reached the field. Text is sent one QChar at a time, which suits characters of a single
    // UTF-16 unit; one outside that range would arrive as two separate halves.
    for (const QChar c : text) {
      if (c.unicode() < 0x80) {
        QTest::keyClicks(field, QString(c));
      } else {
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QCoreApplication::sendEvent(field, &commit);
      }
    }
  }
  static void pressReturn(QWidget *widget) { QTest::keyClick(widget, Qt::Key_Return); }

  // Returns at once when the model is not busy, so it only waits for a submission that has already
  // made the model busy. The result is false after 10 seconds, which callers turn into a failure
  // with ASSERT_TRUE.
  bool idle() {
    return QTest::qWaitFor([this] { return !signIn().busy(); }, 10000);
  }

  // Clicks the Google button and runs the event loop until the attempt waits for the browser
  // (the first pick asks the service for its native client first).
  void clickGoogle(SignInView &view) {
    QTest::mouseClick(view.googleButton(), Qt::LeftButton);
    // google() is tested before it is used because there may be no attempt yet. Once this returns,
    // the opener has normally been called and a callback can be delivered.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return signIn().google() && signIn().google()->isWaiting(); }, 10000));
  }

  // The window as it shows now, written beside the test executable.
  QImage shot(const QString &name) {
    // Pending layout and paint events run first, so the picture shows the state just reached. The
    // result of the save is not checked: the pictures are for looking at, and a test does not
    // depend on them being written.
    QCoreApplication::processEvents();
    const QImage image = window->grab().toImage();
    image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name));
    return image;
  }

  // Scripts the three replies of a password sign-in: the address check, the password with the
  // session token in a cookie, and the user with the workspaces. An empty last means that no
  // workspace is remembered. Tests may script one of these routes again afterwards to replace its
  // reply.
  void scriptPasswordSignIn(const QStringList &slugs, const QString &last) {
    server.on("POST", checkPath).json(200, check(true, true));
    server.on("POST", passwordPath)
        .reply(200, "{}")
        .header("Set-Cookie", "vto_session=vto_sess_new; Path=/");
    QList<WorkspaceSummary> list;
    for (const QString &slug : slugs) {
      list << workspace(slug);
    }
    server.on("GET", mePath)
        .json(200, meJson(list, last.isEmpty() ? std::nullopt : std::optional(last)));
  }

  // Empty until open() runs; tests that build a bare SignInView leave it so.
  std::unique_ptr<MainWindow> window;
  // Addresses passed to the Google opener, in order. The fixture is made anew for each test, so
  // the list starts empty.
  QList<QUrl> opened;
};

TEST_F(SignInScreen, PasswordSignInOpensTheRememberedWorkspaceAndKeepsTheSession) {
  scriptPasswordSignIn({"north", "south"}, "south");
  SignInView &view = open();
  EXPECT_EQ(view.heading(), QStringLiteral("Sign in to Vantoro"));
  EXPECT_FALSE(view.focus());
  // The first focus move is due 400 ms after the screen appears, and later steps move the focus
  // after 250 ms. Nothing is focused until the manual clock gets there, however long the test
  // really takes.
  clock.advance(400ms);
  ASSERT_EQ(view.focus(), SignInView::Field::email);

  type(view.emailField()->editor(), QStringLiteral("Ada@Example.com"));
  pressReturn(view.emailField()->editor());
  ASSERT_TRUE(idle());
  EXPECT_EQ(view.heading(), QStringLiteral("Welcome back"));
  EXPECT_EQ(view.pillAddress(), QStringLiteral("ada@example.com"));
  clock.advance(250ms);
  ASSERT_EQ(view.focus(), SignInView::Field::password);

  type(view.passwordField()->editor(), QStringLiteral("correct horse"));
  EXPECT_EQ(view.passwordField()->editor()->echoMode(), QLineEdit::Password);
  pressReturn(view.passwordField()->editor());
  ASSERT_TRUE(QTest::qWaitFor([&] { return model->phase() == AppModel::Phase::signedIn; }, 10000));
  EXPECT_EQ(model->current()->slug, QStringLiteral("south")) << "the remembered workspace opens";
  EXPECT_EQ(
      QJsonDocument::fromJson(server.requests().at(server.requests().size() - 2).body).object(),
      (QJsonObject{{"email", "ada@example.com"}, {"password", "correct horse"}}));
  ASSERT_TRUE(settled());
  const auto kept = keychainSession();
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->token, QStringLiteral("vto_sess_new"));
  EXPECT_EQ(kept->currentSlug, QStringLiteral("south"));
  // Lets queued events run once before the window is asked for its sign-in view. From here on the
  // reference view must not be used.
  QTest::qWait(0);
  EXPECT_EQ(window->signInView(), nullptr) << "signed in: the sign-in screen is gone";
}

TEST_F(SignInScreen, AnAccountWithoutPasswordGetsACodeAndAPastedCodeSignsIn) {
  server.on("POST", checkPath).json(200, check(true, false));
  server.on("POST", startPath).json(200, QJsonObject{{"purpose", "sign_in"}, {"retryIn", 42}});
  server.on("POST", verifyPath)
      .reply(200, "{}")
      .header("Set-Cookie", "vto_session=vto_code; Path=/");
  server.on("GET", mePath).json(200, meJson({workspace("north")}));
  SignInView &view = open();
  type(view.emailField()->editor(), QStringLiteral(" ada@example.com"));
  // Records busy only when it differs from the last entry, so repeated change signals do not add
  // up. A gap between the address check and the code request would show as true, false, true,
  // false. The connection is made after typing, which keeps the changes from typing out of the
  // list.
  QList<bool> busy;
  QObject::connect(&signIn(), &SignInModel::changed, [&] {
    if (busy.isEmpty() || busy.constLast() != signIn().busy()) {
      busy << signIn().busy();
    }
  });
  QTest::mouseClick(view.continueButton(), Qt::LeftButton);
  ASSERT_TRUE(idle());
  EXPECT_EQ(busy, (QList<bool>{true, false})) << "one busy period for both requests";
  EXPECT_EQ(view.heading(), QStringLiteral("Check your email"));
  EXPECT_EQ(view.codeAddress(), QStringLiteral("ada@example.com"));
  EXPECT_EQ(view.countdownText(), QStringLiteral("Resend in 42s"));
  clock.advance(250ms);
  ASSERT_EQ(view.focus(), SignInView::Field::code);

  // The pasted text has a leading space and a hyphen; the field keeps the six digits. No button is
  // pressed after this, so reaching signedIn shows that a complete code submits itself, and the
  // count below that it does so once.
  QGuiApplication::clipboard()->setText(QStringLiteral(" 123-456"));
  QTest::keyClick(view.codeField()->editor(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(view.codeField()->code(), QStringLiteral("123456"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return model->phase() == AppModel::Phase::signedIn; }, 10000));
  EXPECT_EQ(count("POST", verifyPath), 1);
  EXPECT_EQ(
      QJsonDocument::fromJson(server.requests().at(server.requests().size() - 2).body).object(),
      (QJsonObject{{"email", "ada@example.com"}, {"code", "123456"}}));
  ASSERT_TRUE(settled());
  EXPECT_EQ(keychainSession()->token, QStringLiteral("vto_code"));
}

TEST_F(SignInScreen, AUserInNoWorkspaceStaysWithTheNotice) {
  scriptPasswordSignIn({}, {});
  SignInView &view = open();
  type(view.emailField()->editor(), QStringLiteral("ada@example.com"));
  pressReturn(view.emailField()->editor());
  ASSERT_TRUE(idle());
  type(view.passwordField()->editor(), QStringLiteral("pw"));
  pressReturn(view.passwordField()->editor());
  // The notice depends on the workspace list, so the test first waits for that request to arrive
  // and then for the model to finish with it. The phase stays signedOut throughout, so it could
  // not serve as the thing to wait for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return count("GET", mePath) == 1; }, 10000));
  ASSERT_TRUE(idle());
  EXPECT_EQ(model->phase(), AppModel::Phase::signedOut);
  ASSERT_EQ(window->signInView(), &view);
  EXPECT_EQ(view.heading(), QStringLiteral("Sign in to Vantoro"));
  EXPECT_EQ(view.noticeText(), AppModel::noWorkspaceNotice());
  EXPECT_EQ(view.emailField()->text(), QStringLiteral("ada@example.com"));
  shot(QStringLiteral("signin-notice.png"));

  // The next submission clears it.
  server.on("POST", checkPath).json(200, check(false, false));
  pressReturn(view.emailField()->editor());
  ASSERT_TRUE(idle());
  EXPECT_EQ(view.noticeText(), QString());
}

TEST_F(SignInScreen, ADoubleReturnSendsOneRequest) {
  scriptPasswordSignIn({"north"}, {});
  // Replaces the reply just scripted with one that is held back. The second Return then arrives
  // while the first request is surely still open, instead of racing its answer.
  server.on("POST", checkPath).json(200, check(true, true)).hold();
  SignInView &view = open();
  type(view.emailField()->editor(), QStringLiteral("ada@example.com"));
  pressReturn(view.emailField()->editor());
  pressReturn(view.emailField()->editor());
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }, 10000));
  server.releaseAll();
  ASSERT_TRUE(idle());
  EXPECT_EQ(count("POST", checkPath), 1);

  server.on("POST", passwordPath).json(401, QJsonObject{{"code", "bad_password"}}).hold();
  type(view.passwordField()->editor(), QStringLiteral("pw"));
  pressReturn(view.passwordField()->editor());
  pressReturn(view.passwordField()->editor());
  // Three submissions in a row, two by key and one by button, must give one request. After the
  // refusal the typed password is still there.
  QTest::mouseClick(view.passwordButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }, 10000));
  server.releaseAll();
  ASSERT_TRUE(idle());
  EXPECT_EQ(count("POST", passwordPath), 1);
  EXPECT_EQ(view.banner()->message(), QStringLiteral("That password isn\u2019t right."));
  EXPECT_EQ(view.passwordField()->text(), QStringLiteral("pw")) << "nothing typed is lost";
}

TEST_F(SignInScreen, ReturnWithNoFieldFocusedIsTheStepsPrimaryButton) {
  server.on("POST", checkPath).json(200, check(true, true));
  SignInView &view = open();
  // The address is set on the model and the clock is not advanced, so no field has the focus and
  // Return goes to the view itself.
  signIn().setEmail(QStringLiteral("ada@example.com"));
  ASSERT_FALSE(view.focus());
  pressReturn(&view);
  ASSERT_TRUE(idle());
  EXPECT_EQ(count("POST", checkPath), 1);
  EXPECT_EQ(signIn().step(), SignInModel::Step::password);

  // Disabled, the button does nothing.
  ASSERT_FALSE(view.passwordButton()->isEnabled());
  // Return on the view acts as the button, which is disabled while the password is empty, so there
  // is neither a request nor an error. Return inside the empty password field behaves differently:
  // it shows "Enter your password.", as ControlsAreDisabledAsTheStepAsks checks.
  view.setFocus(Qt::OtherFocusReason);
  pressReturn(&view);
  EXPECT_EQ(count("POST", passwordPath), 0);
  EXPECT_EQ(signIn().error(), std::nullopt);
}

// ---- Google -------------------------------------------------------------------------

TEST_F(SignInScreen, GoogleCallbackThroughTheSingleInstanceSocketSignsIn) {
  offerGoogle();
  server.on("POST", tokenPath)
      .json(200, QJsonObject{{"token", "vto_s_google"},
                             {"expiresAt", "2030-01-01T00:00:00Z"},
                             {"user", userJson()},
                             {"workspaces", QJsonArray{workspace("north").toJson()}},
                             {"lastWorkspace", "north"}});
  SignInView &view = open();
  // The running app, as main() wires it: a later launch hands its address over the socket.
  QTemporaryDir folder;
  // The socket lies in a temporary folder, so the test cannot meet an instance of the app that is
  // really running. The folder is declared first and therefore outlives the socket inside it.
  SingleInstance running(folder.path() + QStringLiteral("/app.instance"));
  ASSERT_TRUE(running.listen());
  AppDelegate delegate;
  delegate.setModel(model.get());
  QObject::connect(&running, &SingleInstance::urlReceived, &delegate,
                   [&delegate](const QUrl &url) { delegate.openUrls({url}); });

  ASSERT_TRUE(view.googleButton()->isVisible());
  clickGoogle(view);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened.at(0).adjusted(QUrl::RemoveQuery),
            server.url(QStringLiteral("/api/v1/auth/google/start")));
  // Only the start of the query is compared, which leaves the value of the code challenge open.
  EXPECT_TRUE(opened.at(0).query().startsWith(QStringLiteral("client=macos&code_challenge=")));
  EXPECT_TRUE(signIn().busy());
  EXPECT_FALSE(view.googleButton()->isEnabled());
  shot(QStringLiteral("signin-google-busy.png"));

  QUrl callback = callbackAddress(NativeGoogleClient::macos);
  // The code is percent-encoded in the address and must be decoded once before it is exchanged:
  // "4%2F0Ab" arrives at the server as "4/0Ab".
  callback.setQuery(QStringLiteral("code=4%2F0Ab"));
  ASSERT_TRUE(QCoro::waitFor(SingleInstance::handOver(running.serverName(), callback)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return model->phase() == AppModel::Phase::signedIn; }, 10000));
  // The token exchange is the last request here, unlike in the password flow: its reply already
  // carries the user and the workspaces.
  EXPECT_EQ(QJsonDocument::fromJson(server.lastRequest().body)["code"].toString(), "4/0Ab");
  ASSERT_TRUE(settled());
  EXPECT_EQ(keychainSession()->token, QStringLiteral("vto_s_google"));
}

TEST_F(SignInScreen, NoGoogleSignInStartsBeforeTheUserPicksIt) {
  offerGoogle();
  SignInView &view = open();
  ASSERT_TRUE(view.googleButton()->isVisible());
  EXPECT_EQ(count("GET", googlePath), 0) << "offered, not started";

  clickGoogle(view);
  EXPECT_EQ(count("GET", googlePath), 1) << "the service's native client, asked for once picked";
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(QUrlQuery(opened.at(0)).queryItemValue(QStringLiteral("client")),
            QStringLiteral("macos"));
}

TEST_F(SignInScreen, AGoogleReturnWithoutCallbackShowsNothingAndALateOneStillSignsIn) {
  offerGoogle();
  server.on("POST", tokenPath)
      .json(200, QJsonObject{{"token", "vto_late"},
                             {"expiresAt", "2030-01-01T00:00:00Z"},
                             {"user", userJson()},
                             {"workspaces", QJsonArray{workspace("north").toJson()}}});
  SignInView &view = open();
  clickGoogle(view);
  ASSERT_TRUE(signIn().busy());
  // Emitting the signal by hand plays the user's return to the app. It starts a grace period of
  // 1500 ms for the callback; when that runs out the screen is free again, with no error, since
  // the user may simply have changed their mind.
  emit qGuiApp->applicationStateChanged(Qt::ApplicationActive); // back from the browser
  clock.advance(1500ms);
  ASSERT_TRUE(idle());
  EXPECT_EQ(signIn().error(), std::nullopt);
  EXPECT_FALSE(view.cardRows().contains(view.banner()));
  EXPECT_TRUE(view.googleButton()->isEnabled());

  QUrl late = callbackAddress(NativeGoogleClient::macos);
  late.setQuery(QStringLiteral("code=late"));
  // Giving up the wait does not give up the attempt: the code that comes in afterwards is still
  // exchanged and signs the user in.
  model->handle(late);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model->phase() == AppModel::Phase::signedIn; }, 10000));
  EXPECT_EQ(model->stored()->token, QStringLiteral("vto_late"));
}

TEST_F(SignInScreen, AClickInTheWindowEndsAGoogleWaitTheBrowserNeverTook) {
  offerGoogle();
  SignInView &view = open();
  clickGoogle(view);
  // Time alone does not end the wait, even 30 s of it. The click on the backdrop starts the same
  // grace period as a return from the browser: still busy after 1400 ms, over after 1400 + 100 =
  // 1500 ms.
  clock.advance(30s);
  EXPECT_TRUE(signIn().busy()) << "the app never went inactive";
  QTest::mouseClick(view.backdrop(), Qt::LeftButton, {}, QPoint(20, 20));
  clock.advance(1400ms);
  EXPECT_TRUE(signIn().busy()) << "the grace applies";
  clock.advance(100ms);
  ASSERT_TRUE(idle());
  EXPECT_EQ(signIn().error(), std::nullopt);
}

// ---- what the screen shows ------------------------------------------------------------

TEST_F(SignInScreen, ControlsAreDisabledAsTheStepAsks) {
  server.on("POST", checkPath).json(200, check(true, true));
  server.on("POST", passwordPath).json(401, QJsonObject{{"code", "bad_password"}}).hold();
  SignInView &view = open();
  EXPECT_FALSE(view.continueButton()->isEnabled());
  // "ada" has no @ and leaves Continue disabled. The next address has outer spaces and capitals,
  // which do not count against it; they are removed before the password step shows it.
  type(view.emailField()->editor(), QStringLiteral("ada"));
  EXPECT_FALSE(view.continueButton()->isEnabled());
  view.emailField()->editor()->clear();
  type(view.emailField()->editor(), QStringLiteral(" Ada@Example.COM "));
  EXPECT_TRUE(view.continueButton()->isEnabled());
  QTest::mouseClick(view.continueButton(), Qt::LeftButton);
  ASSERT_TRUE(idle());
  EXPECT_EQ(view.pillAddress(), QStringLiteral("ada@example.com"));

  EXPECT_FALSE(view.passwordButton()->isEnabled());
  pressReturn(view.passwordField()->editor());
  EXPECT_EQ(view.banner()->message(), QStringLiteral("Enter your password."))
      << "Return still runs the field's action";
  type(view.passwordField()->editor(), QStringLiteral("x"));
  EXPECT_TRUE(view.passwordButton()->isEnabled());

  QTest::mouseClick(view.passwordButton(), Qt::LeftButton);
  // Checked without waiting: the click itself must make the model busy. The reply is held, so the
  // loading state below lasts until releaseAll(), which is called only once the request has
  // reached the server.
  ASSERT_TRUE(signIn().busy());
  EXPECT_TRUE(view.passwordButton()->isLoading());
  EXPECT_TRUE(view.passwordButton()->isEnabled()) << "loading is not dimmed";
  EXPECT_FALSE(view.passwordButton()->acceptsInput());
  EXPECT_FALSE(view.emailCodeLink()->isEnabled());
  EXPECT_TRUE(view.passwordField()->editor()->isEnabled());
  EXPECT_FALSE(view.passwordField()->editor()->isReadOnly());
  shot(QStringLiteral("signin-password-busy.png"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.heldCount() == 1; }, 10000));
  server.releaseAll();
  ASSERT_TRUE(idle());
  EXPECT_TRUE(view.emailCodeLink()->isEnabled());
  shot(QStringLiteral("signin-password-banner.png"));
}

TEST_F(SignInScreen, CodeStepCountsDigitsAndRunsTheResendCountdown) {
  server.on("POST", checkPath).json(200, check(true, false));
  // The reply names no retryIn, so the countdown falls back to 60 s. After 18 s it reads 42, and
  // after 42 s more it is empty and the resend link takes its place.
  server.on("POST", startPath).json(200, QJsonObject{});
  SignInView &view = open();
  type(view.emailField()->editor(), QStringLiteral("Ada@Example.com "));
  pressReturn(view.emailField()->editor());
  ASSERT_TRUE(idle());
  ASSERT_EQ(signIn().step(), SignInModel::Step::code);
  EXPECT_EQ(view.countdownText(), QStringLiteral("Resend in 60s"));
  EXPECT_FALSE(view.resendLink()->isVisible());
  clock.advance(18s);
  EXPECT_EQ(view.countdownText(), QStringLiteral("Resend in 42s"));
  shot(QStringLiteral("signin-code.png"));
  clock.advance(42s);
  EXPECT_EQ(view.countdownText(), QString());
  EXPECT_TRUE(view.resendLink()->isVisible());

  struct Row {
    const char *typed;
    const char *shown;
    bool enabled;
  };
  // What is typed, what the field keeps and whether the button is enabled. "12a3 45" loses the
  // letter and the space, which leaves five digits and a disabled button. Numerals from other
  // scripts are kept as typed and count towards the six.
  const Row rows[] = {
      {"12345", "12345", false},
      {"123456", "123456", true},
      {"12a3 45", "12345", false},
      {"\u0661\u0662\u0663\u0664\u0665\u0666", "\u0661\u0662\u0663\u0664\u0665\u0666", true},
      {"12345\u00BD", "12345\u00BD", true}, // "½" is a numeral too
  };
  // A complete code may submit itself, so the server refuses it: the screen stays on the code step
  // and the next row can run.
  server.on("POST", verifyPath).json(400, QJsonObject{{"code", "wrong_code"}});
  for (const Row &row : rows) {
    SCOPED_TRACE(row.typed);
    view.codeField()->editor()->clear();
    // The model's code is emptied along with the editor, so that each row starts from nothing.
    // Waiting for idle at the end of a row keeps its refusal from arriving during the next one.
    signIn().setCode(QString());
    type(view.codeField()->editor(), QString::fromUtf8(row.typed));
    EXPECT_EQ(view.codeField()->code(), QString::fromUtf8(row.shown));
    EXPECT_EQ(view.codeButton()->isEnabled(), row.enabled);
    ASSERT_TRUE(idle());
  }

  // "Use a different email" goes back with the address kept.
  QTest::mouseClick(view.differentEmailLink(), Qt::LeftButton);
  EXPECT_EQ(signIn().step(), SignInModel::Step::email);
  EXPECT_EQ(view.emailField()->text(), QStringLiteral("Ada@Example.com "));
  EXPECT_EQ(signIn().resendIn(), 0);
}

// Return acts where the keyboard's focus is, so Tab from the address to Continue rings Continue
// on the card itself, and the ring stays while the card lays its rows out again.
TEST_F(SignInScreen, TabFromTheAddressRingsContinue) {
  SignInView &view = open();
  // The user clicks into the address field and types.
  view.emailField()->editor()->setFocus(Qt::MouseFocusReason);
  type(view.emailField()->editor(), QStringLiteral("ada@example.com"));
  AuthButton *button = view.continueButton();
  // The colours are sampled after typing, when Continue is already enabled. The focus is then the
  // difference between the two samples; otherwise the change from disabled to enabled could pass
  // for a ring. Each of the four edges must differ, so a ring cut off on one side fails.
  const std::array<QColor, 4> bare = aroundEdges(window.get(), button);
  QTest::keyClick(window.get(), Qt::Key_Tab);
  ASSERT_TRUE(button->hasFocus());
  const std::array<QColor, 4> ringed = aroundEdges(window.get(), button);
  for (size_t edge = 0; edge < ringed.size(); ++edge) {
    EXPECT_FALSE(near(ringed[edge], bare[edge], 12)) << "edge " << edge;
  }
  shot(QStringLiteral("signin-focus-continue.png"));
}

TEST_F(SignInScreen, CodeIntroShowsTheTypedAddressWhenNoCodeWentOut) {
  SignInView &view = open();
  // No code was requested, so there is no address from a reply to show. The typed one is used,
  // trimmed and in lower case.
  signIn().setEmail(QStringLiteral("  Grace@Example.COM "));
  EXPECT_EQ(view.codeAddress(), QStringLiteral("grace@example.com"));
}

TEST_F(SignInScreen, NoticeShowsOnTheEmailStepOnlyAndASubmissionClearsIt) {
  server.on("POST", checkPath).json(200, check(true, true));
  SignInView &view = open();
  signIn().setNotice(AppModel::sessionEndedNotice());
  EXPECT_EQ(view.noticeText(), AppModel::sessionEndedNotice());
  // Without an @ the submission fails before any request is sent, yet it still counts as one and
  // clears the notice.
  type(view.emailField()->editor(), QStringLiteral("no-at-sign"));
  pressReturn(view.emailField()->editor());
  EXPECT_EQ(view.banner()->message(), QStringLiteral("Enter your email address."));
  EXPECT_TRUE(view.cardRows().contains(view.banner()));
  EXPECT_EQ(view.noticeText(), QString()) << "the submission cleared it";
  EXPECT_EQ(count("POST", checkPath), 0);

  signIn().setNotice(AppModel::sessionEndedNotice());
  signIn().setEmail(QStringLiteral("ada@example.com"));
  QCoro::waitFor(signIn().continueWithEmail());
  EXPECT_EQ(signIn().step(), SignInModel::Step::password);
  EXPECT_EQ(view.noticeText(), QString()) << "not on the password step";
}

TEST_F(SignInScreen, WithoutGoogleNeitherTheDividerNorTheButtonShows) {
  server.on("POST", checkPath).json(200, check(true, true));
  SignInView &view = open();
  // Guards the checks that follow: they would prove nothing about a missing offer if the server
  // had made one.
  ASSERT_FALSE(signIn().googleOffered());
  EXPECT_FALSE(view.cardRows().contains(view.googleButton()));
  EXPECT_FALSE(view.cardRows().contains(view.divider()));
  signIn().setEmail(QStringLiteral("ada@example.com"));
  QCoro::waitFor(signIn().continueWithEmail());
  EXPECT_FALSE(view.cardRows().contains(view.googleButton()));
}

// Runs only in the child of the next test, whose keyring it locks.
TEST_F(SignInScreen, ChildSaysTheKeyringIsLockedAndOpensTheSessionOnceItIsNot) {
  // The test locks the default keyring, so outside the child process it must skip, or it would
  // lock the one of the user running the tests.
  if (!inChildWithOwnKeyring()) {
    GTEST_SKIP() << "runs in a child process with a keyring of its own";
  }
  const auto list = QList{workspace("north")};
  const StoredSession stored = session(list, QStringLiteral("north"));
  // The session is stored before the lock and the app starts after it, so the app meets a keychain
  // that holds a session it cannot read.
  seed(stored);
  server.on("GET", mePath).json(200, meJson(list));
  ASSERT_TRUE(lockDefaultCollection());

  SignInView &view = open();
  EXPECT_EQ(model->phase(), AppModel::Phase::signedOut);
  EXPECT_EQ(view.noticeText(), AppModel::keychainUnreadNotice());
  ASSERT_TRUE(view.cardRows().contains(view.retryLink()));
  shot(QStringLiteral("signin-keyring-locked.png"));

  // Still locked: the screen says so again.
  QSignalSpy noticed(model.get(), &AppModel::signInNotice);
  QTest::mouseClick(view.retryLink(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return noticed.count() == 1; }, 10000));
  EXPECT_EQ(model->phase(), AppModel::Phase::signedOut);
  EXPECT_TRUE(view.cardRows().contains(view.retryLink()));

  // Unlocked from elsewhere, while the model ends a session it never read: the item stays.
  ASSERT_TRUE(unlockDefaultCollection());
  model->endSession();
  ASSERT_TRUE(settled());
  EXPECT_EQ(keychainSession(), stored) << "a keychain that was locked is not an empty one";
  // No user request has gone out so far, because no token could be read. The retry below reads the
  // session, signs in from it and only then refreshes it.
  EXPECT_EQ(count("GET", mePath), 0);

  QTest::mouseClick(view.retryLink(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model->phase() == AppModel::Phase::signedIn; }, 10000));
  EXPECT_EQ(model->current()->slug, QStringLiteral("north"));
  EXPECT_FALSE(signIn().notice()) << "the notice went with the lock";
  EXPECT_TRUE(QTest::qWaitFor([&] { return count("GET", mePath) == 1; }, 10000))
      << "the session is refreshed as at launch";
}

TEST(SignInScreenLockedKeyring, SaysSoOffersToTryAgainAndNeverDeletesTheSession) {
  if (inChildWithOwnKeyring()) {
    GTEST_SKIP();
  }
  QString output;
  // The child is picked by its full test name, so renaming that test means changing this string
  // too. Its output is added to the message when it fails.
  EXPECT_TRUE(runInChildWithOwnKeyring(
      QStringLiteral("SignInScreen.ChildSaysTheKeyringIsLockedAndOpensTheSessionOnceItIsNot"),
      &output))
      << output.toStdString();
}

TEST_F(SignInScreen, TextsAreShownAsPlainText) {
  SignInView &view = open();
  const QString markup = QStringLiteral("<b>Bold</b> &amp; <a href='x'>link</a>");
  signIn().setError(markup);
  signIn().setNotice(markup);
  EXPECT_EQ(view.banner()->message(), markup);
  EXPECT_EQ(view.noticeText(), markup);
  // QLabel guesses the format by default and would render such text as markup. The search covers
  // all labels below the view, including those hidden on this step, so a new label has to set
  // plain text as well.
  for (QLabel *label : view.findChildren<QLabel *>()) {
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
  }
}

TEST_F(SignInScreen, FocusMovesWaitOnTheClockUnderReduceMotion) {
  server.on("POST", checkPath).json(200, check(true, true));
  SignInView &view = open();
  clock.advance(399ms);
  EXPECT_FALSE(view.focus());
  clock.advance(1ms);
  EXPECT_EQ(view.focus(), SignInView::Field::email);

  signIn().setEmail(QStringLiteral("ada@example.com"));
  QCoro::waitFor(signIn().continueWithEmail());
  EXPECT_NE(view.focus(), SignInView::Field::email) << "the e-mail field went with its step";
  clock.advance(249ms);
  EXPECT_FALSE(view.focus());
  clock.advance(1ms);
  EXPECT_EQ(view.focus(), SignInView::Field::password);

  // Two changes within 0.25 s: both moves run in order, the later one decides.
  signIn().changeEmail();
  clock.advance(100ms);
  QCoro::waitFor(signIn().continueWithEmail());
  clock.advance(150ms);
  EXPECT_EQ(view.focus(), SignInView::Field::email);
  clock.advance(100ms);
  EXPECT_EQ(view.focus(), SignInView::Field::password);
}

TEST_F(SignInScreen, FocusMovesDieWithTheView) {
  AppModel &app = start();
  auto view = std::make_unique<SignInView>(&app);
  view->resize(1320, 860);
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  // Shows that a focus move really is planned before the view goes; without it the rest of the
  // test would pass for nothing. The second that follows is well past the 400 ms at which the move
  // was due.
  EXPECT_GT(clock.pendingWaits(), 0);
  view.reset();
  QCoreApplication::processEvents();
  clock.advance(1s); // nothing left to run against the gone view
  EXPECT_EQ(clock.pendingWaits(), 0);
}

TEST_F(SignInScreen, TheEntranceFadesTheColumnInOverItsDuration) {
  ThemeEnvironment::shared().setReduceMotion(false);
  double now = 100;
  // The frame clock reads now through this reference, in seconds, so the animation stands still
  // until the test changes it. The view is declared later and so is destroyed before the variable.
  FrameClock::shared().setTimeSource([&now] { return now; });
  AppModel &app = start();
  SignInView view(&app);
  EXPECT_FALSE(view.isShown());
  view.resize(1320, 860);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  EXPECT_TRUE(view.isShown());
  EXPECT_EQ(view.entrance(), 0.0) << "the first frame shows the backdrop only";
  now += 0.31;
  // At 0.31 s the fade is more than half done, and at 0.62 s it is complete. The value follows the
  // time source without a tick; the tick afterwards runs the frame that takes the finished effect
  // off the column.
  EXPECT_GT(view.entrance(), 0.5);
  EXPECT_LT(view.entrance(), 1.0);
  now += 0.31;
  FrameClock::shared().tick();
  EXPECT_EQ(view.entrance(), 1.0);
  EXPECT_EQ(view.column()->graphicsEffect(), nullptr) << "in place, it draws itself again";
}

// With motion on: the column fades in, rises and sharpens; a new step glides the rows that
// stay, fades the others and grows the card; the heading cross-fades.
TEST_F(SignInScreen, EntranceAndStepChangesAnimate) {
  ThemeEnvironment::shared().setReduceMotion(false);
  double now = 500;
  FrameClock::shared().setTimeSource([&now] { return now; });
  offerGoogle();
  server.on("POST", checkPath).json(200, check(true, true));
  SignInView &view = open();
  // Time stood at 500 while the window opened, so the entrance is 0.25 s old here and 0.75 s old
  // after the next step, past its end. The step change below starts from a column at rest.
  now += 0.25;
  FrameClock::shared().tick();
  EXPECT_GT(view.entrance(), 0.0);
  EXPECT_LT(view.entrance(), 1.0);
  shot(QStringLiteral("signin-entrance.png"));
  now += 0.5;
  FrameClock::shared().tick();
  ASSERT_EQ(view.entrance(), 1.0);

  const int before = view.card()->height();
  signIn().setEmail(QStringLiteral("ada@example.com"));
  QCoro::waitFor(signIn().continueWithEmail());
  // No time has passed since the step changed, so the card must still have its old height; a jump
  // here would mean the new rows were laid out at once. It has grown after 0.08 s, and from 0.38 s
  // on it must not change any more.
  EXPECT_EQ(view.card()->height(), before) << "the card grows within the animation";
  now += 0.08;
  FrameClock::shared().tick();
  EXPECT_GT(view.card()->height(), before);
  shot(QStringLiteral("signin-step-change.png"));
  now += 0.3;
  FrameClock::shared().tick();
  FrameClock::shared().tick();
  const int after = view.card()->height();
  now += 0.1;
  FrameClock::shared().tick();
  EXPECT_EQ(view.card()->height(), after) << "settled";
  EXPECT_TRUE(view.passwordField()->isVisible());
  EXPECT_GE(view.passwordField()->x(), 0) << "in place, no longer drawn as a picture";
}

TEST_F(SignInScreen, StepsAndBackdropsLookRight) {
  offerGoogle();
  server.on("POST", checkPath).json(200, check(true, true));
  SignInView &view = open();
  clock.advance(400ms);
  shot(QStringLiteral("signin-email.png"));
  type(view.emailField()->editor(), QStringLiteral("ada.lovelace@analytical-engines.example.com"));
  pressReturn(view.emailField()->editor());
  ASSERT_TRUE(idle());
  clock.advance(250ms);
  const QImage password = shot(QStringLiteral("signin-password.png"));

  // The card is glass over the dark backdrop: darker than white, lighter than nothing.
  const QRect card(view.card()->mapTo(window.get(), QPoint(0, 0)), view.card()->size());
  // Samples 10 pixels below the card's top edge, halfway across. Window positions are used
  // directly as image pixels, which holds when the screen's pixel ratio is 1. Lightness runs from
  // 0 to 255, so the limits of 120 and 60 allow some change in the design.
  const QColor middle = password.pixelColor(card.center().x(), card.top() + 10);
  EXPECT_LT(middle.lightness(), 120);
  const QColor base = password.pixelColor(4, password.height() - 4);
  EXPECT_LT(base.lightness(), 60) << "the dark base at the corner";

  // Renders both themes without a window. The test requires only that a picture comes back; the
  // saved files are for comparing by eye.
  for (const bool light : {false, true}) {
    const auto still = ShellCanvas::render(light, QSize(1320, 860));
    ASSERT_TRUE(still);
    still->save(QDir(QCoreApplication::applicationDirPath())
                    .filePath(light ? QStringLiteral("still-light.png")
                                    : QStringLiteral("still-dark.png")));
  }
}

} // namespace signinviewtest
} // namespace vto::test
