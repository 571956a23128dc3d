/*
 * Drives the Google way of the add-account modal from the status request to the connect results,
 * against a scripted server and a clock moved by hand. Two tests check the static rules alone; the
 * others use the fixture, whose helpers open the flow and bring it to the waiting poll or the pick
 * list. Answers must be registered before the action that sends the request. Since requests finish
 * asynchronously, tests wait for a condition on the flow or the server before they check the
 * result. Each fixture test runs in the light and the dark scheme.
 */
#include "accounts/AccountsSelectionFixture.h"

#include "accounts/connect/AddAccountModal.h"
#include "accounts/connect/GoogleInboxLists.h"
#include "accounts/connect/GoogleWorkspaceFlow.h"

#include "design/controls/TextBlock.h"
#include "design/controls/VtoBanner.h"
#include "design/controls/VtoButton.h"
#include "design/controls/VtoCheckbox.h"
#include "design/controls/VtoErrorState.h"
#include "design/controls/VtoField.h"
#include "design/controls/VtoTextField.h"
#include "overlays/widgets/CopyText.h"
#include "tables/layouts/VirtualSections.h"

#include <QLineEdit>

namespace vto::test {
namespace googleworkspaceflowtest {

using Flow = GoogleWorkspaceFlow;
using State = GoogleWorkspaceFlow::State;

// These paths serve both to register answers and to filter the recorded requests in sent(), so the
// two uses cannot drift apart.
const QByteArray statusPath = "/api/v1/w/north/google-workspace";
const QByteArray directoryPath = "/api/v1/w/north/google-workspace/directory";
const QByteArray connectPath = "/api/v1/w/north/google-workspace/connect";
const QString timeoutText =
    QStringLiteral("No Authorize click seen in 15 minutes. Do the step in Google Admin, then "
                   "press Find inboxes again.");

QJsonObject readyStatus(const QJsonObject &extra = {}) {
  QJsonObject status{{"ready", true},
                     {"clientId", "1049-client"},
                     {"scope", "https://www.googleapis.com/auth/gmail.modify"},
                     {"adminUrl", "https://admin.google.com/ac/owl/domainwidedelegation"},
                     {"canUpload", false}};
  // insert() replaces a key that is already there, so a test can override one default: {{"ready",
  // false}} changes that value and keeps the rest.
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    status.insert(it.key(), it.value());
  }
  return status;
}

QJsonObject directoryJson(const QStringList &addresses, const QStringList &existing,
                          const QJsonObject &extra = {}) {
  QJsonObject directory{{"domain", "north.example"},
                        {"addresses", QJsonArray::fromStringList(addresses)},
                        {"existing", QJsonArray::fromStringList(existing)}};
  // Keys given here are added last and win over the three above. This is how an answer gets its
  // "code".
  for (auto it = extra.begin(); it != extra.end(); ++it) {
    directory.insert(it.key(), it.value());
  }
  return directory;
}

QJsonObject stepMissing() {
  // Both lists are empty and the code alone carries the meaning. The flow answers this code by
  // polling instead of showing a problem.
  return directoryJson({}, {}, {{"code", "admin_step_missing"}});
}

QJsonObject resultJson(const QString &address, const QString &status, const QString &message) {
  return {
      {"address", address}, {"domain", "north.example"}, {"status", status}, {"message", message}};
}

QJsonObject outcomeJson(const QJsonArray &results, int connected) {
  // The connected count is passed in, not counted from the results, so a caller has to keep it in
  // step with the rows marked "connected".
  return {{"results", results}, {"connected", connected}};
}

TEST(GoogleWorkspaceFlowRules, AdminLooksValidWantsAnAtAndADotAfterIt) {
  const std::pair<const char *, bool> cases[] = {
      {"", false},
      {"admin", false},
      {"admin@north", false},
      {"  admin@north.example  ", true},
      {"@north.example", true},
      {"admin@north.example@", true},
      {"admin@@north.example", true},
      {"admin.name@north", false},
  };
  for (const auto &[typed, valid] : cases) {
    EXPECT_EQ(Flow::adminLooksValid(QString::fromUtf8(typed)), valid) << typed;
  }
}

TEST(GoogleWorkspaceFlowRules, NewAddressesFailedResultsAndTheirLabels) {
  GoogleDirectory directory;
  directory.addresses = {"c@n.example", "a@n.example", "e@n.example", "b@n.example"};
  directory.existing = {"e@n.example", "gone@n.example"};
  EXPECT_EQ(Flow::newAddresses(directory),
            (QList<QString>{"c@n.example", "a@n.example", "b@n.example"}));

  GoogleConnectOutcome outcome;
  // "quota" stands for a status the flow has no special case for. It counts as failed, whereas
  // "exists" does not, because that inbox is already there.
  for (const char *status : {"connected", "invalid", "exists", "admin_step_missing", "quota"}) {
    GoogleConnectResult result;
    result.address = QString::fromUtf8(status) + QStringLiteral("@n.example");
    result.status = QString::fromUtf8(status);
    outcome.results.append(result);
  }
  QStringList failed;
  for (const GoogleConnectResult &result : Flow::failedResults(outcome)) {
    failed << result.status;
  }
  EXPECT_EQ(failed, (QStringList{"invalid", "admin_step_missing", "quota"}));

  struct Case {
    const char *status;
    const char *label;
    BadgeTone tone;
    bool ok;
  };
  // An unknown status falls back to "Failed". The ok flag agrees with failedResults() above: the
  // three statuses with false here are the three it returned.
  const Case labels[] = {
      {"connected", "Connected", BadgeTone::success, true},
      {"exists", "Already here", BadgeTone::neutral, true},
      {"admin_step_missing", "Not authorized", BadgeTone::danger, false},
      {"invalid", "Invalid", BadgeTone::danger, false},
      {"quota", "Failed", BadgeTone::danger, false},
  };
  for (const Case &c : labels) {
    const Flow::ResultLook look = Flow::resultLabel(QString::fromUtf8(c.status));
    EXPECT_EQ(look.label, QString::fromUtf8(c.label)) << c.status;
    EXPECT_EQ(look.tone, c.tone) << c.status;
    EXPECT_EQ(look.ok, c.ok) << c.status;
  }
}

// Holds the steps the tests share. openFlow() comes first; then startWaiting() leads to a running
// poll, or pickFrom() to the pick list. An ASSERT inside a void helper ends that helper only, so
// the test itself goes on after a failed step.
class GoogleWorkspaceFlowTest : public AccountsSelectionFixture {
protected:
  void SetUp() override {
    AccountsSelectionFixture::SetUp();
    shotPrefix = QStringLiteral("accounts-google");
  }

  // Opens the add-account modal on the google way, the status answered with `status`
  // unless `answered` is false.
  Flow *openFlow(const QJsonObject &status = readyStatus(), bool answered = true) {
    openPage();
    // The answer is registered before the Google card is clicked, so it is ready when the flow
    // asks for its status.
    auto &route = server.on("GET", statusPath).json(200, status);
    if (!answered) {
      // A held answer stays back until releaseAll(), which leaves the flow in its loading state
      // for as long as a test needs.
      route.hold();
    }
    page->addButton()->click();
    settle();
    auto *modal = qobject_cast<AddAccountModal *>(model->overlays()->modal()->content());
    // ASSERT macros cannot be used in a function that returns a value, so null goes back and the
    // caller's ASSERT_TRUE ends the test.
    if (modal == nullptr) {
      return nullptr;
    }
    QTest::mouseClick(modal->card(AddAccountModal::Way::google), Qt::LeftButton);
    settle();
    auto *flow = qobject_cast<Flow *>(modal->flow());
    // With a held status this wait could not succeed, so it is skipped and the flow is returned
    // while still loading.
    if (flow != nullptr && answered) {
      EXPECT_TRUE(waitUntil([&] { return flow->status().has_value(); }));
      settle();
    }
    return flow;
  }

  static void type(Flow *flow, const QString &text) {
    QLineEdit *editor = flow->adminField()->editor();
    editor->setFocus();
    // Selecting everything makes the typed text replace the earlier address. Without it a second
    // call would add to what the field already holds.
    editor->selectAll();
    QTest::keyClicks(editor, text);
  }

  // Requests come back in the order the server recorded them, so first() is the oldest and last()
  // the newest. The tests count on this when they compare bodies and totals.
  QList<RecordedRequest> sent(const QByteArray &path) const {
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : server.requests()) {
      if (r.path() == path) {
        out << r;
      }
    }
    return out;
  }

  static QJsonObject bodyOf(const RecordedRequest &request) {
    // A body that is not JSON gives an empty object, so the comparison in the test fails without a
    // crash.
    return QJsonDocument::fromJson(request.body).object();
  }

  // Types the admin and presses Find inboxes; the directory answers "admin_step_missing".
  void startWaiting(Flow *flow) {
    // This answer has no once(), so it also serves the poll's later requests until a test
    // registers another.
    server.on("POST", directoryPath).json(200, stepMissing());
    type(flow, QStringLiteral("admin@north.example"));
    flow->findButton()->click();
    // Waiting alone is not enough: looking() must be false too, which shows that the request made
    // by the button has finished.
    ASSERT_TRUE(waitUntil([&] { return flow->waiting() && !flow->looking(); }));
    settle();
  }

  // One cycle of the poll: four seconds, its request, and its answer taken (the poll then
  // sleeps again, or has ended).
  void cycle(Flow *flow, qsizetype before) {
    // `before` is the number of directory requests already sent, including the one from Find
    // inboxes. The first cycle after startWaiting() therefore passes 1, the second 2.
    clock.advance(std::chrono::seconds(4));
    ASSERT_TRUE(waitUntil([&] { return sent(directoryPath).size() > before; }));
    // The clock may move again only once the poll has gone back to sleep. An advance made earlier
    // would find no sleep to end, and the next cycle would come up short.
    ASSERT_TRUE(waitUntil([&] { return workWaits() > 0 || !flow->isPolling(); }));
  }

  // The flow on the pick list of `addresses`, `existing` among them.
  void pickFrom(Flow *flow, const QStringList &addresses, const QStringList &existing) {
    // An answer without a code leads straight to the pick list, with no poll in between.
    server.on("POST", directoryPath).json(200, directoryJson(addresses, existing));
    type(flow, QStringLiteral("admin@north.example"));
    flow->findButton()->click();
    ASSERT_TRUE(waitUntil([&] { return flow->state() == State::pick; }));
    settle();
  }

  void waitConnected(Flow *flow) {
    // This works only if connecting() is already true when the click returns. Otherwise the wait
    // would end at once and the checks would run before the answer.
    ASSERT_TRUE(waitUntil([&] { return !flow->connecting(); }));
    settle();
  }

  QString description() const {
    // Both the heading and its description are optional. If either is absent the result is an
    // empty string, so it can be compared even after the modal has closed.
    const auto &heading = model->overlays()->heading();
    return heading && heading->description ? *heading->description : QString();
  }
};

TEST_P(GoogleWorkspaceFlowTest, EachDirectoryCodeGivesItsBanner) {
  Flow *flow = openFlow();
  ASSERT_TRUE(flow);
  EXPECT_EQ(flow->state(), State::admin);
  EXPECT_TRUE(flow->adminBox()->isVisible());
  save(QStringLiteral("admin"));
  struct Case {
    const char *name;
    std::optional<QString> code;
    std::optional<QString> message;
    std::optional<QString> problem; // none: the pick list shows
  };
  const QString needAdmin = QStringLiteral("That address is not a Google Workspace admin. Use the "
                                           "account that signs in to admin.google.com.");
  // The answer's message wins over the built-in text; without one, a known code has its own
  // sentence and an unknown code is named in a general one. A code that is present but empty
  // counts as no code, and its message is ignored.
  const Case cases[] = {
      {"no code", std::nullopt, std::nullopt, std::nullopt},
      {"an empty code", QString(), QStringLiteral("ignored"), std::nullopt},
      {"need_admin", QStringLiteral("need_admin"), std::nullopt, needAdmin},
      {"need_admin with a message", QStringLiteral("need_admin"), QStringLiteral("Ask Ada."),
       QStringLiteral("Ask Ada.")},
      {"personal_gmail", QStringLiteral("personal_gmail"), std::nullopt,
       QStringLiteral("That is a personal Gmail address. Google Workspace only.")},
      {"personal_gmail with a message", QStringLiteral("personal_gmail"), QStringLiteral("Gmail."),
       QStringLiteral("Gmail.")},
      {"an unknown code", QStringLiteral("quota_hit"), std::nullopt,
       QStringLiteral("Google answered with quota_hit.")},
      {"an unknown code with a message", QStringLiteral("quota_hit"), QStringLiteral("Slow down."),
       QStringLiteral("Slow down.")},
  };
  for (const Case &c : cases) {
    // Cases without a problem leave the flow on the pick list, so each round first returns to the
    // admin form. Starting a poll then gives the checks below something to end: every answer in
    // the table has to stop it.
    flow->backToAdmin();
    flow->startPolling();
    GoogleDirectory answer;
    answer.code = c.code;
    answer.message = c.message;
    answer.domain = QStringLiteral("north.example");
    // Problem answers carry this address too, which shows that the code decides the state and not
    // whether addresses came along.
    answer.addresses = {QStringLiteral("a@north.example")};
    flow->apply(answer);
    settle();
    EXPECT_FALSE(flow->waiting()) << c.name;
    EXPECT_FALSE(flow->isPolling()) << c.name;
    if (c.problem) {
      EXPECT_EQ(flow->state(), State::admin) << c.name;
      EXPECT_EQ(flow->problem(), c.problem) << c.name;
      EXPECT_TRUE(flow->problemBanner()->isVisible()) << c.name;
      EXPECT_EQ(flow->problemBanner()->text(), *c.problem) << c.name;
    } else {
      EXPECT_EQ(flow->state(), State::pick) << c.name;
      // Every new address starts out picked.
      EXPECT_EQ(flow->picked(), QSet<QString>{QStringLiteral("a@north.example")}) << c.name;
      EXPECT_EQ(description(), QStringLiteral("1 inboxes on north.example")) << c.name;
    }
  }
  // "admin_step_missing" starts a poll, and leaves a running one alone.
  flow->backToAdmin();
  // The last case ended its poll, so the one found running below was started by this answer.
  flow->apply(*GoogleDirectory::fromJson(stepMissing()));
  EXPECT_TRUE(flow->waiting());
  EXPECT_TRUE(flow->isPolling());
  flow->stopPolling();
}

TEST_P(GoogleWorkspaceFlowTest, APollAsks225TimesThenGivesUp) {
  Flow *flow = openFlow();
  ASSERT_TRUE(flow);
  startWaiting(flow);
  // The button's own request is the first of the 226 counted at the end.
  EXPECT_EQ(bodyOf(sent(directoryPath).first()), (QJsonObject{{"address", "admin@north.example"}}));
  // While the poll runs the button is disabled and shows the waiting title. The old title comes
  // back when the poll gives up.
  EXPECT_EQ(flow->findButton()->title(), QStringLiteral("Waiting\u2026"));
  EXPECT_FALSE(flow->findButton()->isEnabled());
  EXPECT_TRUE(flow->waitingBox()->isVisible());
  EXPECT_EQ(flow->checkedLine()->text(),
            QStringLiteral("Checked 0 times \u00b7 stops after 15 minutes"));
  EXPECT_EQ(flow->clientIdText()->text(), QStringLiteral("1049-client"));
  save(QStringLiteral("waiting"));

  // The admin is typed with spaces meanwhile: the poll sends it trimmed.
  type(flow, QStringLiteral(" admin@north.example "));
  cycle(flow, 1);
  EXPECT_EQ(flow->checkedLine()->text(),
            QStringLiteral("Checked 1 times \u00b7 stops after 15 minutes"));
  EXPECT_EQ(bodyOf(sent(directoryPath).last()), (QJsonObject{{"address", "admin@north.example"}}));
  // A failed request is skipped: the next cycle asks again.
  server.on("POST", directoryPath).reply(503).once();
  // The 503 is given once, after which the lasting "admin_step_missing" answer applies again. The
  // failed request still uses up one of the 225 polls.
  cycle(flow, 2);
  EXPECT_TRUE(flow->waiting());
  EXPECT_FALSE(flow->problem());
  // Three requests are out by now: the button's and two polls. Running n from 3 to 225 makes 223
  // more cycles, hence 225 polls and 226 requests.
  for (qsizetype n = 3; n <= 225; ++n) {
    cycle(flow, n);
  }
  ASSERT_TRUE(waitUntil([&] { return !flow->waiting(); }));
  EXPECT_EQ(sent(directoryPath).size(), 226) << "Find inboxes, then 225 polls";
  // 225 polls of four seconds each make 900 seconds, the 15 minutes named in the text.
  EXPECT_EQ(flow->waitedSeconds(), 900);
  EXPECT_EQ(flow->problem(), timeoutText);
  EXPECT_EQ(flow->findButton()->title(), QStringLiteral("Find inboxes"));
  // A poll that was still alive would wake within this minute and raise the count.
  clock.advance(std::chrono::seconds(60));
  QCoreApplication::processEvents();
  EXPECT_EQ(sent(directoryPath).size(), 226);
}

TEST_P(GoogleWorkspaceFlowTest, APollStopsWithBackCloseAndAnyCancelWithoutAWord) {
  Flow *flow = openFlow();
  ASSERT_TRUE(flow);
  startWaiting(flow);
  // Back may destroy the flow. QPointer turns null when that happens, so the check further down
  // reads the flow only if it still exists.
  QPointer<Flow> first(flow);
  QTest::mouseClick(flow->head()->backButton(), Qt::LeftButton);
  settle();
  // Forty seconds are ten poll intervals, enough for a surviving poll to give itself away.
  clock.advance(std::chrono::seconds(40));
  QCoreApplication::processEvents();
  EXPECT_EQ(sent(directoryPath).size(), 1) << "no request after Back";
  if (first) {
    EXPECT_FALSE(first->problem());
  }

  // Closed while its request is in flight: the late answer changes nothing.
  auto *modal = qobject_cast<AddAccountModal *>(model->overlays()->modal()->content());
  ASSERT_TRUE(modal);
  // Opens a new flow, which asks for the status again and is answered by the route that openFlow()
  // registered.
  modal->choose(AddAccountModal::Way::google);
  settle();
  flow = qobject_cast<Flow *>(modal->flow());
  ASSERT_TRUE(waitUntil([&] { return flow->status().has_value(); }));
  startWaiting(flow);
  // This answer has an address and no code. If it were applied after the close, it would set the
  // directory and open the pick list, which is what the checks at the end look for.
  server.on("POST", directoryPath).json(200, directoryJson({"a@north.example"}, {})).hold();
  clock.advance(std::chrono::seconds(4));
  // The request has to reach the server before the close, or the test would cover a cancel during
  // the sleep instead.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  QPointer<Flow> second(flow);
  model->overlays()->close();
  settle();
  server.releaseAll();
  settle();
  clock.advance(std::chrono::seconds(40));
  QCoreApplication::processEvents();
  // The three are Find inboxes in the first flow, Find inboxes in the second, and the one poll
  // that was held.
  EXPECT_EQ(sent(directoryPath).size(), 3);
  if (second) {
    EXPECT_FALSE(second->problem());
    EXPECT_FALSE(second->directory());
  }
}

TEST_P(GoogleWorkspaceFlowTest, ACancelAfterEitherWaitLeavesWaitingAndProblemAlone) {
  Flow *flow = openFlow();
  ASSERT_TRUE(flow);
  // Cancelled during the sleep.
  startWaiting(flow);
  // Half of the four-second interval. The old sleep would end at the next two seconds, but the new
  // poll started below is then only halfway, so a count of 0 shows that the old one is gone.
  clock.advance(std::chrono::seconds(2));
  flow->stopPolling();
  flow->startPolling(); // waiting again, from 0
  clock.advance(std::chrono::seconds(2));
  QCoreApplication::processEvents();
  EXPECT_EQ(flow->waitedSeconds(), 0) << "the first poll never counted";
  // Cancelled during the request: the new poll keeps its own state.
  server.on("POST", directoryPath)
      .json(200, directoryJson({}, {}, {{"code", "need_admin"}}))
      .hold();
  // Together with the two seconds above this completes the new poll's interval, so its request
  // goes out and is held.
  clock.advance(std::chrono::seconds(2));
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // Restarting drops the poll whose request is in flight. The "need_admin" answer released next
  // belongs to that old poll; if it were applied, it would end the waiting and set a problem.
  flow->startPolling();
  server.releaseAll();
  settle();
  EXPECT_TRUE(flow->waiting());
  EXPECT_FALSE(flow->problem());
  // The replacement has not slept through an interval yet, and the cancelled poll's time is not
  // carried over.
  EXPECT_EQ(flow->waitedSeconds(), 0);
  flow->stopPolling();
  EXPECT_FALSE(flow->waiting());
}

TEST_P(GoogleWorkspaceFlowTest, ReturnDuringThePollAsksOnceAndLeavesThePollAlone) {
  Flow *flow = openFlow();
  ASSERT_TRUE(flow);
  startWaiting(flow);
  cycle(flow, 1);
  EXPECT_EQ(flow->waitedSeconds(), 4);
  // The button is disabled while waiting, but Return in the field still asks. This makes the third
  // request, after Find inboxes and one poll.
  QTest::keyClick(flow->adminField()->editor(), Qt::Key_Return);
  ASSERT_TRUE(waitUntil([&] { return sent(directoryPath).size() == 3 && !flow->looking(); }));
  settle();
  EXPECT_TRUE(flow->waiting());
  EXPECT_EQ(flow->waitedSeconds(), 4) << "the running poll was not restarted";
  // A non-admin address: Return does nothing.
  type(flow, QStringLiteral("admin@north"));
  QTest::keyClick(flow->adminField()->editor(), Qt::Key_Return);
  settle();
  EXPECT_EQ(sent(directoryPath).size(), 3);
  // A poll answer with no code opens the list with every new address picked.
  type(flow, QStringLiteral("admin@north.example"));
  server.on("POST", directoryPath)
      .json(200, directoryJson({"b@north.example", "a@north.example"}, {}));
  // Three requests have been sent so far, and the newly registered answer is the one this poll
  // receives.
  cycle(flow, 3);
  ASSERT_TRUE(waitUntil([&] { return flow->state() == State::pick; }));
  EXPECT_FALSE(flow->waiting());
  EXPECT_EQ(flow->picked().size(), 2);
}

TEST_P(GoogleWorkspaceFlowTest, PicksConnectSortedAndRetryOnlyTheFailed) {
  Flow *flow = openFlow();
  ASSERT_TRUE(flow);
  // Five addresses with one already connected leave four new ones, and all four start out picked.
  // The order is deliberately unsorted so that the order of the list and of the request can be
  // told apart.
  pickFrom(flow,
           {"c@north.example", "a@north.example", "e@north.example", "d@north.example",
            "b@north.example"},
           {"e@north.example"});
  EXPECT_EQ(description(), QStringLiteral("5 inboxes on north.example"));
  EXPECT_EQ(flow->summaryLine()->text(),
            QStringLiteral("4 new on north.example \u00b7 1 already connected"));
  // The button offers to clear because every new address is picked. As soon as one is missing it
  // offers to select all.
  EXPECT_EQ(flow->pickAllButton()->title(), QStringLiteral("Clear all"));
  EXPECT_EQ(flow->connectButton()->title(), QStringLiteral("Connect 4 inboxes"));
  EXPECT_EQ(flow->inboxList()->rows().size(), 5);
  EXPECT_TRUE(flow->inboxList()->rows().at(2).existing);
  save(QStringLiteral("pick"));
  // The row under the pointer is a real checkbox: a click unticks its address.
  auto *rows = flow->inboxList()->rowsView();
  const QPoint onD(rows->width() / 3, int(GoogleInboxList::rowHeight * 3.5));
  // Two moves to different points make sure that the view sees the pointer move. The row's
  // checkbox is taken from the hovered row's widget, so the hover has to come before the click.
  QTest::mouseMove(rows, onD + QPoint(1, 1));
  QTest::mouseMove(rows, onD);
  settle();
  ASSERT_TRUE(rows->hoveredRowWidget());
  auto *box = rows->hoveredRowWidget()->findChild<VtoCheckbox *>();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->accessibleName(), QStringLiteral("d@north.example"));
  // mouseClick() takes a position in the target widget's own coordinates, so the point is mapped
  // from the view to the checkbox.
  QTest::mouseClick(box, Qt::LeftButton, {}, box->mapFrom(rows, onD));
  settle();
  EXPECT_FALSE(flow->picked().contains(QStringLiteral("d@north.example")));
  EXPECT_EQ(flow->connectButton()->title(), QStringLiteral("Connect 3 inboxes"));
  EXPECT_EQ(flow->pickAllButton()->title(), QStringLiteral("Select all"));
  // With three of four picked, the toggle first completes the selection. Only when all are picked
  // does the next toggle clear it.
  flow->togglePickAll();
  EXPECT_EQ(flow->picked().size(), 4);
  flow->togglePickAll();
  EXPECT_TRUE(flow->picked().isEmpty());
  EXPECT_FALSE(flow->connectButton()->isEnabled());
  EXPECT_EQ(flow->pickAllButton()->title(), QStringLiteral("Select all"));
  // Picked in the order d, a, c on purpose: the request body below must hold them sorted as a, c,
  // d.
  flow->setPicked(QStringLiteral("d@north.example"), true);
  flow->setPicked(QStringLiteral("e@north.example"), true); // already connected: no pick
  flow->setPicked(QStringLiteral("a@north.example"), true);
  flow->setPicked(QStringLiteral("c@north.example"), true);
  EXPECT_EQ(flow->connectButton()->title(), QStringLiteral("Connect 3 inboxes"));

  server.on("POST", connectPath)
      .json(200, outcomeJson({resultJson("a@north.example", "connected", "Ready."),
                              resultJson("c@north.example", "invalid", "No such user."),
                              resultJson("d@north.example", "quota", "Try later.")},
                             1))
      .once();
  // Read before the click, so the check afterwards counts just the reload caused by this connect.
  const qsizetype loadsBefore = liveLoads();
  flow->connectButton()->click();
  waitConnected(flow);
  EXPECT_EQ(bodyOf(sent(connectPath).first()),
            (QJsonObject{{"addresses",
                          QJsonArray{"a@north.example", "c@north.example", "d@north.example"}}}));
  EXPECT_EQ(flow->state(), State::results);
  // The answer's connected count is set against the three addresses sent.
  EXPECT_EQ(description(), QStringLiteral("1 of 3 connected"));
  EXPECT_TRUE(everyToast.contains(QStringLiteral("1 inbox connected")));
  EXPECT_EQ(liveLoads(), loadsBefore + 1);
  // "invalid" and "quota" are the two failures. The connected inbox is not offered again.
  EXPECT_EQ(flow->retryButton()->title(), QStringLiteral("Retry 2 failed"));
  EXPECT_TRUE(flow->retryButton()->isVisible());

  server.on("POST", connectPath)
      .json(200, outcomeJson({resultJson("d@north.example", "connected", "Ready."),
                              resultJson("c@north.example", "exists", "Was already here."),
                              resultJson("x@north.example", "admin_step_missing",
                                         "Authorize the client in Google Admin first.")},
                             1))
      .once();
  flow->retryButton()->click();
  waitConnected(flow);
  EXPECT_EQ(bodyOf(sent(connectPath).last()),
            (QJsonObject{{"addresses", QJsonArray{"c@north.example", "d@north.example"}}}))
      << "the failed, in answer order";
  // The total is 2, the number of addresses sent, although this answer brings three rows.
  EXPECT_EQ(description(), QStringLiteral("1 of 2 connected"));
  EXPECT_EQ(flow->resultList()->rows().size(), 3);
  EXPECT_EQ(flow->resultList()->rows().first().id, QStringLiteral("d@north.example"));
  save(QStringLiteral("results"));
  flow->doneButton()->click();
  settle();
  EXPECT_FALSE(model->overlays()->modal());
}

TEST_P(GoogleWorkspaceFlowTest, EveryAddressAlreadyConnectedLeavesNothingToPick) {
  Flow *flow = openFlow();
  ASSERT_TRUE(flow);
  pickFrom(flow, {"a@north.example", "b@north.example"}, {"a@north.example", "b@north.example"});
  EXPECT_EQ(flow->summaryLine()->text(),
            QStringLiteral("0 new on north.example \u00b7 2 already connected"));
  // With no new address, zero picks already count as everything picked, which explains this title
  // on a disabled button.
  EXPECT_EQ(flow->pickAllButton()->title(), QStringLiteral("Clear all"));
  EXPECT_FALSE(flow->pickAllButton()->isEnabled());
  EXPECT_EQ(flow->connectButton()->title(), QStringLiteral("Connect 0 inboxes"));
  EXPECT_FALSE(flow->connectButton()->isEnabled());
  // Calls the method directly, past the disabled button, to show that it sends nothing by itself
  // when no address is picked.
  flow->connectPicked();
  settle();
  EXPECT_TRUE(sent(connectPath).isEmpty());
}

TEST_P(GoogleWorkspaceFlowTest, NoneConnectedGivesNoToastButReloads) {
  Flow *flow = openFlow();
  ASSERT_TRUE(flow);
  pickFrom(flow, {"a@north.example"}, {});
  server.on("POST", connectPath)
      .json(200, outcomeJson({resultJson("a@north.example", "invalid", "No such user.")}, 0));
  // Both counters are read before the click, because the test compares growth and not totals.
  // Counting toasts also catches one with an unexpected text.
  const qsizetype loadsBefore = liveLoads();
  const qsizetype toastsBefore = everyToast.size();
  flow->connectButton()->click();
  waitConnected(flow);
  EXPECT_EQ(everyToast.size(), toastsBefore);
  EXPECT_EQ(description(), QStringLiteral("0 of 1 connected"));
  // The reload follows any answered connect, even one where nothing was connected; the toast needs
  // at least one.
  EXPECT_EQ(liveLoads(), loadsBefore + 1);
}

TEST_P(GoogleWorkspaceFlowTest, AFailedConnectKeepsEverythingAndOtherAdminKeepsTheHeading) {
  Flow *flow = openFlow();
  ASSERT_TRUE(flow);
  pickFrom(flow, {"b@north.example", "a@north.example"}, {});
  server.on("POST", connectPath).reply(503);
  flow->connectButton()->click();
  waitConnected(flow);
  // After a failed request the flow stays on the pick list with directory and picks intact and no
  // outcome set, so the user can connect again without another lookup.
  EXPECT_EQ(flow->state(), State::pick);
  EXPECT_TRUE(flow->problem().has_value());
  EXPECT_TRUE(flow->problemBanner()->isVisible());
  EXPECT_EQ(flow->picked().size(), 2);
  EXPECT_TRUE(flow->directory().has_value());
  EXPECT_FALSE(flow->outcome().has_value());

  // Going back to the admin form changes only the state. The banner, the typed address, the picks
  // and the heading all carry over.
  QTest::mouseClick(flow->otherAdminButton(), Qt::LeftButton);
  settle();
  EXPECT_EQ(flow->state(), State::admin);
  EXPECT_EQ(flow->adminField()->text(), QStringLiteral("admin@north.example"));
  EXPECT_TRUE(flow->problemBanner()->isVisible());
  EXPECT_EQ(description(), QStringLiteral("2 inboxes on north.example"));
  EXPECT_EQ(flow->picked().size(), 2);
}

TEST_P(GoogleWorkspaceFlowTest, AConnectAnsweredAfterCloseStillToastsAndReloads) {
  Flow *flow = openFlow();
  ASSERT_TRUE(flow);
  pickFrom(flow, {"a@north.example"}, {});
  server.on("POST", connectPath)
      .json(200, outcomeJson({resultJson("a@north.example", "connected", "Ready.")}, 1))
      .hold();
  flow->connectButton()->click();
  // The request must be at the server before the close, since the test is about an answer that
  // arrives when the modal is gone.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  QPointer<Flow> gone(flow);
  model->overlays()->close();
  settle();
  // Read after the close, so the expected extra load can only follow from the released answer.
  const qsizetype loadsBefore = liveLoads();
  server.releaseAll();
  ASSERT_TRUE(waitUntil([&] { return liveLoads() == loadsBefore + 1; }));
  settle();
  // The inboxes were connected on the server whether or not the modal is open, so the page must
  // still reload and tell the user.
  EXPECT_TRUE(everyToast.contains(QStringLiteral("1 inbox connected")));
  EXPECT_FALSE(model->overlays()->modal());
  EXPECT_NE(description(), QStringLiteral("1 of 1 connected")) << "no retitle after the close";
  // The flow may already be destroyed here. If it still exists, the late answer must not have set
  // its outcome.
  if (gone) {
    EXPECT_FALSE(gone->outcome()) << "the closed view is left alone";
  }
}

TEST_P(GoogleWorkspaceFlowTest, TheStatusDecidesWhatShows) {
  // Not set up, with the service's word and without.
  Flow *flow = openFlow(readyStatus({{"ready", false}, {"problem", "No key uploaded."}}));
  ASSERT_TRUE(flow);
  EXPECT_EQ(flow->state(), State::notSetUp);
  EXPECT_EQ(flow->notSetUpBanner()->text(), QStringLiteral("No key uploaded."));
  model->overlays()->close();
  settle();
}

TEST_P(GoogleWorkspaceFlowTest, NotSetUpWithoutAProblemShowsTheFixedText) {
  // No "problem" key is sent here, so the banner falls back to its built-in sentence.
  Flow *flow = openFlow(readyStatus({{"ready", false}}));
  ASSERT_TRUE(flow);
  EXPECT_EQ(flow->state(), State::notSetUp);
  EXPECT_EQ(flow->notSetUpBanner()->text(),
            QStringLiteral("Google Workspace is not set up on this platform yet. Vantoro's admin "
                           "adds the service account key on the Admin site; then this works for "
                           "every workspace."));
  EXPECT_TRUE(flow->closeButton()->isVisible());
  save(QStringLiteral("not-set-up"));
  flow->closeButton()->click();
  settle();
  EXPECT_FALSE(model->overlays()->modal());
}

TEST_P(GoogleWorkspaceFlowTest, AFailedStatusShowsTheErrorAndItsRetry) {
  openPage();
  // The 500 is served once, so the retry meets the lasting answer registered next. openFlow()
  // would not do here, because it waits for a status that this first request does not bring.
  server.on("GET", statusPath).reply(500).once();
  server.on("GET", statusPath).json(200, readyStatus({{"clientId", QJsonValue::Null}}));
  page->addButton()->click();
  settle();
  auto *modal = qobject_cast<AddAccountModal *>(model->overlays()->modal()->content());
  ASSERT_TRUE(modal);
  QTest::mouseClick(modal->card(AddAccountModal::Way::google), Qt::LeftButton);
  settle();
  auto *flow = qobject_cast<Flow *>(modal->flow());
  ASSERT_TRUE(flow);
  ASSERT_TRUE(waitUntil([&] { return flow->state() == State::error; }));
  settle();
  // Guards the pointer before the retry button is reached through it.
  ASSERT_TRUE(flow->errorState());
  save(QStringLiteral("error"));
  flow->errorState()->retryButton()->click();
  ASSERT_TRUE(waitUntil([&] { return flow->status().has_value(); }));
  settle();
  EXPECT_EQ(flow->state(), State::admin);
  startWaiting(flow);
  // The status came with a null client id, and the waiting box shows a dash in its place.
  EXPECT_EQ(flow->clientIdText()->text(), QStringLiteral("-"));
  flow->stopPolling();
}

TEST_P(GoogleWorkspaceFlowTest, FindInboxesWorksBeforeTheStatusAnswers) {
  Flow *flow = openFlow(readyStatus(), false);
  ASSERT_TRUE(flow);
  EXPECT_EQ(flow->state(), State::admin) << "the form shows while the status loads";
  // Only the status is held. The directory request has its own answer, so the lookup and the poll
  // can start without the status.
  startWaiting(flow);
  EXPECT_FALSE(flow->clientIdText()->isVisible()) << "no status rows yet";
  server.releaseAll();
  // The rows with the client id appear once the status arrives, while the poll is still running.
  ASSERT_TRUE(waitUntil([&] { return flow->status().has_value(); }));
  settle();
  EXPECT_TRUE(flow->clientIdText()->isVisible());
  flow->stopPolling();
}

// The names become part of each test's name, so they must differ and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Schemes, GoogleWorkspaceFlowTest,
                         ::testing::Values(ColorScheme::light, ColorScheme::dark),
                         [](const auto &info) {
                           return info.param == ColorScheme::dark ? std::string("dark")
                                                                  : std::string("light");
                         });

} // namespace googleworkspaceflowtest
} // namespace vto::test
