/*
 * Runs the drafts store through reviews with a scripted server and a clock moved by hand, with no
 * view involved. A review changes the local queue at once, while its request waits its turn on a
 * chain that sends one at a time. Tests therefore check the local state straight after approve(),
 * skip() or back(), and call drain() before judging what was sent. Held and refused answers show
 * what happens when the server lags behind or disagrees with the local state. Later tests follow
 * what the AI learned from a review, asking once a second by the test clock.
 */
#include "DraftsFixture.h"

namespace vto::test {
namespace draftsreviewtest {

using namespace std::chrono_literals;

class DraftsReviewTest : public DraftsFixture {
protected:
  // Builds one answer about training. A kind brings a fixed lesson with it, and refreshed is put
  // in only when given, because a count of 0 means something other than no count.
  QJsonObject trainingResult(bool done, std::optional<QString> kind = {},
                             std::optional<qint64> refreshed = {}) const {
    QJsonObject result{{"done", done}};
    if (kind) {
      result.insert("kind", *kind);
      result.insert("lesson", QJsonObject{{"id", "l1"}, {"text", "Be brief."}, {"times", 1}});
    }
    if (refreshed) {
      result.insert("refreshed", *refreshed);
    }
    return result;
  }

  // Lets the listener ask once a second until it has ended or `seconds` have passed.
  void followTraining(int seconds) {
    // Drains before each look, and once more after the last step of the clock, so that an answer
    // due at that second is still taken in.
    for (int i = 0; i < seconds; ++i) {
      drain();
      if (drafts().trainingEnded()) {
        return;
      }
      clock.advance(1s);
    }
    drain();
  }
};

// The text is trimmed before it is compared and sent. If it then equals the original draft, no
// body goes out; a picked version sends its style as well as its text.
TEST_F(DraftsReviewTest, ApproveSendsOnlyWhatDiffersFromTheDraft) {
  struct Case {
    const char *name;
    std::function<void(DraftsStore &)> edit;
    std::optional<QByteArray> body; // none: nothing is approved at all
    // True only where no body is sent. The casual version is unedited but still not the original,
    // so it counts as false.
    bool asWritten;
  };
  // One draft each, in the queue's order.
  const Case cases[] = {
      {"unchanged original", [](DraftsStore &) {}, R"({"undo":true})", true},
      {"spaces added at the ends", [](DraftsStore &s) { s.setText(" \n" + s.text() + "  \n"); },
       R"({"undo":true})", true},
      {"edited", [](DraftsStore &s) { s.setText("  Hi Ann, thanks!\n"); },
       R"({"body":"Hi Ann, thanks!","undo":true})", false},
      {"an unedited version", [](DraftsStore &s) { s.setStyle("casual"); },
       R"({"body":"Hey %1","style":"casual","undo":true})", false},
      {"cleared", [](DraftsStore &s) { s.setText(" \n "); }, std::nullopt, false},
  };
  loadQueue({"d1", "d2", "d3", "d4", "d5"});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Copied before approving, which moves the queue on to the next draft.
    const QString id = *currentId();
    const qsizetype entries = drafts().done().size();
    c.edit(drafts());
    drafts().approve();
    drain();
    const auto approvals = requestsTo("POST", draftPath(id.toUtf8(), "/approve"));
    // White space alone trims to nothing, so there is no request and no undo entry, and d5 stays
    // current.
    if (!c.body) {
      EXPECT_TRUE(approvals.isEmpty());
      EXPECT_EQ(drafts().done().size(), entries);
      EXPECT_EQ(currentId(), id);
      continue;
    }
    ASSERT_EQ(approvals.size(), 1);
    // Puts the draft's id in for %1, so the fourth case expects "Hey d4"; the other bodies hold no
    // %1 and stay as they are.
    EXPECT_EQ(approvals[0].body, QByteArray(*c.body).replace("%1", id.toUtf8()));
    ASSERT_TRUE(drafts().teach());
    EXPECT_EQ(drafts().teach()->id, id);
    EXPECT_EQ(drafts().teach()->asWritten, c.asWritten);
  }
}

// With d1's answer held, these checks show that the local state waits for no server: both reviewed
// drafts are gone from the queue and both have undo entries, oldest first.
TEST_F(DraftsReviewTest, ApproveMovesOnAtOnceAndKeepsAnUndoEntry) {
  loadQueue({"d1", "d2", "d3"});
  server.on("POST", draftPath("d1", "/reject")).json(200, draftJson("d1")).hold();
  drafts().skip(); // d1 skipped, the reason asked for
  ASSERT_TRUE(drafts().askWhy());
  drafts().approve(); // d2 approved before d1's request has answered
  EXPECT_EQ(currentId(), "d3");
  EXPECT_TRUE(drafts().forward());
  EXPECT_EQ(drafts().gone(), (QSet<QString>{"d1", "d2"}));
  ASSERT_EQ(drafts().done().size(), 2);
  EXPECT_FALSE(drafts().done()[0].approved);
  EXPECT_TRUE(drafts().done()[1].approved);
  EXPECT_EQ(drafts().done()[1].at, clock.now());
  EXPECT_FALSE(drafts().askWhy()) << "an approval closes the reason prompt";
  // The test clock has not moved since the approval, so the full minute is left.
  EXPECT_EQ(drafts().secondsLeft(), 60);
  drafts().approve(); // the last one: none is left
  EXPECT_EQ(drafts().current(), nullptr);
  EXPECT_EQ(drafts().picked(), std::nullopt);
  server.releaseAll();
}

// The first approval is held and then refused, with the second waiting behind it. The refusal must
// undo its own draft's local change and nothing else, and the chain must carry on.
TEST_F(DraftsReviewTest, TheChainSendsInOrderAndAFailureBringsOnlyItsDraftBack) {
  loadQueue({"d1", "d2", "d3"});
  server.on("POST", draftPath("d1", "/approve")).reply(500).hold();
  drafts().approve();
  drafts().approve();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // Gives a second request the chance to go out too early; without this the count of 0 would prove
  // little.
  drain();
  EXPECT_EQ(count("POST", draftPath("d2", "/approve")), 0) << "a slow first step holds the next";
  EXPECT_EQ(currentId(), "d3");
  server.release();
  ASSERT_TRUE(waitForCount("POST", draftPath("d2", "/approve"), 1));
  drain();
  EXPECT_EQ(currentId(), "d1") << "the refused draft is current again";
  // d2 stays hidden because its approval went through.
  EXPECT_EQ(visibleIds(), (QStringList{"d1", "d3"}));
  ASSERT_EQ(drafts().done().size(), 1);
  EXPECT_EQ(drafts().done()[0].id(), "d2");
  EXPECT_EQ(toastMessages(), QStringList{APIError::server(500).userMessage()});
  EXPECT_EQ(reviewRequests().size(), 2);
  EXPECT_TRUE(reviewRequests()[0].startsWith("d1/approve"));
  EXPECT_TRUE(reviewRequests()[1].startsWith("d2/approve"));
}

TEST_F(DraftsReviewTest, AReasonGoesAfterItsSkipAndStartsTeaching) {
  loadQueue({"d1", "d2"});
  // Only the first reject is held. The one carrying the reason goes to the same path, so once()
  // keeps this route from catching it as well.
  server.on("POST", draftPath("d1", "/reject")).json(200, draftJson("d1")).hold().once();
  drafts().skip();
  // Copied out because the prompt is cleared next, while the queued step needs the draft later,
  // when its turn comes.
  const ReviewDraft skipped = *drafts().askWhy();
  // As the reason prompt does.
  drafts().setAskWhy(std::nullopt);
  drafts().enqueue(
      [&, skipped] { return drafts().reject(skipped, "Wrong tone", &workspaceSession()); });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  drain();
  // The one request so far is the skip itself; the reason is still behind it on the chain.
  EXPECT_EQ(count("POST", draftPath("d1", "/reject")), 1);
  server.release();
  ASSERT_TRUE(waitForCount("POST", draftPath("d1", "/reject"), 2));
  drain();
  EXPECT_EQ(reviewRequests(),
            (QList<QByteArray>{"d1/reject {}", R"(d1/reject {"reason":"Wrong tone"})"}));
  ASSERT_TRUE(drafts().teach());
  EXPECT_FALSE(drafts().teach()->asWritten);
  EXPECT_EQ(notifier.polls, QList<bool>{true}) << "only the skip itself pokes the notifier";
}

// The reason is queued behind a skip that the server refuses. When its turn comes the draft is no
// longer skipped, so nothing is sent, no teaching starts and d1 is current again.
TEST_F(DraftsReviewTest, AReasonForARefusedSkipIsNotSent) {
  loadQueue({"d1", "d2"});
  server.on("POST", draftPath("d1", "/reject")).reply(500).hold().once();
  drafts().skip();
  const ReviewDraft skipped = *drafts().askWhy();
  drafts().setAskWhy(std::nullopt);
  drafts().enqueue(
      [&, skipped] { return drafts().reject(skipped, "Wrong tone", &workspaceSession()); });
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  server.release();
  drain();
  EXPECT_EQ(count("POST", draftPath("d1", "/reject")), 1);
  EXPECT_EQ(currentId(), "d1");
  EXPECT_FALSE(drafts().teach());
}

// Going back while the review is still unanswered queues an undo behind it. Once the review is
// refused the server has nothing to undo, so that step sends nothing and the draft just stays in
// the queue.
TEST_F(DraftsReviewTest, BackBeforeARefusedReviewSendsNoUndoAndLeavesTheDraftShown) {
  struct Case {
    const char *name;
    QString id;
    bool skip;
    QByteArray undoPath;
  };
  loadQueue({"d1", "d2", "d3"});
  for (const Case &c :
       {Case{"approval", "d1", false, "/undo-approve"}, Case{"skip", "d2", true, "/restore"}}) {
    SCOPED_TRACE(c.name);
    clearToasts();
    // The second case starts on d1 and steps to d2. The id has to be in the queue, or this would
    // not end.
    while (currentId() != c.id) {
      drafts().advance();
    }
    const QByteArray id = c.id.toUtf8();
    server.on("POST", draftPath(id, c.skip ? "/reject" : "/approve")).reply(500).hold();
    c.skip ? drafts().skip() : drafts().approve();
    drafts().back();
    EXPECT_EQ(currentId(), c.id);
    EXPECT_FALSE(drafts().forward());
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    server.release();
    drain();
    EXPECT_EQ(count("POST", draftPath(id, c.undoPath)), 0);
    EXPECT_EQ(visibleIds(), (QStringList{"d1", "d2", "d3"}));
    EXPECT_EQ(currentId(), c.id);
    EXPECT_EQ(toastMessages(), QStringList{APIError::server(500).userMessage()});
  }
}

// Undo runs from the newest review to the oldest: first d2's approval, then d1's skip, each with
// its own request.
TEST_F(DraftsReviewTest, BackUndoesTheNewestReviewAndARefusedUndoHidesItAgain) {
  loadQueue({"d1", "d2", "d3"});
  drafts().skip();
  drafts().approve();
  drain();
  drafts().back();
  EXPECT_EQ(currentId(), "d2");
  EXPECT_FALSE(drafts().teach());
  ASSERT_TRUE(waitForCount("POST", draftPath("d2", "/undo-approve"), 1));
  // Registered only now, so that just the second undo is refused.
  server.on("POST", draftPath("d1", "/restore")).reply(500);
  drafts().back();
  // Shown before the server has answered; the refusal then takes it away again.
  EXPECT_EQ(currentId(), "d1");
  ASSERT_TRUE(waitForCount("POST", draftPath("d1", "/restore"), 1));
  drain();
  EXPECT_EQ(visibleIds(), (QStringList{"d2", "d3"})) << "hidden again";
  EXPECT_EQ(drafts().picked(), std::nullopt);
  EXPECT_TRUE(drafts().done().isEmpty()) << "the entry is not restored";
  EXPECT_EQ(toastMessages(), QStringList{APIError::server(500).userMessage()});
}

// The reloaded page lists d3 and d1 but not the skipped d2. Going back has no place for d2 in that
// page, so the queue is put in id order, d1, d2, d3, and does not keep the page's own.
TEST_F(DraftsReviewTest, BackPutsADraftAReloadDroppedBackInIdOrder) {
  loadQueue({"d1", "d2", "d3"});
  drafts().advance(); // on d2
  drafts().skip();
  drain();
  server.on("GET", draftsPath).json(200, queueJson({"d3", "d1"}));
  finish(drafts().load());
  drafts().back();
  EXPECT_EQ(visibleIds(), (QStringList{"d1", "d2", "d3"}));
  EXPECT_EQ(currentId(), "d2");

  // A page that still lists it keeps its order.
  drafts().skip();
  drain();
  server.on("GET", draftsPath).json(200, queueJson({"d3", "d2", "d1"}));
  finish(drafts().load());
  drafts().back();
  EXPECT_EQ(visibleIds(), (QStringList{"d3", "d2", "d1"}));
}

TEST_F(DraftsReviewTest, AnApprovalStaysUndoableForSixtySecondsAndASkipForGood) {
  loadQueue({"d1", "d2", "d3"});
  drafts().skip();    // d1
  drafts().approve(); // d2
  drain();
  // Leaves 0.1 s of the minute, which secondsLeft() rounds up to 1.
  clock.advance(59900ms);
  ASSERT_EQ(drafts().done().size(), 2) << "at 59.9 s";
  EXPECT_EQ(drafts().secondsLeft(), 1);
  clock.advance(100ms);
  ASSERT_EQ(drafts().done().size(), 1) << "gone at the tick at 60 s";
  // A skip does not age, so after five more minutes it is still there for back(). The approval's
  // entry is gone, so no undo is sent for d2.
  clock.advance(std::chrono::minutes(5));
  drafts().back();
  ASSERT_TRUE(waitForCount("POST", draftPath("d1", "/restore"), 1));
  EXPECT_EQ(count("POST", draftPath("d2", "/undo-approve")), 0);
  EXPECT_EQ(currentId(), "d1");
}

TEST_F(DraftsReviewTest, TheNotifierIsAskedAfterEveryReviewRequest) {
  loadQueue({"d1", "d2", "d3"});
  server.on("POST", draftPath("d3", "/approve")).reply(500);
  drafts().approve();
  drafts().skip();
  drafts().approve(); // refused
  drain();
  drafts().back();
  drain();
  // Four requests were made: an approval, a skip, a refused approval and the undo from back(). The
  // refused one counts like the others.
  EXPECT_EQ(notifier.polls, (QList<bool>{true, true, true, true}));
  EXPECT_GE(count("GET", trainingPath), 1 + 4) << "a silent training reload after each";
}

TEST_F(DraftsReviewTest, ANewRuleIsFollowedUntilItsCountThenTheQueueAndTrainingReload) {
  struct Case {
    const char *name;
    QList<QJsonObject> answers; // the last repeats
    // How often the training answer is asked for. Without a count it is 21: once at the start and
    // once for each of the 20 seconds.
    int asked;
    // The queue is loaded again only for a count above zero: 3 does it, while 0, a rule seen again
    // and no count at all do not.
    int queueReloads;
  };
  const Case cases[] = {
      {"a count comes",
       {trainingResult(false), trainingResult(true, "new"), trainingResult(true, "new", 3)},
       3,
       1},
      {"refreshed 0", {trainingResult(true, "new", 0)}, 1, 0},
      {"a rule seen again", {trainingResult(true, "same")}, 1, 0},
      {"no count within 20 s", {trainingResult(true, "new")}, 21, 0},
  };
  loadQueue({"d1", "d2", "d3", "d4"});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray id = currentId()->toUtf8();
    for (qsizetype i = 0; i < c.answers.size(); ++i) {
      auto &route = server.on("GET", draftPath(id, "/training")).json(200, c.answers[i]);
      // Each answer but the last is served once, so the listener works through them in order and
      // then keeps getting the last.
      if (i + 1 < c.answers.size()) {
        route.once();
      }
    }
    // Counts run on from case to case, so each case measures from its own start.
    const qsizetype queues = count("GET", draftsPath);
    const qsizetype trainings = count("GET", trainingPath);
    drafts().approve();
    // Longer than the 20 s for which a missing count is waited for, so each case has ended by now.
    followTraining(25);
    EXPECT_TRUE(drafts().trainingEnded());
    EXPECT_EQ(count("GET", draftPath(id, "/training")), c.asked);
    EXPECT_EQ(count("GET", draftsPath), queues + c.queueReloads);
    EXPECT_EQ(count("GET", trainingPath), trainings + 2) << "after the review, then at the end";
    ASSERT_TRUE(drafts().taught());
    EXPECT_EQ(drafts().taught()->toJson(), c.answers.constLast());
  }
}

TEST_F(DraftsReviewTest, ANewReviewWhileFollowingStopsTheOldListener) {
  loadQueue({"d1", "d2", "d3"});
  // Never done, so only a newer review or the time limit can end this listener.
  server.on("GET", draftPath("d1", "/training")).json(200, trainingResult(false));
  server.on("POST", draftPath("d2", "/approve"))
      .json(200, QJsonObject{{"draft", draftJson("d2")}, {"jobId", "j2"}})
      .hold();
  drafts().approve();
  drain();
  ASSERT_TRUE(drafts().teach());
  drafts().approve(); // d2, its request held
  // Cleared as soon as the next review starts, and set again only when that review's request has
  // been answered.
  EXPECT_FALSE(drafts().teach());
  // The time passes with d2's request still held. No listener for d2 can have begun, so nothing
  // may report an end, and d1's must not go on asking.
  followTraining(25);
  EXPECT_FALSE(drafts().trainingEnded());
  EXPECT_LE(count("GET", draftPath("d1", "/training")), 2) << "the old listener stopped";
  server.release();
  drain();
  ASSERT_TRUE(drafts().teach());
  EXPECT_EQ(drafts().teach()->id, "d2");
  followTraining(3);
  EXPECT_TRUE(drafts().trainingEnded());
}

TEST_F(DraftsReviewTest, SwitchingARuleOffSendsOffAndARefusalTurnsUndoneBack) {
  loadQueue({"d1"});
  const QByteArray lessonPath = northPath + "/setter/lessons/l1";
  // The first change is accepted and the second refused, which covers both outcomes on one path.
  server.on("PATCH", lessonPath)
      .json(200, QJsonObject{{"id", "l1"},
                             {"text", "Be brief."},
                             {"source", "review"},
                             {"status", "off"},
                             {"times", 1},
                             {"createdAt", "x"}})
      .once();
  server.on("PATCH", lessonPath).reply(500);
  drafts().undoLesson("l1");
  // Set before the server has answered. A success leaves it so, and a refusal turns it back to
  // false.
  EXPECT_TRUE(drafts().undone());
  ASSERT_TRUE(waitForCount("PATCH", lessonPath, 1));
  EXPECT_EQ(server.lastRequest().body, R"({"status":"off"})");
  EXPECT_TRUE(drafts().undone());
  drafts().undoLesson("l1");
  ASSERT_TRUE(waitForCount("PATCH", lessonPath, 2));
  drain();
  EXPECT_FALSE(drafts().undone());
  EXPECT_EQ(toastMessages(), QStringList{APIError::server(500).userMessage()});
}

// Three steps are chained, an approval, a skip and the undo of that skip, but only the first has
// been sent when the session ends. Its answer must not set the others going.
TEST_F(DraftsReviewTest, AnEndedSessionSendsNothingMoreOfItsChain) {
  loadQueue({"d1", "d2", "d3"});
  server.on("POST", draftPath("d1", "/approve")).reply(500).hold();
  drafts().approve();
  drafts().skip();
  drafts().back();
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  // This pointer keeps the session alive after the model is destroyed below.
  const std::shared_ptr<WorkspaceSession> held = model->session();
  held->end();
  server.release();
  drain();
  EXPECT_EQ(reviewRequests().size(), 1);
  // Takes the clock past the 60 s of an undo entry, then destroys the model; the last drain() runs
  // whatever is still pending after that.
  clock.advance(2min);
  model.reset();
  drain();
}

} // namespace draftsreviewtest
} // namespace vto::test
