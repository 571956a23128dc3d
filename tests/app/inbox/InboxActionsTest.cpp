/*
 * Runs the inbox actions against a scripted server and checks what they leave behind: the request
 * body, the list row or open conversation, the toasts and the notifier's passes. A test signs in,
 * registers answers, puts a page in the list or opens a thread, then calls the store. The returned
 * task is finished at once, or kept while held answers are released or the test clock is moved.
 * Work that outlives the task, such as following a send job, is awaited through request counts,
 * toasts or passes. State builds up through a test, so later steps clear it or compare with an
 * earlier count.
 */
#include "InboxFixture.h"

#include "models/inbox/ThreadPatch.h"
#include "shell/palette/PaletteItems.h"

namespace vto::test {
namespace inboxactionstest {

using namespace std::chrono_literals;
using Tone = Toasts::Toast::Tone;

// Makes the model objects handed to the store from the same JSON the server answers with. The
// result of fromJson is dereferenced unchecked, so `extra` has to keep the JSON parseable.
class InboxActionsTest : public InboxFixture {
protected:
  InboxThread thread(const QString &id, const QJsonObject &extra = {}) const {
    return *InboxThread::fromJson(threadJson(id, extra));
  }
  Draft draft(const QString &id) const { return *Draft::fromJson(draftJson(id)); }
  // Runs the palette's command as a pick does.
  bool runCommand(const QString &id) {
    // False tells the caller that the palette has no such id. True only means the action was
    // started; its work may still be running, so the caller has to wait for the effect.
    for (const CommandItem &item : paletteItems(model.get())) {
      if (item.id == id) {
        item.action();
        return true;
      }
    }
    return false;
  }
};

// Status patches reload the list, while label and unread patches only swap the row for the answer.
// A null toast keeps the update silent.
TEST_F(InboxActionsTest, EachPatchSendsItsJSONAndShowsItsToast) {
  signedIn();
  server.on("GET", threadsPath).json(200, pageJson({"t1"}));
  ThreadPatch unread;
  unread.unread = true;
  ThreadPatch archive;
  archive.status = QStringLiteral("archived");
  ThreadPatch reopen;
  reopen.status = QStringLiteral("open");
  ThreadPatch label;
  label.label = Patchable<QString>(QStringLiteral("interested"));
  ThreadPatch clear;
  // An explicit null differs from a label left unset: this patch sends {"label":null}, while the
  // status and unread patches send no label key at all.
  clear.label = Patchable<QString>::null();
  struct Case {
    const char *name;
    ThreadPatch patch;
    std::optional<QString> toast;
    QByteArray body;
    // True where the list is read again after the answer, which makes the expected GET count
    // `lists` + 1 instead of `lists`.
    bool refreshes;
  };
  const Case cases[] = {
      {"mark unread", unread, "Marked unread", R"({"unread":true})", false},
      {"archive", archive, "Archived", R"({"status":"archived"})", true},
      {"move back", reopen, "Moved back to the inbox", R"({"status":"open"})", true},
      {"label", label, "Labelled Interested", R"({"label":"interested"})", false},
      {"clear the label", clear, "Label cleared", R"({"label":null})", false},
      {"no toast", label, std::nullopt, R"({"label":"interested"})", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The row, toasts and passes start afresh so that each case is judged on its own. The answer's
    // subject is the case name, which can't be mistaken for the default "Re: t1".
    holdPage(pageJson({"t1"}));
    clearToasts();
    notifier.polls.clear();
    server.on("PATCH", threadPath("t1"))
        .json(200, threadJson("t1", {{"subject", QString::fromLatin1(c.name)}}));
    const qsizetype lists = count("GET", threadsPath);
    finish(inbox().updateThread("t1", c.patch, c.toast));
    // After a list reload the last request can be the GET, so the body is then looked up among the
    // PATCH requests.
    EXPECT_EQ(server.lastRequest().method == "PATCH"
                  ? server.lastRequest().body
                  : requestsTo("PATCH", threadPath("t1")).constLast().body,
              c.body);
    EXPECT_EQ(count("GET", threadsPath), lists + (c.refreshes ? 1 : 0));
    EXPECT_EQ(toastMessages(), c.toast ? QStringList{*c.toast} : QStringList{});
    if (c.toast) {
      EXPECT_EQ(toastTones(), QList<Tone>{Tone::standard});
    }
    // A reload brings back the page registered at the top, with the subject "Re: t1", so the case
    // name can be expected in the row only without one.
    if (!c.refreshes) {
      EXPECT_EQ(listed("t1")->subject, QString::fromLatin1(c.name))
          << "the answer replaces the row";
    }
    // An accepted update asks for one quiet pass, with or without a toast or a reload.
    EXPECT_EQ(notifier.polls, QList<bool>{true});
  }

  // A refused update changes nothing and says why.
  clearToasts();
  notifier.polls.clear();
  server.on("PATCH", threadPath("t1")).reply(500);
  // Counted again here because the two status cases in the loop have already added their reloads.
  const qsizetype lists = count("GET", threadsPath);
  finish(inbox().updateThread("t1", archive, QStringLiteral("Archived")));
  EXPECT_EQ(toastMessages(), QStringList{APIError::server(500).userMessage()});
  EXPECT_EQ(toastTones(), QList<Tone>{Tone::error});
  EXPECT_EQ(count("GET", threadsPath), lists);
  EXPECT_TRUE(notifier.polls.isEmpty());
}

// Answers are applied as they arrive, not in the order their updates were asked. The second answer
// sets `lost`, then the first one sets `won`, although `won` was asked earlier.
TEST_F(InboxActionsTest, OfTwoQuickUpdatesOfOneThreadTheAnswerThatArrivesLastStays) {
  signedIn();
  holdPage(pageJson({"t1"}));
  server.on("PATCH", threadPath("t1"))
      .json(200, threadJson("t1", {{"label", "won"}}))
      .hold()
      .once();
  server.on("PATCH", threadPath("t1"))
      .json(200, threadJson("t1", {{"label", "lost"}}))
      .hold()
      .once();
  ThreadPatch won;
  won.label = Patchable<QString>(QStringLiteral("won"));
  ThreadPatch lost;
  lost.label = Patchable<QString>(QStringLiteral("lost"));
  auto first = inbox().updateThread("t1", won, std::nullopt);
  // The first request has to be held before the second is sent, so that index 0 is the `won`
  // answer and index 1 the `lost` one.
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  auto second = inbox().updateThread("t1", lost, std::nullopt);
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 2; }));
  server.release(1);
  finish(std::move(second));
  EXPECT_EQ(listed("t1")->label, ThreadLabel::lost);
  server.release(0);
  finish(std::move(first));
  EXPECT_EQ(listed("t1")->label, ThreadLabel::won);
}

// toggleArchive picks its direction from the status of the thread it is handed: an open one is
// patched to "archived", an archived one to "open". Archiving t2 also closes t1, the conversation
// that was open.
TEST_F(InboxActionsTest, ArchivingClosesTheOpenThreadFirstAndReloadsTheList) {
  signedIn();
  holdPage(pageJson({"t1", "t2"}));
  server.on("GET", threadPath("t1")).json(200, detailJson("t1"));
  server.on("PATCH", threadPath("t2")).json(200, threadJson("t2", {{"status", "archived"}}));
  server.on("PATCH", threadPath("t1")).json(200, threadJson("t1"));
  server.on("GET", threadsPath).json(200, pageJson({"t1"}));
  inbox().open("t1");
  finish(inbox().toggleArchive(thread("t2")));
  EXPECT_FALSE(inbox().openId());
  EXPECT_EQ(bodyOf(server.requests().constLast().method == "GET"
                       ? requestsTo("PATCH", threadPath("t2")).constLast()
                       : server.lastRequest()),
            (QJsonObject{{"status", "archived"}}));
  EXPECT_EQ(listIds(), QStringList{"t1"});
  EXPECT_EQ(toastMessages(), QStringList{"Archived"});

  // The argument decides, not the list: the row of t1 is open, yet the patch sends "open" because
  // the thread passed in is archived.
  finish(inbox().toggleArchive(thread("t1", {{"status", "archived"}})));
  EXPECT_EQ(bodyOf(requestsTo("PATCH", threadPath("t1")).constLast()),
            (QJsonObject{{"status", "open"}}));
  EXPECT_EQ(toastMessages().constLast(), "Moved back to the inbox");
}

// While one reply is on its way, another reply or an approval returns false and sends no request.
TEST_F(InboxActionsTest, AReplyGoesAsTypedAndASecondOneWaits) {
  signedIn();
  const QJsonObject accepted{{"draft", draftJson("out1", "queued")}, {"jobId", "j1"}};
  server.on("POST", threadPath("t1", "/reply")).json(202, accepted).hold().once();
  // Answers the replies after the first one, whose held answer is used up by then.
  server.on("POST", threadPath("t1", "/reply")).json(202, accepted);
  server.on("GET", jobPath("j1")).json(200, jobJson("done"));
  server.on("GET", threadPath("t1")).json(200, detailJson("t1"));
  server.on("POST", draftPath("d1", "/approve")).json(202, accepted);

  auto sending = inbox().sendReply(thread("t1"), "  Thanks!\n", {}, {});
  ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
  EXPECT_TRUE(inbox().sending());
  // Both calls have to end while the first answer is still held, otherwise finish would block
  // here.
  EXPECT_FALSE(finish(inbox().sendReply(thread("t1"), "again", {}, {})));
  EXPECT_FALSE(finish(inbox().approveDraft(draft("d1"), std::nullopt)));
  server.releaseAll();
  EXPECT_TRUE(finish(std::move(sending)));
  EXPECT_FALSE(inbox().sending());
  const auto replies = requestsTo("POST", threadPath("t1", "/reply"));
  ASSERT_EQ(replies.size(), 1);
  // The spaces and the line break are kept, and empty copy lists leave no cc or bcc key in the
  // body.
  EXPECT_EQ(bodyOf(replies[0]), (QJsonObject{{"body", "  Thanks!\n"}}));
  EXPECT_EQ(count("POST", draftPath("d1", "/approve")), 0);
  EXPECT_EQ(toastMessages().constFirst(), QStringLiteral("Sending from sales@north.io\u2026"));
  EXPECT_EQ(toastTones().constFirst(), Tone::success);

  // Copies go when there are some.
  EXPECT_TRUE(finish(inbox().sendReply(thread("t1"), "Hi", {"a@x.io"}, {"b@x.io"})));
  EXPECT_EQ(
      bodyOf(requestsTo("POST", threadPath("t1", "/reply")).constLast()),
      (QJsonObject{{"body", "Hi"}, {"cc", QJsonArray{"a@x.io"}}, {"bcc", QJsonArray{"b@x.io"}}}));

  // A refusal has to lower the sending flag as well, or the next reply would be turned away like
  // the second one above.
  server.on("POST", threadPath("t1", "/reply")).reply(500);
  EXPECT_FALSE(finish(inbox().sendReply(thread("t1"), "Hi", {}, {})));
  EXPECT_EQ(toastMessages().constLast(),
            QStringLiteral("Couldn\u2019t send. ") + APIError::server(500).userMessage());
  EXPECT_FALSE(inbox().sending());
}

// One way a send job can end. The toast is the error expected after the sending toast; null means
// that nothing more is shown.
struct WatchCase {
  const char *name;
  QJsonObject job;
  std::optional<QString> toast;
};

// sendReply returns true once the reply is accepted, and the job is followed in the background.
// The conversation is read once more however the job ends. A failed or dead job also adds an error
// toast, with lastError after a colon if there is one and a plain full stop if not.
TEST_F(InboxActionsTest, AFollowedReplySaysWhenItDidNotSendAndReloadsTheConversation) {
  const WatchCase cases[] = {
      {"done", jobJson("done"), std::nullopt},
      {"failed with an error", jobJson("failed", QString("Mailbox disconnected")),
       QStringLiteral("The reply to Grace Hopper didn\u2019t send: Mailbox disconnected")},
      {"dead without one", jobJson("dead"),
       QStringLiteral("The reply to Grace Hopper didn\u2019t send.")},
  };
  signedIn();
  holdPage(pageJson({"t1"}));
  inbox().open("t1");
  server.on("GET", threadPath("t1")).json(200, detailJson("t1"));
  // The first load must be counted before the cases start, or it could pass for the reload that a
  // case waits for.
  ASSERT_TRUE(waitUntil([&] { return count("GET", threadPath("t1")) == 1; }));
  server.on("POST", threadPath("t1", "/reply"))
      .json(202, QJsonObject{{"draft", draftJson("out1", "queued")}, {"jobId", "j1"}});
  const InboxThread grace = thread("t1", {{"contactName", "Grace Hopper"}});
  for (const WatchCase &c : cases) {
    SCOPED_TRACE(c.name);
    clearToasts();
    server.on("GET", jobPath("j1")).json(200, c.job);
    const qsizetype loads = count("GET", threadPath("t1"));
    EXPECT_TRUE(finish(inbox().sendReply(grace, "Hi", {}, {})));
    // The count rises when the reload's request reaches the server, so settle still has to run
    // what is queued before the toasts are compared.
    ASSERT_TRUE(waitUntil([&] { return count("GET", threadPath("t1")) == loads + 1; }));
    settle();
    QStringList expected{QStringLiteral("Sending from sales@north.io\u2026")};
    if (c.toast) {
      expected << *c.toast;
      EXPECT_EQ(toastTones().constLast(), Tone::error);
    }
    EXPECT_EQ(toastMessages(), expected);
  }
}

// Following a job stops after 60 reads. A job still running by then is not treated as failed, but
// the conversation is read again, which makes two loads with the first.
TEST_F(InboxActionsTest, AJobThatNeverEndsShowsNothingAndStillReloads) {
  signedIn();
  holdPage(pageJson({"t1"}));
  server.on("GET", threadPath("t1")).json(200, detailJson("t1"));
  inbox().open("t1");
  ASSERT_TRUE(waitUntil([&] { return count("GET", threadPath("t1")) == 1; }));
  server.on("POST", threadPath("t1", "/reply"))
      .json(202, QJsonObject{{"draft", draftJson("out1", "queued")}, {"jobId", "j1"}});
  server.on("GET", jobPath("j1")).json(200, jobJson("running"));
  EXPECT_TRUE(finish(inbox().sendReply(thread("t1"), "Hi", {}, {})));
  // runJobPolls also returns when its steps run out, so the condition is asserted again right
  // after it.
  runJobPolls("j1", [&] { return count("GET", threadPath("t1")) == 2; });
  ASSERT_EQ(count("GET", threadPath("t1")), 2);
  settle();
  EXPECT_EQ(count("GET", jobPath("j1")), 60);
  EXPECT_FALSE(toastTones().contains(Tone::error)) << "a wait that gave up says nothing";
}

// The new draft is awaited by time, not through its job. At 3999 ms the conversation has been
// loaded once; one more millisecond brings the second load.
TEST_F(InboxActionsTest, ANewDraftIsReadFourSecondsAfterTheAsk) {
  signedIn();
  holdPage(pageJson({"t1"}));
  server.on("GET", threadPath("t1")).json(200, detailJson("t1"));
  inbox().open("t1");
  ASSERT_TRUE(waitUntil([&] { return count("GET", threadPath("t1")) == 1; }));
  server.on("POST", threadPath("t1", "/draft")).json(202, QJsonObject{{"jobId", "j9"}});
  // The task is kept, since finishing it here would block on a clock that only the test moves.
  auto asking = inbox().askNewDraft(thread("t1"));
  ASSERT_TRUE(waitUntil([&] { return !toastMessages().isEmpty(); }));
  // The four-second wait has to be armed before the clock moves, or the advance would not count
  // towards it.
  settle();
  EXPECT_EQ(requestsTo("POST", threadPath("t1", "/draft")).constFirst().body, "{}");
  EXPECT_EQ(toastMessages(),
            QStringList{QStringLiteral("Asking the setter for a new draft\u2026")});
  EXPECT_EQ(toastTones(), QList<Tone>{Tone::standard});
  clock.advance(3999ms);
  settle();
  EXPECT_EQ(count("GET", threadPath("t1")), 1);
  clock.advance(1ms);
  finish(std::move(asking));
  EXPECT_EQ(count("GET", threadPath("t1")), 2);
  EXPECT_EQ(count("GET", jobPath("j9")), 0) << "its job is not followed";

  server.on("POST", threadPath("t1", "/draft")).reply(500);
  finish(inbox().askNewDraft(thread("t1")));
  EXPECT_EQ(toastMessages().constLast(), APIError::server(500).userMessage());
  EXPECT_EQ(count("GET", threadPath("t1")), 2) << "no wait, no reload";
}

// The draft in the answer takes the place of the one with its id in the open conversation. An
// approval is then followed like a reply, with toast texts of its own.
TEST_F(InboxActionsTest, ApprovingAndRejectingReplaceTheDraftInTheConversation) {
  signedIn();
  holdPage(pageJson({"t1"}));
  server.on("GET", threadPath("t1"))
      .json(200, detailJson("t1", {}, QJsonArray{draftJson("d1"), draftJson("d2")}));
  inbox().open("t1");
  ASSERT_TRUE(waitUntil([&] { return inbox().detail().value()->drafts.size() == 2; }));

  server.on("POST", draftPath("d1", "/approve"))
      .json(202, QJsonObject{{"draft", draftJson("d1", "approved")}, {"jobId", "j1"}});
  // This job answer serves both approvals below, so both are followed to a failed end.
  server.on("GET", jobPath("j1")).json(200, jobJson("failed", QString("Bounced")));
  EXPECT_TRUE(finish(inbox().approveDraft(draft("d1"), std::nullopt)));
  EXPECT_EQ(bodyOf(server.requests().constLast().method == "POST"
                       ? server.lastRequest()
                       : requestsTo("POST", draftPath("d1", "/approve")).constLast()),
            QJsonObject{});
  // Checked before any further waiting, because the reload that follows the job brings d1 back as
  // pending.
  EXPECT_EQ(inbox().detail().value()->drafts[0].status, "approved");
  ASSERT_TRUE(waitUntil([&] { return toastMessages().size() == 2; }));
  EXPECT_EQ(toastMessages(),
            (QStringList{QStringLiteral("Approved. Sending\u2026"),
                         QStringLiteral("The approved reply didn\u2019t send: Bounced")}));
  EXPECT_EQ(toastTones(), (QList<Tone>{Tone::success, Tone::error}));
  // The conversation is read again, then the notifier asked.
  ASSERT_TRUE(waitUntil([&] { return notifier.polls.size() == 1; }));
  EXPECT_EQ(count("GET", threadPath("t1")), 2);

  server.on("POST", draftPath("d2", "/approve"))
      .json(202, QJsonObject{{"draft", draftJson("d2", "approved")}, {"jobId", "j1"}});
  // An edited text travels as `body`; the approval above, given none, sent no such key.
  EXPECT_TRUE(finish(inbox().approveDraft(draft("d2"), QString("Edited"))));
  EXPECT_EQ(bodyOf(requestsTo("POST", draftPath("d2", "/approve")).constLast()),
            (QJsonObject{{"body", "Edited"}}));

  server.on("GET", threadPath("t1"))
      .json(200, detailJson("t1", {}, QJsonArray{draftJson("d1"), draftJson("d2")}));
  // The second approval must be followed to its end first, or its error toast and its pass could
  // arrive after the clearing and mix with those of the rejection.
  ASSERT_TRUE(waitUntil([&] { return notifier.polls.size() == 2; }));
  clearToasts();
  notifier.polls.clear();
  server.on("POST", draftPath("d2", "/reject")).json(200, draftJson("d2", "rejected"));
  finish(inbox().rejectDraft(draft("d2")));
  EXPECT_EQ(requestsTo("POST", draftPath("d2", "/reject")).constLast().body, "{}");
  EXPECT_EQ(inbox().detail().value()->drafts[1].status, "rejected");
  EXPECT_EQ(toastMessages(), QStringList{"Draft rejected"});
  EXPECT_EQ(notifier.polls, QList<bool>{true});

  // Another conversation opened meanwhile: the toast still shows, the conversation stays.
  server.on("GET", threadPath("t2")).json(200, detailJson("t2", {}, QJsonArray{draftJson("d3")}));
  inbox().open("t2");
  // The conversation of t1 had two drafts, so a single draft means that the answer for t2 is in.
  ASSERT_TRUE(waitUntil([&] { return inbox().detail().value()->drafts.size() == 1; }));
  clearToasts();
  // d2 is not in the conversation now shown. d3 staying pending shows that an answer is not put
  // into whichever conversation happens to be open.
  finish(inbox().rejectDraft(draft("d2")));
  EXPECT_EQ(toastMessages(), QStringList{"Draft rejected"});
  EXPECT_EQ(inbox().detail().value()->drafts[0].status, "pending");

  server.on("POST", draftPath("d3", "/approve")).reply(500);
  server.on("POST", draftPath("d3", "/reject")).reply(500);
  clearToasts();
  // After a refusal the draft keeps its status, and the toast puts the action's own sentence
  // before the message of the error.
  EXPECT_FALSE(finish(inbox().approveDraft(draft("d3"), std::nullopt)));
  finish(inbox().rejectDraft(draft("d3")));
  const QString why = APIError::server(500).userMessage();
  EXPECT_EQ(toastMessages(),
            (QStringList{QStringLiteral("Couldn\u2019t approve the draft. ") + why,
                         QStringLiteral("Couldn\u2019t reject the draft. ") + why}));
  EXPECT_EQ(inbox().detail().value()->drafts[0].status, "pending");
}

// The check starts a job, reads it until it ends, then reloads the list and the open conversation
// and asks for a quiet pass. A failed job does not hold back the reloads.
TEST_F(InboxActionsTest, CheckingEveryMailboxWaitsForItsJobThenReloadsListAndConversation) {
  signedIn();
  holdPage(pageJson({"t1"}));
  server.on("GET", threadPath("t1")).json(200, detailJson("t1"));
  inbox().open("t1");
  ASSERT_TRUE(waitUntil([&] { return count("GET", threadPath("t1")) == 1; }));
  server.on("POST", pollPath).json(202, QJsonObject{{"jobId", "j1"}});
  // One running answer leaves a moment in which the check is under way and the list must still be
  // unread.
  server.on("GET", jobPath("j1")).json(200, jobJson("running")).once();
  server.on("GET", jobPath("j1")).json(200, jobJson("failed"));
  server.on("GET", threadsPath).json(200, pageJson({"t1", "t2"}));

  auto checking = inbox().checkAllMailboxes();
  // The flag is up as soon as the call returns, before any answer, so the second call ends without
  // a POST of its own.
  EXPECT_TRUE(inbox().polling());
  finish(inbox().checkAllMailboxes());
  ASSERT_TRUE(waitUntil([&] { return count("GET", jobPath("j1")) == 1; }));
  settle();
  EXPECT_EQ(count("POST", pollPath), 1) << "one check at a time";
  // The last request is the read of the job, which carries no body.
  EXPECT_EQ(server.requests().constLast().body, "");
  EXPECT_EQ(requestsTo("POST", pollPath).constFirst().body, "{}");
  EXPECT_EQ(toastMessages(), QStringList{QStringLiteral("Checking every mailbox now\u2026")});
  EXPECT_EQ(count("GET", threadsPath), 0) << "the job runs first";
  runJobPolls("j1", [&] { return !inbox().polling(); });
  finish(std::move(checking));
  EXPECT_FALSE(inbox().polling());
  EXPECT_EQ(listIds(), (QStringList{"t1", "t2"}));
  EXPECT_EQ(count("GET", threadPath("t1")), 2);
  EXPECT_EQ(notifier.polls, QList<bool>{true});
  EXPECT_FALSE(toastTones().contains(Tone::error)) << "the job's outcome is not shown";

  // The flag has to fall after a refusal too, since a call made while it is up starts no check.
  server.on("POST", pollPath).reply(500);
  finish(inbox().checkAllMailboxes());
  EXPECT_FALSE(inbox().polling());
  EXPECT_EQ(toastMessages().constLast(), APIError::server(500).userMessage());
}

TEST_F(InboxActionsTest, ThePaletteChecksMailOnTheCurrentSessionAndStaysOnThePage) {
  signedIn();
  server.on("POST", pollPath).json(202, QJsonObject{{"jobId", "j1"}});
  server.on("GET", jobPath("j1")).json(200, jobJson("done"));
  server.on("GET", threadsPath).json(200, pageJson({"t1"}));
  model->router()->go(Page::campaigns);
  // Refreshing the campaigns page reads no threads, so the one list load awaited below has to come
  // from the command.
  model->session()->refreshCurrentPage(); // nothing of the inbox
  ASSERT_TRUE(runCommand("act:check-mail"));
  // polling() is also false before a check has begun, so the list load has to be part of the
  // condition.
  ASSERT_TRUE(waitUntil([&] { return count("GET", threadsPath) == 1 && !inbox().polling(); }));
  EXPECT_EQ(count("POST", pollPath), 1);
  EXPECT_EQ(model->router()->page(), Page::campaigns);
}

} // namespace inboxactionstest
} // namespace vto::test
