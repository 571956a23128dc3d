/*
 * Drives the move-out flow from its inputs to the emailed confirmation code, against a scripted
 * test server and a manual clock. The usual path is to script the answers, open the flow, pick a
 * tag or pass inbox ids, fill in the target and code, run the clock past the check delay, and then
 * wait for a preview or an error. Moving on from the preview asks for a code and opens the confirm
 * step. Answers have to be scripted before the step that requests them, and held answers let a
 * test change the inputs while a request is under way.
 */
#include "MoveOutFixture.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vto::test {
namespace moveoutflowtest {

using namespace std::chrono_literals;

class MoveOutFlowTest : public MoveOutFixture {
protected:
  // Pastes `text` into `field` through the clipboard, as a user does.
  static void paste(VtoTextField *field, const QString &text) {
    // Selecting everything first makes the paste replace the field's text instead of landing
    // inside it.
    QGuiApplication::clipboard()->setText(text);
    field->editor()->setFocus();
    field->editor()->selectAll();
    QTest::keySequence(field->editor(), QKeySequence::Paste);
  }

  // Reads the menu as "label=hint" strings, so one list comparison covers labels, hints and order.
  // An item without a hint gives "label=".
  static QStringList menuLabels(const VtoSelect *select) {
    QStringList out;
    for (const VtoMenuItem &item : select->items().value<QList<VtoMenuItem>>()) {
      out << item.label + QLatin1Char('=') + item.hint.value_or(QString());
    }
    return out;
  }
};

// The copied text holds both the ID and the code on labelled lines, so the field it lands in must
// not matter. Each round opens a new flow, so nothing filled in by the first can make the second
// pass.
TEST_F(MoveOutFlowTest, PastingTheCopiedTextIntoEitherFieldFillsBoth) {
  serveTags();
  for (const bool intoCode : {false, true}) {
    MoveOutFlow &shown = open();
    paste(intoCode ? shown.codeField() : shown.targetField(), copiedText);
    settle();
    EXPECT_EQ(shown.target(), targetId) << intoCode;
    EXPECT_EQ(shown.code(), transferCode) << intoCode;
    EXPECT_EQ(shown.targetField()->text(), targetId) << intoCode;
    EXPECT_EQ(shown.codeField()->text(), transferCode) << intoCode;
  }
}

TEST_F(MoveOutFlowTest, TypedInputsAreNormalisedAndAroundACompleteIdNothingIsKept) {
  serveTags();
  MoveOutFlow &shown = open();
  // The dot goes, the letters are raised and the dash is put in after four: k7q.m2xpa becomes
  // K7QM-2XPA, and the z would be a ninth character.
  QTest::keyClicks(shown.codeField()->editor(), QStringLiteral("k7q.m2xpaz"));
  EXPECT_EQ(shown.codeField()->text(), transferCode) << "a ninth character and dots dropped";
  type(shown.targetField(), QStringLiteral("WS_TEST_AB12CD34EF56"));
  EXPECT_EQ(shown.target(), targetId);
  // Characters typed after a complete ID are dropped, so the field keeps exactly the ID rather
  // than turning invalid.
  QTest::keyClicks(shown.targetField()->editor(), QStringLiteral("xyz"));
  EXPECT_EQ(shown.targetField()->text(), targetId);
}

// A request is complete with a tag or ids, a whole ID and an eight-character code. Until then, no
// amount of waiting may post a check; after that, each change restarts the delay.
TEST_F(MoveOutFlowTest, ChecksOnceAQuarterSecondAfterTheLastChangeOfACompleteRequest) {
  serveTags();
  server.on("POST", previewPath).json(200, previewJson({}));
  MoveOutFlow &shown = open();
  EXPECT_EQ(shown.statusText(), "Pick a tag, then paste the other workspace’s ID and code.");
  shown.setTarget(targetId);
  shown.setCode(QStringLiteral("K7QM2XP"));
  pass(1s);
  EXPECT_EQ(count("POST", previewPath), 0) << "no tag and 7 characters: nothing to check";
  shown.pickTag(QStringLiteral("warm"));
  pass(1s);
  EXPECT_EQ(count("POST", previewPath), 0) << "7 characters";
  EXPECT_EQ(shown.statusText(), "Paste “Copy ID and code” from the other workspace’s Settings → "
                                "Migration. It checks by itself.");

  // The eighth character completes the request, so the status turns to checking at once, although
  // nothing is posted until the delay has run out.
  shown.setCode(QStringLiteral("K7QM2XPA"));
  EXPECT_EQ(shown.statusText(), "Checking the ID and code…");
  pass(200ms);
  shown.setCode(QStringLiteral("K7QM2XPB"));
  // This is 400 ms after the first complete code but only 200 ms after the second. A delay that
  // wasn't restarted would have posted already; the next 50 ms bring the second code to its 250.
  pass(200ms);
  EXPECT_EQ(count("POST", previewPath), 0) << "every change starts the wait again";
  pass(50ms);
  EXPECT_TRUE(waitUntil([&] { return shown.preview().has_value(); }));
  EXPECT_EQ(count("POST", previewPath), 1);
  // The body carries the later code, in its dashed form although it was set without a dash. With
  // the count of one, this shows that the earlier code was never sent.
  EXPECT_EQ(lastPreviewBody(),
            (QJsonObject{{"tag", "warm"}, {"targetPublicId", targetId}, {"code", "K7QM-2XPB"}}));
  EXPECT_EQ(shown.statusText(), "Paired with South");
  EXPECT_NE(shown.panel(), nullptr);

  // A malformed ID replaces the paired status with a hint on the format and also takes the preview
  // away, since that preview belonged to another target.
  shown.setTarget(QStringLiteral("ws_test_not_an_id_at_all"));
  EXPECT_EQ(shown.statusText(),
            "Workspace IDs look like ws_test_… or ws_live_… with 12 letters and digits after.");
  EXPECT_FALSE(shown.preview());
}

// The second paste describes the very same request. If the flow started a check only when the
// request differed, the cleared preview would never be filled again and the status would stay on
// checking.
TEST_F(MoveOutFlowTest, PastingTheSameRequestAgainChecksItAgainRatherThanWaitingForever) {
  serveTags();
  server.on("POST", previewPath).json(200, previewJson({}));
  MoveOutFlow &shown = open();
  shown.pickTag(QStringLiteral("warm"));
  pasteAndCheck();
  ASSERT_TRUE(shown.preview());
  shown.setTarget(copiedText);
  EXPECT_FALSE(shown.preview());
  EXPECT_EQ(shown.statusText(), "Checking the ID and code…");
  // Pastes once more before the clock has moved, so the two pastes share one delay and the total
  // is two checks, not three. The preview was seen to be empty just above, so the wait inside
  // can't end on the old one.
  pasteAndCheck();
  EXPECT_TRUE(shown.preview());
  EXPECT_EQ(count("POST", previewPath), 2);
}

// With ids given, the request has an `ids` list and no `tag`, and the tag select is hidden.
// Choosing a tag instead clears the pick through the setter the fixture handed in, which is why
// `pick` itself is checked.
TEST_F(MoveOutFlowTest, PrePickedInboxesGoAsIdsUntilUseATag) {
  serveTags();
  server.on("POST", previewPath).json(200, previewJson({}));
  MoveOutFlow &shown = open(QStringList{QStringLiteral("m1"), QStringLiteral("m2")});
  EXPECT_TRUE(textsIn(&shown).contains(QStringLiteral("2 selected inboxes")));
  EXPECT_FALSE(shown.tagSelect()->isVisibleTo(&shown));
  pasteAndCheck();
  EXPECT_EQ(lastPreviewBody(), (QJsonObject{{"ids", QJsonArray{"m1", "m2"}},
                                            {"targetPublicId", targetId},
                                            {"code", transferCode}}));
  shown.useTagButton()->click();
  EXPECT_FALSE(pick) << "the router's pick is cleared";
  EXPECT_FALSE(shown.preview());
  EXPECT_TRUE(shown.tagSelect()->isVisibleTo(&shown));
  EXPECT_EQ(shown.statusText(), "Pick a tag, then paste the other workspace’s ID and code.");
}

// Uses the real router in place of the fixture's `pick`, so the flow is built by hand here rather
// than with `open`. It is stored in `flow` because `pasteAndCheck` works on that member.
TEST_F(MoveOutFlowTest, TheRoutersPickIsTheFlowsIdsAndItsChangeIsAnInputChange) {
  serveTags();
  server.on("POST", previewPath).json(200, previewJson({}));
  Router *router = model->router();
  router->setMigrationPick(QStringList{QStringLiteral("m1")});
  flow = new MoveOutFlow(model->session().get(), std::nullopt, MoveOutFlow::routerPick(router),
                         [](const QString &) {});
  // The flow reads the ids through a function, so it has to be told when they change. This
  // connection is what lets the later `setMigrationPick` drop the preview.
  QObject::connect(router, &Router::changed, flow, &MoveOutFlow::idsChanged);
  host(flow, QSize(900, 760));
  settle();
  EXPECT_TRUE(textsIn(flow).contains(QStringLiteral("1 selected inbox")));
  pasteAndCheck();
  ASSERT_TRUE(flow->preview());
  EXPECT_EQ(lastPreviewBody().value("ids").toArray(), (QJsonArray{"m1"}));

  router->setMigrationPick(QStringList{QStringLiteral("m1"), QStringLiteral("m2")});
  EXPECT_FALSE(flow->preview()) << "no preview of other inboxes than those that would move";
  // Nothing is pasted again: the target and code are still in place, so the changed ids alone lead
  // to a new check once the delay has passed.
  pass(MoveOutFlow::checkDelay);
  ASSERT_TRUE(waitUntil([&] { return flow->preview().has_value(); }));
  EXPECT_EQ(lastPreviewBody().value("ids").toArray(), (QJsonArray{"m1", "m2"}));

  flow->useTagButton()->click();
  EXPECT_FALSE(router->migrationPick());
  EXPECT_TRUE(flow->tagSelect()->isVisibleTo(flow));
}

TEST_F(MoveOutFlowTest, TagMenuListsTagsWithInboxesAndSaysWhenThereAreNone) {
  serveTags();
  MoveOutFlow &shown = open();
  // The tag "empty" is served with 0 accounts and is left out of the menu. The others keep the
  // order in which the service sent them.
  EXPECT_EQ(menuLabels(shown.tagSelect()), (QStringList{"warm=3 inboxes", "cold=1 inbox"}));
  EXPECT_EQ(shown.tagSelect()->value(), "Pick a tag");
  shown.pickTag(QStringLiteral("cold"));
  EXPECT_EQ(shown.tagSelect()->value(), "cold");

  // With only an empty tag served, the menu has no items and the select says so instead of asking
  // for a pick.
  serveTags({tagRowJson("empty", 0)});
  MoveOutFlow &none = open();
  EXPECT_TRUE(menuLabels(none.tagSelect()).isEmpty());
  EXPECT_EQ(none.tagSelect()->value(), "No tagged inboxes yet");

  server.on("GET", tagsPath).json(500, problemJson(500, "Down"));
  MoveOutFlow &failed = open();
  EXPECT_EQ(failed.tagSelect()->value(), "Loading tags…");
}

// Each case scripts one failing answer and states whether a retry button is expected. The 422 case
// has no `status` in its JSON body and is expected to offer a retry, unlike the 404, whose body
// does carry one.
TEST_F(MoveOutFlowTest, RefusedChecksOfferNoRetryOtherFailuresDo) {
  serveTags();
  const struct {
    const char *name;
    std::function<void()> script;
    bool retry;
  } cases[] = {
      {"404",
       [&] { server.on("POST", previewPath).json(404, problemJson(404, "No such workspace")); },
       false},
      {"422 without a status in its body",
       [&] {
         server.on("POST", previewPath).json(422, QJsonObject{{"title", "Code used"}});
       },
       true},
      {"503", [&] { server.on("POST", previewPath).json(503, problemJson(503, "Busy")); }, true},
      {"500 without a body", [&] { server.on("POST", previewPath).reply(500); }, true},
  };
  for (const auto &c : cases) {
    c.script();
    MoveOutFlow &shown = open();
    shown.pickTag(QStringLiteral("warm"));
    pasteAndCheck();
    ASSERT_TRUE(shown.error()) << c.name;
    EXPECT_FALSE(shown.preview()) << c.name;
    EXPECT_EQ(shown.retryButton()->isVisibleTo(&shown), c.retry) << c.name;
  }

  // Try again checks at once, without the wait.
  server.on("POST", previewPath).json(200, previewJson({}));
  // Counted from here because the cases above have already posted checks. `flow` is the one opened
  // for the last case, which still shows its error, and the clock isn't run on after the click, so
  // the check can't be coming from the delay.
  const qsizetype before = count("POST", previewPath);
  flow->retryButton()->click();
  EXPECT_FALSE(flow->error());
  EXPECT_TRUE(waitUntil([&] { return flow->preview().has_value(); }));
  EXPECT_EQ(count("POST", previewPath), before + 1);
}

// The server takes the request and never answers, so only the session's own one-second limit can
// end the check. The error must be the client's time-out message, and the same request may be
// tried again.
TEST_F(MoveOutFlowTest, ATimeOutOffersTryAgain) {
  serveTags();
  auto session = timingOutSession();
  server.on("POST", previewPath).stall();
  MoveOutFlow &shown = open(std::nullopt, session.get());
  shown.pickTag(QStringLiteral("warm"));
  pasteAndCheck();
  EXPECT_EQ(shown.error(), APIError::timedOut().userMessage());
  EXPECT_TRUE(shown.retryButton()->isVisibleTo(&shown));
}

TEST_F(MoveOutFlowTest, AnAnswerForAnEarlierRequestIsDropped) {
  serveTags();
  server.on("POST", previewPath).json(200, previewJson({})).hold();
  MoveOutFlow &shown = open();
  shown.pickTag(QStringLiteral("warm"));
  shown.setTarget(copiedText);
  pass(MoveOutFlow::checkDelay);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // Changes the request while the answer for "warm" is held. Once that is released it must not
  // show as a preview for "cold"; the status stays on checking because the delay for "cold" is
  // still running.
  shown.pickTag(QStringLiteral("cold"));
  // The check of the old request was cancelled with its wait's key; "Try again" would not be:
  // the answer is compared with the request the inputs describe when it comes.
  server.releaseAll();
  settle();
  EXPECT_FALSE(shown.preview());
  EXPECT_EQ(shown.statusText(), "Checking the ID and code…");

  // "Try again" is tied to no input: its answer is held against the request when it comes.
  server.on("POST", previewPath).json(503, problemJson(503, "Busy")).once();
  // The delay started by picking "cold" runs out only now, and its check meets the single 503.
  // That failure is needed to bring up the retry button used next.
  pass(MoveOutFlow::checkDelay);
  ASSERT_TRUE(waitUntil([&] { return shown.error().has_value(); }));
  settle();
  server.on("POST", previewPath).json(200, previewJson({})).hold();
  shown.retryButton()->click();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // The held retry asked about "cold", so switching to "warm" makes its answer outdated although
  // it succeeds.
  shown.pickTag(QStringLiteral("warm"));
  server.releaseAll();
  settle();
  EXPECT_FALSE(shown.preview()) << "the answer for the tag \"cold\" is dropped";
}

TEST_F(MoveOutFlowTest, PreviewPanelShowsWhatMovesWhatCannotAndTheRoomThere) {
  serveTags();
  // One preview answer and what the panel must make of it. `texts` have to be among the shown
  // ones, not be all of them; an empty `button` means that there must be no move button at all.
  struct Case {
    const char *name;
    PreviewShape shape;
    QStringList texts;
    std::optional<QString> button;
    bool banner;
  };
  const Case cases[] = {
      {"no live inboxes",
       {.total = 0, .movable = 0, .blockers = {}, .room = std::nullopt, .sample = {}},
       {"No live inboxes have this tag."},
       std::nullopt,
       false},
      {"nothing can move",
       {.total = 2,
        .movable = 0,
        .blockers = {{"ada@north.test", "Still warming up"}, {"bo@north.test", "Paused"}},
        .room = std::nullopt,
        .sample = {}},
       {"Nothing can move yet.", "2 inboxes can’t move yet", "Still warming up", "Paused"},
       std::nullopt,
       false},
      {"short of room",
       {.total = 5,
        .movable = 5,
        .blockers = {},
        .room = 1,
        .sample = {"ada@north.test", "bo@north.test"}},
       {"and 3 more inboxes",
        "South has room for 1 more inbox. The rest wait until its owner makes room."},
       QStringLiteral("Move 5 inboxes"),
       true},
      {"room enough",
       {.total = 2, .movable = 2, .blockers = {}, .room = 2, .sample = {"ada@north.test"}},
       {"and 1 more inbox"},
       QStringLiteral("Move 2 inboxes"),
       false},
  };
  // The count of further inboxes is what the sample leaves out: 5 movable less 2 named gives "and
  // 3 more inboxes", 2 less 1 gives "and 1 more inbox". Room for 1 when 5 would move brings up the
  // banner, yet the button still offers all 5; room for 2 when 2 would move brings none.
  for (const Case &c : cases) {
    server.on("POST", previewPath).json(200, previewJson(c.shape));
    MoveOutFlow &shown = open();
    shown.pickTag(QStringLiteral("warm"));
    pasteAndCheck();
    ASSERT_NE(shown.panel(), nullptr) << c.name;
    const QStringList texts = textsIn(shown.panel());
    for (const QString &text : c.texts) {
      EXPECT_TRUE(texts.contains(text))
          << c.name << ": " << text.toStdString() << " in " << texts.join(" | ").toStdString();
    }
    EXPECT_EQ(shown.moveButton() != nullptr ? std::optional(shown.moveButton()->title())
                                            : std::nullopt,
              c.button)
        << c.name;
    EXPECT_EQ(shown.panel()->findChild<VtoBanner *>() != nullptr, c.banner) << c.name;
    QStringList stats;
    for (const MigrationStat *stat : shown.panel()->findChildren<MigrationStat *>()) {
      stats << stat->text();
    }
    // Only the case with room for exactly 1 may show this stat. Where the answer has no room the
    // comparison is false, so the stat must be absent there as well.
    EXPECT_EQ(stats.contains(QStringLiteral("1 free slot there")), c.shape.room == 1) << c.name;
    // One copyable text for each blocker, so the cases without blockers must have none.
    EXPECT_EQ(shown.panel()->findChildren<CopyText *>().size(), c.shape.blockers.size()) << c.name;
  }
}

// Follows one code through its life: asked for, left with Back, used again while alive, refused by
// the service, and then replaced. The count of confirm posts tells reuse from a new request, since
// the confirm step opens in both cases.
TEST_F(MoveOutFlowTest, MoveReusesALiveCodeAndAsksAgainForADeadOne) {
  serveTags();
  server.on("POST", previewPath).json(200, previewJson({}));
  server.on("POST", confirmPath).json(200, confirmJson());
  server.on("GET", confirmStatePath).json(200, QJsonObject{});
  MoveOutFlow &shown = open();
  shown.pickTag(QStringLiteral("warm"));
  pasteAndCheck();
  shown.moveButton()->click();
  EXPECT_TRUE(shown.asking());
  EXPECT_TRUE(shown.moveButton()->isLoading());
  ASSERT_TRUE(waitUntil([&] { return shown.confirmStep() != nullptr; }));
  EXPECT_FALSE(shown.asking());
  EXPECT_EQ(count("POST", confirmPath), 1);
  // The code is requested with exactly the body that was previewed, so what gets confirmed is what
  // the user saw.
  EXPECT_EQ(lastBody("POST", confirmPath), lastPreviewBody());
  ASSERT_TRUE(shown.sent());
  EXPECT_EQ(shown.sent()->sentTo, "olga@north.test");
  EXPECT_EQ(shown.sent()->expiresAt.toSecsSinceEpoch(),
            clock.now().addSecs(600).toSecsSinceEpoch());
  EXPECT_FALSE(shown.sent()->again);
  EXPECT_FALSE(shown.confirmStep()->note());

  shown.confirmStep()->backButton()->click();
  settle();
  EXPECT_FALSE(shown.confirming());
  shown.moveButton()->click();
  settle();
  EXPECT_TRUE(shown.confirming());
  EXPECT_NE(shown.confirmStep(), nullptr);
  EXPECT_EQ(count("POST", confirmPath), 1) << "the live code is used again";

  // The service says the code is spent: the next Move asks for a new one.
  server.on("POST", startPath)
      .json(422, problemJson(422, "Code expired", "confirm_expired", "Ask for a new one"));
  // Setting all six digits submits them with no button pressed. The refusal with `confirm_expired`
  // then marks the sent code as dead, which is what the next Move goes by.
  shown.confirmStep()->setDigits(QStringLiteral("123456"));
  ASSERT_TRUE(waitUntil([&] { return shown.sent()->dead; }));
  settle();
  shown.confirmStep()->backButton()->click();
  server.on("POST", confirmPath).json(200, confirmJson(QStringLiteral("c1"), 600, 45));
  shown.moveButton()->click();
  // The count rises when the request reaches the server, before the flow has its answer, so the
  // wait also needs `asking` to be over.
  ASSERT_TRUE(waitUntil([&] { return count("POST", confirmPath) == 2 && !shown.asking(); }));
  settle();
  ASSERT_NE(shown.confirmStep(), nullptr);
  // The new answer has the same id, "c1", as the first, so the id can't show that this is a second
  // code; `again` does, and the note in the confirm step goes with it.
  EXPECT_TRUE(shown.sent()->again);
  ASSERT_TRUE(shown.confirmStep()->note());
  EXPECT_EQ(shown.confirmStep()->note()->text, "New code sent. Only the newest one works.");
  EXPECT_FALSE(shown.confirmStep()->note()->danger);
}

// The held answer is for the request with the old code. Once released, it has to end the asking
// state without leaving a sent code or opening the confirm step, as the inputs now describe a
// different move.
TEST_F(MoveOutFlowTest, ChangingTheCodeWhileTheCodeEmailIsAskedForDropsItsAnswer) {
  serveTags();
  server.on("POST", previewPath).json(200, previewJson({}));
  server.on("POST", confirmPath).json(200, confirmJson()).hold();
  MoveOutFlow &shown = open();
  shown.pickTag(QStringLiteral("warm"));
  pasteAndCheck();
  shown.moveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  shown.setCode(QStringLiteral("K7QM2XPB"));
  server.releaseAll();
  EXPECT_TRUE(waitUntil([&] { return !shown.asking(); }));
  EXPECT_FALSE(shown.sent());
  EXPECT_FALSE(shown.confirming());
}

// The check itself succeeded, so its retry button stays hidden and the preview's Move button, no
// longer loading, is the way to try again.
TEST_F(MoveOutFlowTest, AFailedCodeEmailKeepsThePreviewAndOffersMoveAgain) {
  serveTags();
  server.on("POST", previewPath).json(200, previewJson({}));
  server.on("POST", confirmPath).json(503, problemJson(503, "Mail is down"));
  MoveOutFlow &shown = open();
  shown.pickTag(QStringLiteral("warm"));
  pasteAndCheck();
  shown.moveButton()->click();
  ASSERT_TRUE(waitUntil([&] { return !shown.asking(); }));
  settle();
  EXPECT_EQ(shown.error(), "Mail is down");
  EXPECT_FALSE(shown.retryButton()->isVisibleTo(&shown));
  ASSERT_NE(shown.moveButton(), nullptr);
  EXPECT_FALSE(shown.moveButton()->isLoading());
}

// Takes one flow through five states in each colour scheme, saving a picture and checking the
// layout at each. The order matters, as every state is reached from the one before by changing an
// input or clicking.
TEST_F(MoveOutFlowTest, Pictures) {
  serveTags();
  WorkspaceDetail north(QStringLiteral("north-id"), QStringLiteral("north"),
                        QStringLiteral("North"), std::nullopt, QStringLiteral("UTC"), std::nullopt,
                        Role::owner, std::nullopt, 3);
  north.publicId = QStringLiteral("ws_live_n0rth0000001");
  for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
    ThemeEnvironment::shared().setPreferredScheme(scheme);
    // Each step of the flow whole: nothing cut, its cards on their fill, a modal over the dimmed
    // window.
    MoveOutFlow &incomplete = open(std::nullopt, nullptr, north);
    incomplete.pickTag(QStringLiteral("warm"));
    savePicture("moveout", "incomplete", scheme);
    expectShownRight();

    // The answer is held so that this check can't finish before the code is changed below. The
    // checking picture is taken even earlier, while the delay is still running.
    server.on("POST", previewPath).json(200, previewJson({})).hold();
    incomplete.setTarget(copiedText);
    savePicture("moveout", "checking", scheme);
    expectShownRight();
    pass(MoveOutFlow::checkDelay);
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    server.on("POST", previewPath)
        .json(404, problemJson(404, "No such workspace", {},
                               "Ask "
                               "its owner for a new code"));
    // Changing the code before the release makes the held answer one for an earlier request. It is
    // dropped, and the new check gets the 404; otherwise the old success could show where the
    // failure is wanted.
    incomplete.setCode(QStringLiteral("K7QM2XPB"));
    server.releaseAll();
    pass(MoveOutFlow::checkDelay);
    ASSERT_TRUE(waitUntil([&] { return incomplete.error().has_value(); }));
    savePicture("moveout", "failed", scheme);
    expectShownRight();

    // Room for 4 of 6 movable inboxes, along with blockers and a sample shorter than the total,
    // gets the panel to show its parts together in one picture.
    server.on("POST", previewPath)
        .json(200, previewJson({.total = 9,
                                .movable = 6,
                                .blockers = {{"cy@north.test", "Still warming up"},
                                             {"di@north.test", "Sending a campaign"}},
                                .room = 4,
                                .sample = {"ada@north.test", "bo@north.test", "eve@north.test"}}));
    // Going back to the first code is a change of input like any other, so it replaces the failure
    // with a new check after the delay.
    incomplete.setCode(transferCode);
    pass(MoveOutFlow::checkDelay);
    ASSERT_TRUE(waitUntil([&] { return incomplete.preview().has_value(); }));
    savePicture("moveout", "previewed", scheme);
    expectShownRight();

    server.on("POST", confirmPath).json(200, confirmJson());
    server.on("GET", confirmStatePath).json(200, QJsonObject{});
    incomplete.moveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return incomplete.confirmStep() != nullptr; }));
    savePicture("moveout", "confirming", scheme);
    expectShownRight();
  }
}

} // namespace moveoutflowtest
} // namespace vto::test
