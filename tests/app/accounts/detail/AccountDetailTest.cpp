/*
 * Runs the account detail page in a real main window against a scripted server and checks loading,
 * the footer, copying, removing and saving. The fixture pins the theme, the locale, the date and
 * the frame clock, so that timing and pictures do not depend on the machine. A test signs in,
 * registers the server's answers, calls open() and then waits for the page's form or error before
 * touching it. Tests that walk a table dismiss the page and call restart() after each row, so the
 * next row starts with a new model and window. What a save sent is read from the latest recorded
 * PATCH, both its body and its If-Match header.
 */
#include "accounts/AccountsFixture.h"

#include "accounts/detail/AccountDetail.h"
#include "accounts/detail/AccountDetailSettings.h"
#include "accounts/detail/ActivityChart.h"
#include "accounts/detail/TagEditor.h"
#include "shell/MainWindow.h"

#include "api/Format.h"
#include "design/controls/NumberBox.h"
#include "design/controls/TextBlock.h"
#include "design/controls/VtoBadge.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoIconButton.h"
#include "design/controls/VtoSegmented.h"
#include "design/controls/VtoTextField.h"
#include "design/foundation/FrameClock.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/host/ModalScroll.h"
#include "overlays/host/OverlayHost.h"
#include "overlays/menus/OverlayHooks.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLineEdit>
#include <QScrollArea>

#include <chrono>

using namespace std::chrono_literals;

namespace vto::test {
namespace accountdetailtest {

// Counters other than sent and campaignSent start at zero. An entry in extra with the same key
// replaces the default, because insert() overwrites.
QJsonObject dayJson(const QString &day, qint64 sent, qint64 live, const QJsonObject &extra = {}) {
  QJsonObject d{{"day", day},    {"planned", 0}, {"sent", sent}, {"repliesSent", 0},
                {"received", 0}, {"replies", 0}, {"failed", 0},  {"placed", 0},
                {"inbox", 0},    {"spam", 0},    {"rescued", 0}, {"campaignSent", live}};
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    d.insert(it.key(), it.value());
  }
  return d;
}

// Builds consecutive days from 1 January 2026 with small repeating values: sent runs through 0 to
// 6 and campaignSent through 0 to 2. Index 8, for example, is 2026-01-09 with 1 sent and 2 from
// campaigns. Zero days gives an empty list.
QJsonObject historyJson(int days) {
  QJsonArray list;
  for (int i = 0; i < days; ++i) {
    list.append(dayJson(QDate(2026, 1, 1).addDays(i).toString(Qt::ISODate), i % 7, i % 3));
  }
  return {{"timeZone", "Europe/Berlin"}, {"days", list}};
}

// As the user types it: the field's whole text replaced.
void type(QLineEdit *editor, const QString &text) {
  // insert() removes the selection first and then puts the new text in, subject to the field's
  // validator.
  editor->selectAll();
  editor->insert(text);
}

// The mailbox most tests use. Its id m1 has to match the paths registered in serve(). Entries in
// extra win over the defaults, so {"sendLimit", 55} replaces the limit of 40.
QJsonObject ada(const QString &status = QStringLiteral("active"), const QJsonObject &extra = {}) {
  QJsonObject more{{"sendLimit", 40}, {"tags", QJsonArray{"VIP"}}};
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    more.insert(it.key(), it.value());
  }
  return mailboxJson("m1", "ada@north.example", status, more);
}

// Holds the window and the frame time for one test at a time. The process-wide objects changed in
// SetUp are put back in TearDown, so a later test does not inherit the scheme, the locale or the
// time source.
class AccountDetailTest : public AccountsFixture,
                          public ::testing::WithParamInterface<ColorScheme> {
protected:
  void SetUp() override {
    // The time source captures this fixture, so it must be removed before the fixture is
    // destroyed; TearDown does that last.
    FrameClock::shared().setTimeSource([this] { return now; });
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
    ThemeEnvironment::shared().setReduceMotion(true);
    // Fixes British formatting, UTC and a present of 2 March 2026, 09:00, so formatted dates come
    // out the same on any day and machine.
    Format::setEnvironment({QLocale(QStringLiteral("en_GB")), QTimeZone::utc(), [] {
                              return QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
                            }});
    installOverlayHooks();
  }

  void TearDown() override {
    // The window goes first because it was built on a raw pointer to the model, and must not
    // outlive it.
    window.reset();
    AccountsFixture::TearDown();
    removeOverlayHooks();
    Format::resetEnvironment();
    ThemeEnvironment::shared().setPreferredScheme(std::nullopt);
    ThemeEnvironment::shared().setReduceMotion(false);
    FrameClock::shared().setTimeSource(nullptr);
  }

  QString scheme() const {
    return GetParam() == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
  }

  // Must be called before open(), which starts the loads these answers are for.
  void serve(const QJsonObject &mailbox, int days = 30) {
    server.on("GET", mailboxPath("m1")).json(200, mailbox);
    server.on("GET", mailboxPath("m1/history")).json(200, historyJson(days));
  }

  // Each call builds a new window, and the assignment destroys the previous one, so a page pointer
  // from an earlier open() must not be used afterwards. The result is null if the detail page did
  // not become the modal's content.
  AccountDetail *open() {
    ThemeEnvironment::shared().setPreferredScheme(GetParam());
    window = std::make_unique<MainWindow>(model.get());
    window->overlayHost()->setContent(new QWidget);
    // The fixed size keeps the saved pictures comparable between runs.
    window->resize(1320, 860);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    AccountDetail::open(&accounts(), model.get(), QStringLiteral("m1"),
                        QStringLiteral("ada@north.example"));
    settle();
    return detail();
  }

  // Null in two cases: no modal is open, or the open one shows something other than the detail
  // page. Tests rely on this to tell that the page has closed.
  AccountDetail *detail() const {
    const auto &modal = model->overlays()->modal();
    return modal ? qobject_cast<AccountDetail *>(modal->content()) : nullptr;
  }

  // Each round delivers pending events, moves the frame time on by 1 and ticks, so work that one
  // frame queues is handled in the next round. A call adds 5 to now in total; the last
  // processEvents handles what the fifth tick left behind.
  void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      now += 1;
      FrameClock::shared().tick();
    }
    QCoreApplication::processEvents();
  }

  // Saves the window beside the test program, for example as account-skeleton-dark.png; the scheme
  // in the name keeps the two runs from overwriting each other. Only the saving is checked, not
  // the pixels.
  void picture(const QString &state) {
    settle();
    const QImage image = window->grab().toImage();
    const QString name = QStringLiteral("account-%1-%2.png").arg(state, scheme());
    EXPECT_TRUE(image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name)));
  }

  // The query must equal the text exactly, such as "days=7", so a request with further parameters
  // would not be counted.
  qsizetype historyLoads(int days) const {
    return std::count_if(server.requests().cbegin(), server.requests().cend(),
                         [&](const RecordedRequest &r) {
                           return r.path() == mailboxPath("m1/history") &&
                                  r.query() == "days=" + QByteArray::number(days);
                         });
  }

  // Searches from the newest request back and returns null if no PATCH was sent. The pointer leads
  // into the server's own list, so read it before more requests are recorded.
  const RecordedRequest *lastPatch() const {
    for (auto it = server.requests().crbegin(); it != server.requests().crend(); ++it) {
      if (it->method == "PATCH") {
        return &*it;
      }
    }
    return nullptr;
  }

  // A new sign-in for the next case of a table.
  void restart() {
    // The window is dropped before the model it points to. The event rounds then deliver what was
    // already queued, so it does not spill into the next case.
    window.reset();
    model.reset();
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
    }
  }

  // Read by the frame clock through the lambda installed in SetUp; settle() moves it on.
  double now = 0;
  std::unique_ptr<MainWindow> window;
};

// Tries an answer on either side of the skeleton's delay: after 300 ms it must not have appeared,
// after 500 ms it must.
TEST_P(AccountDetailTest, TheSkeletonShowsOnlyForASlowAnswer) {
  for (const auto answerAfter : {300ms, 500ms}) {
    signedIn();
    server.on("GET", mailboxPath("m1")).json(200, ada()).hold();
    server.on("GET", mailboxPath("m1/history")).json(200, historyJson(30));
    AccountDetail *page = open();
    ASSERT_NE(page, nullptr);
    // The clock may move only once the mailbox request has reached the server and is being held;
    // otherwise the time could pass before the page started to wait.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    clock.advance(answerAfter);
    settle();
    const bool skeleton = page->showsSkeleton();
    if (answerAfter == 500ms) {
      picture(QStringLiteral("skeleton"));
    }
    server.release();
    ASSERT_TRUE(waitUntil([&] { return page->form().has_value(); }));
    // Goes well past the delay after the form has arrived. In the 300 ms case this catches a
    // skeleton that turns up late; in the 500 ms case showsSkeleton() is expected to read true
    // still.
    clock.advance(1s);
    EXPECT_EQ(page->showsSkeleton(), answerAfter == 500ms) << answerAfter.count();
    EXPECT_EQ(skeleton, answerAfter == 500ms);
    model->overlays()->dismiss();
    restart();
  }
}

TEST_P(AccountDetailTest, ALoadFailureShowsOnlyForAMailboxNobodyKnows) {
  signedIn();
  // The list already has the mailbox, so the 500 on its own page can be covered by that row,
  // including its limit of 40.
  holdList({ada()});
  server.on("GET", mailboxPath("m1")).reply(500);
  server.on("GET", mailboxPath("m1/history")).json(200, historyJson(30));
  AccountDetail *page = open();
  ASSERT_TRUE(waitUntil([&] { return page->form().has_value(); }));
  EXPECT_FALSE(page->error()) << "the list's row stands in";
  EXPECT_EQ(page->form()->sendLimit, QStringLiteral("40"));
  model->overlays()->dismiss();

  accounts().page().set(*MailboxPage::fromJson(pageJson({})));
  page = open();
  ASSERT_TRUE(waitUntil([&] { return page->error().has_value(); }));
  auto *state = page->tabArea()->findChild<VtoErrorState *>();
  ASSERT_NE(state, nullptr);
  EXPECT_TRUE(state->isVisible());
  picture(QStringLiteral("failed"));
  server.on("GET", mailboxPath("m1")).json(200, ada());
  // Taken just before the click, so the comparison below measures the retry alone, whatever the
  // two openings had requested.
  const qsizetype before = count("GET", mailboxPath("m1"));
  state->retryButton()->click();
  ASSERT_TRUE(waitUntil([&] { return page->form().has_value(); }));
  EXPECT_FALSE(page->error());
  EXPECT_EQ(count("GET", mailboxPath("m1")), before + 1);
}

TEST_P(AccountDetailTest, EachRangeIsFetchedOnce) {
  signedIn();
  serve(ada());
  AccountDetail *page = open();
  ASSERT_TRUE(waitUntil([&] { return page->chart() != nullptr; }));
  // The selection is set and its signal is emitted by hand, standing in for a click on the
  // control.
  page->rangeControl()->setSelection(qint64(7));
  emit page->rangeControl()->selectionChanged(qint64(7));
  ASSERT_TRUE(waitUntil([&] { return historyLoads(7) == 1; }));
  // The 30-day range was already loaded when the page opened, so going back to it must leave its
  // count at 1. settle() gives an unwanted request the time to show up.
  emit page->rangeControl()->selectionChanged(qint64(30));
  settle();
  EXPECT_EQ(historyLoads(30), 1);
  EXPECT_EQ(historyLoads(7), 1);
  picture(QStringLiteral("activity"));
}

// One row of the footer table: status and extra shape the mailbox, role is who signs in, and shown
// lists the titles of the buttons expected to be visible, in any order.
struct ButtonCase {
  const char *name;
  QString status;
  QJsonObject extra;
  Role role;
  QStringList shown;
};

TEST_P(AccountDetailTest, TheFooterFollowsStatusSignInAndRole) {
  // Shared by a member row and the viewer row, so between those two only the role differs.
  const QJsonObject failedSMTP{
      {"connection",
       QJsonObject{{"kind", "smtp_imap"}, {"status", "error"}, {"lastError", "535"}}}};
  // Among the failed rows, Reconnect is expected for smtp_imap, google_oauth and ms_graph_app, but
  // not for google_dwd or a mailbox without a connection. Pause gives way to Resume when paused,
  // and a disabled mailbox has no buttons at all.
  const ButtonCase cases[] = {
      {"active", "active", {}, Role::member, {"Check connection", "Pause"}},
      {"paused", "paused", {}, Role::member, {"Resume"}},
      {"disabled", "disabled", {}, Role::member, {}},
      {"new", "new", {}, Role::member, {"Pause"}},
      {"failed, typed sign-in",
       "failed",
       failedSMTP,
       Role::member,
       {"Check connection", "Reconnect", "Pause"}},
      {"failed, Google delegation",
       "failed",
       {{"connection", QJsonObject{{"kind", "google_dwd"}, {"status", "error"}}}},
       Role::member,
       {"Check connection", "Pause"}},
      {"failed, Google sign-in",
       "failed",
       {{"connection", QJsonObject{{"kind", "google_oauth"}, {"status", "error"}}}},
       Role::member,
       {"Check connection", "Reconnect", "Pause"}},
      {"failed, no connection", "failed", {}, Role::member, {"Check connection", "Pause"}},
      {"failed, app registration",
       "failed",
       {{"connection", QJsonObject{{"kind", "ms_graph_app"}, {"status", "error"}}}},
       Role::member,
       {"Check connection", "Reconnect", "Pause"}},
      {"viewer", "failed", failedSMTP, Role::viewer, {"Check connection", "Reconnect", "Pause"}},
  };
  for (const ButtonCase &c : cases) {
    signedIn(c.role);
    serve(ada(c.status, c.extra));
    AccountDetail *page = open();
    ASSERT_TRUE(waitUntil([&] { return page->form().has_value(); })) << c.name;
    settle();
    QStringList shown;
    for (VtoButton *button : page->footerRow()->findChildren<VtoButton *>()) {
      // findChildren also returns buttons the page has hidden. isHidden() reports just that
      // explicit hiding, without depending on whether the parents are on screen.
      if (!button->isHidden()) {
        shown << button->title();
        // A viewer sees the same buttons as a member, but none of them can be used.
        EXPECT_EQ(button->isEnabled(), c.role.atLeast(Role::member)) << c.name;
      }
    }
    // Both lists are sorted before comparing, so the table says which buttons show, not in what
    // order they stand.
    std::sort(shown.begin(), shown.end());
    QStringList expected = c.shown;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown, expected) << c.name;
    // The banner's text is the fixed sentence followed by the connection's lastError, here "535".
    if (QLatin1String(c.name) == QLatin1String("failed, typed sign-in")) {
      auto *banner = page->tabArea()->findChild<VtoBanner *>();
      ASSERT_NE(banner, nullptr);
      EXPECT_EQ(banner->text(), QStringLiteral("Connection failed. 535"));
    }
    if (c.role == Role::viewer) {
      page->setTab(AccountDetail::Tab::settings);
      settle();
      EXPECT_TRUE(page->removeButton()->isHidden());
      EXPECT_FALSE(page->saveButton()->isEnabled());
      picture(QStringLiteral("viewer"));
    }
    model->overlays()->dismiss();
    restart();
  }
}

TEST_P(AccountDetailTest, PauseShowsTheServicesAnswerInTheHeader) {
  signedIn();
  holdList({ada()});
  serveList({ada()});
  serve(ada());
  AccountDetail *page = open();
  // Waits for the store to hold the mailbox's details, not just for the page to open, because the
  // test goes on to check that this held copy is updated as well.
  ASSERT_TRUE(waitUntil([&] { return accounts().details().contains("m1"); }));
  server.on("POST", mailboxPath("m1/pause"))
      .json(200, ada(QStringLiteral("paused"), {{"pausedReason", "Paused by you"}}));
  page->pauseButton()->click();
  ASSERT_TRUE(
      waitUntil([&] { return accounts().busy().isEmpty() && !page->resumeButton()->isHidden(); }));
  // The store is asked in two ways, through mailbox() and through details(), and both must have
  // taken the paused status from the answer.
  EXPECT_EQ(accounts().mailbox("m1")->status, MailboxStatus::paused);
  EXPECT_EQ(accounts().details().value("m1").status, MailboxStatus::paused)
      << "the held copy of the page follows, for the next opening";
  EXPECT_TRUE(page->pauseButton()->isHidden());
}

TEST_P(AccountDetailTest, RemoveThenCancelGivesThePageBackAsItWas) {
  signedIn();
  serve(ada());
  AccountDetail *page = open();
  ASSERT_TRUE(waitUntil([&] { return page->form().has_value(); }));
  page->setTab(AccountDetail::Tab::settings);
  settle();
  ASSERT_NE(page->settings(), nullptr);
  // Leaves an unsaved 55 over the loaded 40, so that a page filled afresh after the cancel would
  // be noticed.
  type(page->settings()->limitBox()->field()->editor(), QStringLiteral("55"));
  settle();
  EXPECT_TRUE(page->saveButton()->isEnabled());

  page->removeButton()->click();
  ASSERT_TRUE(waitUntil([&] { return confirmShown(); }));
  EXPECT_EQ(confirmTitle(), QStringLiteral("Remove ada@north.example?"));
  answerConfirm(false);
  settle();
  // Must be the very same object, not a new page with equal contents: the page has to survive
  // while the confirmation is shown.
  ASSERT_EQ(detail(), page);
  EXPECT_EQ(page->tab(), AccountDetail::Tab::settings);
  EXPECT_EQ(page->form()->sendLimit, QStringLiteral("55"));
  EXPECT_EQ(page->settings()->limitBox()->text(), QStringLiteral("55"));
  EXPECT_EQ(count("DELETE", mailboxPath("m1")), 0);

  // A save after the cancelled removal checks that the returned page is still wired to its modal
  // and can close it.
  server.on("PATCH", mailboxPath("m1"))
      .json(200, ada(QStringLiteral("active"), {{"sendLimit", 55}}));
  page->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return detail() == nullptr; })) << "the page given back still closes";
}

TEST_P(AccountDetailTest, CopiedGoesAfterItsTime) {
  signedIn();
  serve(ada());
  AccountDetail *page = open();
  ASSERT_TRUE(waitUntil([&] { return page->form().has_value(); }));
  page->copyButton()->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ada@north.example"));
  EXPECT_TRUE(page->isCopied());
  EXPECT_EQ(page->copyButton()->label(), QStringLiteral("Copied"));
  // Changing the tab must neither end the copied state nor restart its time.
  page->setTab(AccountDetail::Tab::settings);
  // The label must still be there at 1500 ms and gone at 1600 ms, so the change falls within that
  // last 100 ms.
  clock.advance(1500ms);
  EXPECT_TRUE(page->isCopied());
  clock.advance(100ms);
  EXPECT_FALSE(page->isCopied());
  EXPECT_EQ(page->copyButton()->label(), QStringLiteral("Copy email address"));
}

// One way for a save to fail and what the page must do about it. An empty problem means that some
// message is required but its wording is not compared.
struct SaveCase {
  const char *name;
  int status; // 0: offline
  // True where the form must take over the server's values and drop the edit; false where the
  // typed value stays.
  bool refills;
  QString problem;
};

// A conflict (409 or 412) means the account changed elsewhere, so the form is filled again; a
// server error or a lost connection leaves the user's typing in place.
TEST_P(AccountDetailTest, AFailedSaveKeepsTheEditsUnlessTheAccountChanged) {
  const SaveCase cases[] = {
      {"conflict", 409, true, AccountsStore::conflictMessage()},
      {"precondition", 412, true, AccountsStore::conflictMessage()},
      {"server", 500, false, APIError::server(500).userMessage()},
      {"offline", 0, false, QString()},
  };
  for (const SaveCase &c : cases) {
    signedIn();
    serve(ada());
    AccountDetail *page = open();
    ASSERT_TRUE(waitUntil([&] { return page->form().has_value(); })) << c.name;
    page->setTab(AccountDetail::Tab::settings);
    settle();
    type(page->settings()->limitBox()->field()->editor(), QStringLiteral("55"));
    // With no HTTP status to send, the offline case resets the connection instead of replying.
    if (c.status == 0) {
      server.on("PATCH", mailboxPath("m1")).reset();
    } else {
      server.on("PATCH", mailboxPath("m1")).reply(c.status);
    }
    // Registered after the page has loaded, so only a later fetch sees it. The three limits tell
    // the outcomes apart: 40 is the value first loaded, 55 the edit, 25 the refill.
    server.on("GET", mailboxPath("m1"))
        .json(200, ada(QStringLiteral("active"), {{"sendLimit", 25}, {"version", 3}}));
    page->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !page->isSaving() && page->problem(); })) << c.name;
    settle();
    const RecordedRequest *patch = lastPatch();
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(QJsonDocument::fromJson(patch->body).object(), (QJsonObject{{"sendLimit", 55}}));
    // The save must name version 2, which the page was filled from, and not the 3 that a fetch
    // after the failure brings. The quotes belong to the header value, as in any entity tag.
    EXPECT_EQ(patch->header("If-Match"), "\"2\"") << c.name;
    EXPECT_EQ(page->form()->sendLimit, c.refills ? QStringLiteral("25") : QStringLiteral("55"))
        << c.name;
    EXPECT_EQ(page->settings()->limitBox()->text(), page->form()->sendLimit) << c.name;
    if (!c.problem.isEmpty()) {
      EXPECT_EQ(*page->problem(), c.problem) << c.name;
    }
    EXPECT_FALSE(page->settings()->problemBanner()->isHidden());
    EXPECT_EQ(page->settings()->problemBanner()->text(),
              QStringLiteral("Couldn\u2019t save. ") + *page->problem());
    model->overlays()->dismiss();
    restart();
  }
}

TEST_P(AccountDetailTest, ARefreshBetweenFillingAndSavingSendsOnlyTheEditedField) {
  signedIn();
  serve(ada());
  AccountDetail *page = open();
  ASSERT_TRUE(waitUntil([&] { return page->form().has_value(); }));
  page->setTab(AccountDetail::Tab::settings);
  settle();
  type(page->settings()->gapBox()->field()->editor(), QStringLiteral("12"));
  // Another member renamed it and changed its limit; a connection check brought that in.
  server.on("GET", mailboxPath("m1"))
      .json(200, ada(QStringLiteral("active"),
                     {{"sendLimit", 90}, {"displayName", "Ada L."}, {"version", 5}}));
  // The store moves to version 5 while the form still has the old name and the limit of 40.
  // Comparing the form with the new mailbox would count those as edits too and undo the other
  // member's changes. The PATCH must therefore carry only the gap of 12, while If-Match names
  // version 5.
  ASSERT_TRUE(finish(accounts().loadMailbox("m1")));
  server.on("PATCH", mailboxPath("m1")).json(200, ada(QStringLiteral("active"), {{"version", 6}}));
  page->saveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return detail() == nullptr; }));
  const RecordedRequest *patch = lastPatch();
  ASSERT_NE(patch, nullptr);
  EXPECT_EQ(QJsonDocument::fromJson(patch->body).object(),
            (QJsonObject{{"sendingGapMinutes", 12}}));
  EXPECT_EQ(patch->header("If-Match"), "\"5\"");
}

TEST_P(AccountDetailTest, ATrackingProblemStandsUnderTheFieldAndSavesNothing) {
  signedIn();
  serve(ada(QStringLiteral("active"), {{"trackingDomain", "t.north.example"}}));
  AccountDetail *page = open();
  ASSERT_TRUE(waitUntil([&] { return page->form().has_value(); }));
  page->setTab(AccountDetail::Tab::settings);
  settle();
  AccountDetailSettings *settings = page->settings();
  EXPECT_FALSE(settings->checkDNSButton()->isHidden());
  EXPECT_EQ(settings->trackingBadge()->text(), QStringLiteral("Not verified"));
  // Host names do not depend on case, so this still equals the saved t.north.example and the DNS
  // check stays on offer.
  type(settings->trackingInput()->editor(), QStringLiteral("T.North.Example"));
  EXPECT_FALSE(settings->checkDNSButton()->isHidden()) << "capitals are the same host";
  // This differs from the saved host and is not accepted as a host name either, so the button goes
  // and the message under the field appears.
  type(settings->trackingInput()->editor(), QStringLiteral("localhost"));
  EXPECT_TRUE(settings->checkDNSButton()->isHidden());
  EXPECT_EQ(settings->trackingField()->messageLine()->text(),
            QStringLiteral("Enter a host name such as ") + AccountDetail::exampleTrackingHost);
  auto *scroll = page->findChild<ModalScroll *>();
  ASSERT_NE(scroll, nullptr);
  // The message changes the layout, so events are settled before the field is scrolled into view
  // for the picture.
  settle();
  scroll->scrollArea()->ensureWidgetVisible(settings->trackingField());
  picture(QStringLiteral("settings-problem"));
  page->saveButton()->click();
  settle();
  // Nothing earlier in this test sends a PATCH, so null shows that the click on Save sent none.
  // The page must also stay open for the text to be corrected.
  EXPECT_EQ(lastPatch(), nullptr);
  EXPECT_NE(detail(), nullptr);
}

// No name function is given, so GoogleTest numbers the runs: 0 is light and 1 is dark.
INSTANTIATE_TEST_SUITE_P(Schemes, AccountDetailTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark));

} // namespace accountdetailtest
} // namespace vto::test
