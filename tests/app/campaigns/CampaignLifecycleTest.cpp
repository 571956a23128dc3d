/*
 * Drives a campaign store through rename, pause, launch, duplicate, delete and undo against a
 * scripted HTTP server, then checks the requests sent, the record held, the toasts and the busy
 * flag. Each test scripts the server's answers before it starts an action. An action that stops at
 * a confirmation is begun, answered through the overlay and then finished, while one that asks
 * nothing is run straight through. Requests and toasts pile up within a test, so many checks
 * compare with a count taken just before the action or look at the last entry.
 */
#include "CampaignFixture.h"
#include "CampaignProblems.h"

#include "api/APIClient.h"
#include "api/ClientIdentity.h"
#include "api/Format.h"
#include "models/campaigns/CampaignPatch.h"

#include <QJsonDocument>

namespace vto::test {
namespace campaignlifecycletest {

// A body that is missing or is not a JSON object gives an empty object, so a comparison with
// expected fields fails instead of crashing.
QJsonObject bodyOf(const RecordedRequest &request) {
  return QJsonDocument::fromJson(request.body).object();
}

class CampaignLifecycleTest : public CampaignFixture {
protected:
  // The session comes first because the store is opened from it.
  void SetUp() override {
    session = signIn();
    store = openStore(session);
  }

  std::shared_ptr<WorkspaceSession> session;
  // Shared with the page store's cache, so resetting this pointer alone does not destroy the
  // store; the undo test relies on that.
  std::shared_ptr<CampaignStore> store;
};

TEST_F(CampaignLifecycleTest, RenameReadsTheCurrentVersionThenSendsTheTrimmedNameWithIt) {
  struct Case {
    const char *name;
    QString typed;
    bool result;
    // False when the name is settled locally: neither the read nor the patch may go out, whatever
    // the result is.
    bool sends;
  };
  // Order matters: the last case changes the held name to "Summer push", so the cases that count
  // on "Spring outreach" being current must run before it. A name equal after trimming counts as
  // success, while one that trims to nothing is refused.
  const QList<Case> cases{
      {"the same name", "Spring outreach", true, false},
      {"the same name with spaces around", " \tSpring outreach \n", true, false},
      {"only spaces", "   \t", false, false},
      {"a new name", "  Summer push \n", true, true},
  };
  // Someone changed the campaign elsewhere since it was loaded here, at version 4.
  Campaign current = wholeCampaign();
  // Differs from the loaded 4 so that the If-Match header tells which version was used: "7" comes
  // from the fresh read, "4" would be the stale copy.
  current.version = 7;
  serveCampaign(current);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    server.on("PATCH", path("/c1"))
        .json(200, bareCampaign("c1", "Summer push", CampaignStatus::draft).toJson());
    const qsizetype before = sent().size();
    const qsizetype reloads = listReloads();
    EXPECT_EQ(run(store->rename(c.typed)), c.result);
    // Only what this case sent; requests from earlier cases lie before the mark.
    const QStringList requests = sent().mid(before);
    if (!c.sends) {
      EXPECT_TRUE(requests.isEmpty());
      continue;
    }
    // Asserted rather than expected, because taking the last recorded patch below needs at least
    // one to exist.
    ASSERT_EQ(requests, (QStringList{"GET campaigns/c1", "PATCH campaigns/c1"}));
    const RecordedRequest patch = requestsTo("PATCH", path("/c1")).constLast();
    EXPECT_EQ(patch.header("If-Match"), "\"7\"") << "the version just read";
    EXPECT_EQ(bodyOf(patch), (QJsonObject{{"name", "Summer push"}}));
    EXPECT_EQ(listReloads(), reloads + 1);
    EXPECT_TRUE(toastMessages().isEmpty()) << "the header shows the new name";
  }
}

TEST_F(CampaignLifecycleTest, APartialAnswerIsMergedAndAWholeOneReplacesAndRebuildsSavedDrafts) {
  // The rename leaves the steps' contents alone, so the key is what tells a kept draft from a
  // rebuilt one.
  const QUuid firstKey = store->sequence()->steps()[0].key;
  // The answer to a rename also carries a status, version and pause time that the rename never
  // asked for; the store has to take those over too, while the number and steps it holds stay as
  // they were.
  Campaign partial = bareCampaign("c1", "Summer push", CampaignStatus::paused);
  partial.version = 5;
  partial.pausedAt = QStringLiteral("2026-03-02T09:00:00Z");
  server.on("PATCH", path("/c1")).json(200, partial.toJson());
  ASSERT_TRUE(run(store->rename(QStringLiteral("Summer push"))));
  const Campaign *held = store->campaign()->value();
  EXPECT_EQ(held->name, QStringLiteral("Summer push"));
  EXPECT_EQ(held->status, CampaignStatus::paused);
  EXPECT_EQ(held->version, 5);
  EXPECT_EQ(held->pausedAt, partial.pausedAt);
  EXPECT_EQ(held->number, 12) << "the rest stays";
  EXPECT_EQ(held->steps, wholeCampaign().steps);
  EXPECT_EQ(store->sequence()->steps()[0].key, firstKey) << "a merge never rebuilds the drafts";

  // A whole record replaces; the drafts follow it while saved, and stay while dirty.
  for (const bool dirty : {false, true}) {
    SCOPED_TRACE(dirty ? "dirty" : "saved");
    // Set by hand before each pause, because the save state at the moment the whole record arrives
    // decides whether the drafts are rebuilt from it.
    store->sequence()->setSaveState(dirty ? CampaignSequence::SaveState::dirty()
                                          : CampaignSequence::SaveState::saved());
    Campaign whole = wholeCampaign("c1", "Spring outreach", CampaignStatus::paused);
    // One step fewer than the drafts were built from, so drafts that follow the record end up with
    // 1 step.
    whole.steps->removeLast();
    server.on("POST", path("/c1/pause")).json(200, whole.toJson());
    const QList<DraftStep> before = store->sequence()->steps();
    auto pausing = begin(store->pause());
    ASSERT_TRUE(answer(true));
    ASSERT_TRUE(finish(pausing));
    // Compares the whole record: the held one is replaced in both passes, and only the drafts
    // depend on the save state.
    EXPECT_EQ(*store->campaign()->value(), whole);
    if (dirty) {
      EXPECT_EQ(store->sequence()->steps(), before);
    } else {
      EXPECT_EQ(store->sequence()->steps().size(), 1);
    }
  }
}

TEST_F(CampaignLifecycleTest, AFailedReadOrPatchReportsItselfReturnsFalseAndReloadsNothing) {
  struct Case {
    const char *name;
    int readStatus;
    // Used only when the read succeeds; in the first case the 200 is never served.
    int patchStatus;
    QJsonObject body;
    QStringList requests;
    QString message;
  };
  // The text expected when the answer has no body to quote. The 412 case expects the same words as
  // the 500 one, so the status alone does not change them.
  const QString bare = APIError::server(500).userMessage();
  // A body with a title supplies the message, as in the 409 case, and refused fields give the
  // "Invalid input" text. The request lists show where the rename stopped: a failed read must not
  // be followed by a patch.
  const QList<Case> cases{
      {"the read fails", 500, 200, {}, {"GET campaigns/c1"}, bare},
      {"a conflict between the read and the patch",
       200,
       409,
       {{"title", "Version conflict"}, {"status", 409}},
       {"GET campaigns/c1", "PATCH campaigns/c1"},
       "Version conflict"},
      {"412 on the patch", 200, 412, {}, {"GET campaigns/c1", "PATCH campaigns/c1"}, bare},
      {"the name refused",
       200,
       422,
       nameTooLong(),
       {"GET campaigns/c1", "PATCH campaigns/c1"},
       "Invalid input: Some fields are not valid."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the toast of the previous case, since the check below expects exactly one message.
    for (const Toasts::Toast &toast : shownToasts()) {
      model->toasts()->dismiss(toast.id);
    }
    Campaign current = wholeCampaign();
    current.version = 7;
    if (c.readStatus == 200) {
      serveCampaign(current);
      // An empty body says nothing: the answer is a bare status.
      server.on("PATCH", path("/c1")).json(c.patchStatus, c.body).once();
    } else {
      // One failing read is enough, and it must not linger: the cases after this one need their
      // read to succeed before the patch can fail.
      server.on("GET", path("/c1")).reply(c.readStatus).once();
    }
    // A copy, not the pointer, so that a change made to the held record in place would still show
    // in the comparison.
    const Campaign held = *store->campaign()->value();
    const qsizetype before = sent().size();
    const qsizetype reloads = listReloads();
    EXPECT_FALSE(run(store->rename(QStringLiteral("My name"))));
    EXPECT_EQ(sent().mid(before), c.requests) << "nothing is reloaded";
    EXPECT_EQ(listReloads(), reloads);
    EXPECT_EQ(*store->campaign()->value(), held);
    ASSERT_EQ(toastMessages(), QStringList{"Couldn\u2019t rename the campaign. " + c.message});
    EXPECT_EQ(shownToasts().constLast().tone, Toasts::Tone::error);
  }
}

TEST_F(CampaignLifecycleTest, PauseAsksThenSendsToastsAndReloadsTheList) {
  server.on("POST", path("/c1/pause"))
      .json(200, bareCampaign("c1", "Spring outreach", CampaignStatus::paused).toJson());
  // Begun rather than run, because the pause waits for an answer that the next line gives.
  auto pausing = begin(store->pause());
  const auto question = answer(true);
  ASSERT_TRUE(question);
  EXPECT_EQ(question->title, QStringLiteral("Pause this campaign?"));
  EXPECT_EQ(question->body, QStringLiteral("Nothing more goes out until you resume. Leads keep "
                                           "their place in the sequence."));
  ASSERT_TRUE(finish(pausing));
  EXPECT_EQ(store->campaign()->value()->status, CampaignStatus::paused);
  EXPECT_EQ(toastMessages(), QStringList{"Campaign paused. Booked sends were cancelled."});
  EXPECT_EQ(shownToasts().first().tone, Toasts::Tone::success);
  EXPECT_EQ(listReloads(), 1);
  EXPECT_FALSE(store->busy());

  // Refused: nothing goes out and the store is not busy.
  const qsizetype before = sent().size();
  auto refused = begin(store->pause());
  // Without this wait the busy check could pass merely because the pause had not yet reached its
  // question.
  ASSERT_TRUE(waitUntil([this] { return model->overlays()->awaitsAnswer(); }));
  EXPECT_FALSE(store->busy()) << "busy only once confirmed";
  answer(false);
  ASSERT_TRUE(finish(refused));
  EXPECT_EQ(sent().size(), before);

  // A failure reports with its context.
  server.on("POST", path("/c1/pause")).reply(500);
  // The first pause succeeded and left the campaign paused; this one gets the 500 scripted above
  // and must still clear the busy flag.
  auto failing = begin(store->pause());
  answer(true);
  ASSERT_TRUE(finish(failing));
  EXPECT_TRUE(
      toastMessages().constLast().startsWith(QStringLiteral("Couldn\u2019t pause the campaign. ")));
  EXPECT_FALSE(store->busy());
}

TEST_F(CampaignLifecycleTest, ABlockingCheckToastsItsDetailSwitchesTabAndLaunchesNothing) {
  struct Case {
    QString key;
    CampaignTab tab;
  };
  // The first three keys lead to a tab of their own. "schedule" expects stats, the tab the loop
  // sets beforehand, so that failure moves the user nowhere.
  for (const Case &c : QList<Case>{{"senders", CampaignTab::settings},
                                   {"steps", CampaignTab::sequence},
                                   {"leads", CampaignTab::leads},
                                   {"schedule", CampaignTab::stats}}) {
    SCOPED_TRACE(c.key.toStdString());
    store->setTab(CampaignTab::stats);
    Qc qc;
    qc.checkedAt = QStringLiteral("2026-03-02T09:00:00Z");
    // The warning stands first on purpose: it must not block, and the toast has to take its text
    // from the failing check rather than from the first in the list.
    qc.checks = {QcCheck{"copy", "Copy", "warn", "Short.", {}},
                 QcCheck{c.key, "Blocker", "fail", "Add a sender first.", {}}};
    server.on("POST", path("/c1/qc")).json(200, qc.toJson());
    // Run to its end without an answer, since a failing check stops the launch before any question
    // is asked.
    run(store->resume());
    EXPECT_EQ(toastMessages().constLast(), QStringLiteral("Add a sender first."));
    EXPECT_EQ(shownToasts().constLast().tone, Toasts::Tone::error);
    EXPECT_EQ(store->tab(), c.tab);
    // The check result is stored in the record even though it blocked the launch.
    EXPECT_EQ(store->campaign()->value()->qc, qc);
    EXPECT_TRUE(requestsTo("POST", path("/c1/launch")).isEmpty());
    EXPECT_FALSE(model->overlays()->awaitsAnswer());
    EXPECT_FALSE(store->busy());
  }
}

TEST_F(CampaignLifecycleTest, TheLaunchConfirmationBodyCountsLeadsInboxesOutsidersAndTips) {
  struct Case {
    const char *name;
    // Added to the active leads for the count shown: 1200 queued and 34 active read as 1,234
    // leads, grouped by the formatter.
    qint64 queued;
    qint64 active;
    int senders;
    // Both an absent value and a count of 0 leave out the sentence about people outside, even when
    // a sample address is present.
    std::optional<Qc::External> external;
    QList<QcCheck> checks;
    QString body;
  };
  const QString tail = QStringLiteral(". The first email goes out in about 2 minutes.");
  // The last case covers the rules for tips: only warnings are listed, so the passed "steps" check
  // is dropped, and "external" is skipped although it warns. "Add a line." loses its period inside
  // the brackets, while "2 links" is used as it is.
  const QList<Case> cases{
      {"one lead, one inbox", 1, 0, 1, std::nullopt, {}, "1 lead \u00b7 1 inbox" + tail},
      {"grouped counts, no stats inboxes",
       1200,
       34,
       0,
       std::nullopt,
       {},
       Format::num(1234) + " leads \u00b7 0 inboxes" + tail},
      {"one outsider with a sample",
       2,
       0,
       3,
       Qc::External{1, {"kim@acme.example"}},
       {},
       "2 leads \u00b7 3 inboxes" + tail +
           "\n\nGoes to 1 real person outside your own inboxes, like kim@acme.example."},
      {"three outsiders without a sample",
       2,
       0,
       2,
       Qc::External{3, {}},
       {},
       "2 leads \u00b7 2 inboxes" + tail + "\n\nGoes to 3 real people outside your own inboxes."},
      {"at most two samples",
       2,
       0,
       2,
       Qc::External{5, {"a@x.example", "b@x.example", "c@x.example"}},
       {},
       "2 leads \u00b7 2 inboxes" + tail +
           "\n\nGoes to 5 real people outside your own inboxes, like a@x.example, b@x.example."},
      {"no outsiders",
       2,
       0,
       2,
       Qc::External{0, {"a@x.example"}},
       {},
       "2 leads \u00b7 2 inboxes" + tail},
      {"tips, one ending in a period, external never one",
       2,
       0,
       2,
       std::nullopt,
       {QcCheck{"copy", "Short copy", "warn", "Add a line.", {}},
        QcCheck{"external", "Outsiders", "warn", "Real people.", {}},
        QcCheck{"links", "Links", "warn", "2 links", {}},
        QcCheck{"steps", "Steps", "pass", "Fine.", {}}},
       "2 leads \u00b7 2 inboxes" + tail +
           "\n\nTips, it still sends: Short copy (Add a line); Links (2 links)."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Campaign campaign = wholeCampaign();
    campaign.stats->leads.queued = c.queued;
    campaign.stats->leads.active = c.active;
    // Replaces the fixture's senders, because the inbox count comes from this list and each case
    // needs an exact number, including 0.
    campaign.senders = QList<CampaignSender>{};
    for (int i = 0; i < c.senders; ++i) {
      campaign.senders->append(sender(QStringLiteral("m%1").arg(i)));
    }
    Qc qc;
    qc.external = c.external;
    qc.checks = c.checks;
    EXPECT_EQ(CampaignStore::launchConfirmationBody(campaign, qc), c.body);
  }
  // A record without stats or senders counts as zero of each instead of failing.
  Campaign withoutStats = wholeCampaign();
  withoutStats.stats.reset();
  withoutStats.senders.reset();
  EXPECT_TRUE(CampaignStore::launchConfirmationBody(withoutStats, Qc{})
                  .startsWith(QStringLiteral("0 leads \u00b7 0 inboxes.")));
}

// The same resume call serves a first launch, a relaunch and a resume; the campaign's status alone
// picks the words.
TEST_F(CampaignLifecycleTest, LaunchAndResumeAskWithTheirOwnWordsAndAlwaysConfirmOutsiders) {
  struct Case {
    CampaignStatus status;
    QString title;
    QString confirm;
    QString toast;
  };
  const QList<Case> cases{
      {CampaignStatus::draft, "Launch Spring outreach?", "Launch",
       "Campaign launched. The first email goes out in about 2 minutes."},
      {CampaignStatus::completed, "Launch Spring outreach?", "Launch",
       "Campaign launched. The first email goes out in about 2 minutes."},
      {CampaignStatus::paused, "Resume Spring outreach?", "Resume",
       "Campaign resumed. Sends are being booked."},
  };
  // An empty check blocks nothing and names no outsiders, yet each launch below must still send
  // confirmExternal as true.
  server.on("POST", path("/c1/qc")).json(200, Qc{}.toJson());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.status.rawValue.toStdString());
    // Puts the status in place directly, since the previous pass left the campaign running.
    store->campaign()->set(wholeCampaign("c1", "Spring outreach", c.status));
    server.on("POST", path("/c1/launch"))
        .json(200, bareCampaign("c1", "Spring outreach", CampaignStatus::running).toJson());
    auto launching = begin(store->resume());
    const auto question = answer(true);
    // Stops here if no question came up, because the lines below read its fields.
    ASSERT_TRUE(question);
    EXPECT_EQ(question->title, c.title);
    EXPECT_EQ(question->confirmLabel, c.confirm);
    ASSERT_TRUE(finish(launching));
    EXPECT_EQ(bodyOf(requestsTo("POST", path("/c1/launch")).constLast()),
              (QJsonObject{{"confirmExternal", true}}));
    EXPECT_EQ(toastMessages().constLast(), c.toast);
    EXPECT_EQ(store->campaign()->value()->status, CampaignStatus::running);
    EXPECT_FALSE(store->busy());
  }
}

TEST_F(CampaignLifecycleTest, TheLaunchConfirmationShowsEachPartAsAParagraphOfItsOwn) {
  // Outsiders and one warning make the body as long as it gets: the counts, the people outside and
  // the tips, three parts in all.
  Qc qc;
  qc.external = Qc::External{2, {QStringLiteral("kim@acme.example")}};
  qc.checks = {QcCheck{"copy", "Short copy", "warn", "Add a line.", {}}};
  server.on("POST", path("/c1/qc")).json(200, qc.toJson());
  auto launching = begin(store->resume());
  ASSERT_TRUE(waitUntil([this] { return model->overlays()->awaitsAnswer(); }));
  QWidget *content = model->overlays()->modal()->content();
  auto *body = qobject_cast<TextBlock *>(content);
  // The text block may be the modal's content itself or sit somewhere inside it.
  if (body == nullptr) {
    body = content->findChild<TextBlock *>();
  }
  ASSERT_NE(body, nullptr);
  // Wide enough for every part on one line: the parts, and a blank line between each two.
  const VtoTextStyle style = body->style();
  const double line = style.measure(QStringLiteral("Goes"), 4000).height();
  // Three parts and two blank lines make 5 lines with 4 gaps between them. Parts joined without a
  // blank line would give a smaller height.
  EXPECT_NEAR(body->heightForWidth(4000), 5 * line + 4 * style.lineSpacing(), 1.0);
  answer(false);
  ASSERT_TRUE(finish(launching));
}

TEST_F(CampaignLifecycleTest, ADismissedLaunchLeavesTheStoreIdleWithTheNewCheck) {
  Qc qc;
  qc.checkedAt = QStringLiteral("2026-03-02T09:00:00Z");
  qc.passed = true;
  // Holding the answer back keeps the check in flight, so the busy flag can be observed during it.
  server.on("POST", path("/c1/qc")).json(200, qc.toJson()).hold();
  auto launching = begin(store->resume());
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
  EXPECT_TRUE(store->busy()) << "busy during the check";
  server.releaseAll();
  ASSERT_TRUE(waitUntil([this] { return model->overlays()->awaitsAnswer(); }));
  EXPECT_FALSE(store->busy()) << "not busy while the confirmation is open";
  answer(false);
  ASSERT_TRUE(finish(launching));
  EXPECT_FALSE(store->busy());
  // The check outlives the dismissal: refusing the launch does not throw away its result.
  EXPECT_EQ(store->campaign()->value()->qc, qc);
  EXPECT_TRUE(requestsTo("POST", path("/c1/launch")).isEmpty());
}

TEST_F(CampaignLifecycleTest, DuplicateGivesTheCopyAndBlocksOtherActionsMeanwhile) {
  const Campaign copy = bareCampaign("c2", "Spring outreach (copy)", CampaignStatus::draft);
  server.on("POST", path("/c1/duplicate")).json(200, copy.toJson()).hold();
  auto duplicating = begin(store->duplicate());
  ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
  // Has to happen while the duplicate is still held. It returns without an answer because a busy
  // store never gets as far as asking.
  run(store->pause());
  EXPECT_FALSE(model->overlays()->awaitsAnswer()) << "pause does nothing while busy";
  server.releaseAll();
  ASSERT_TRUE(finish(duplicating));
  // Two layers: the finished task's value, and inside it an optional campaign that is empty when
  // duplicating fails, as at the end of this test.
  ASSERT_TRUE(duplicating->value->has_value());
  EXPECT_EQ((*duplicating->value)->id, QStringLiteral("c2"));
  EXPECT_EQ(toastMessages(), QStringList{"Spring outreach (copy) created"});
  EXPECT_EQ(store->campaign()->value()->id, QStringLiteral("c1")) << "the store keeps its own";
  EXPECT_EQ(listReloads(), 1);
  EXPECT_FALSE(store->busy());

  server.on("POST", path("/c1/duplicate")).reply(500);
  EXPECT_FALSE(run(store->duplicate()).has_value());
  EXPECT_TRUE(toastMessages().constLast().startsWith(
      QStringLiteral("Couldn\u2019t duplicate the campaign. ")));
}

TEST_F(CampaignLifecycleTest, DeleteThenUndoRestoresThroughTheSessionAfterTheStoreHasGone) {
  server.on("DELETE", path("/c1")).reply(204);
  server.on("POST", path("/c1/restore"))
      .json(200, bareCampaign("c1", "Spring outreach", CampaignStatus::archived).toJson());
  auto deleting = begin(store->deleteCampaign());
  const auto question = answer(true);
  ASSERT_TRUE(question);
  EXPECT_EQ(question->title, QStringLiteral("Delete Spring outreach?"));
  EXPECT_EQ(question->confirmLabel, QStringLiteral("Delete campaign"));
  ASSERT_TRUE(finish(deleting));
  EXPECT_TRUE(*deleting->value);
  EXPECT_EQ(requestsTo("DELETE", path("/c1")).size(), 1);
  // Copied now, because its id is needed to click Undo once the store no longer exists.
  const Toasts::Toast toast = shownToasts().constLast();
  EXPECT_EQ(toast.message,
            QStringLiteral("Deleted \u201cSpring outreach\u201d. It\u2019s in Archived."));
  EXPECT_EQ(toast.actionLabel, QStringLiteral("Undo"));
  EXPECT_EQ(listReloads(), 1);
  EXPECT_NE(store->campaign()->value(), nullptr) << "the store keeps the record";

  // The store goes before the user clicks Undo.
  const std::weak_ptr<CampaignStore> gone = store;
  store.reset();
  // Opening eight other campaigns pushes c1 out of the page store's cache, which drops the last
  // owner after the reset above.
  for (int i = 0; i < 8; ++i) {
    CampaignsPageStore::of(*session)->campaign(QStringLiteral("other%1").arg(i));
  }
  ASSERT_TRUE(gone.expired());
  model->toasts()->runAction(toast.id);
  // Undo hands back nothing to wait on, so the second reload marks its end: the first came from
  // the delete, this one from the restore.
  ASSERT_TRUE(waitUntil([this] { return listReloads() == 2; }));
  EXPECT_EQ(requestsTo("POST", path("/c1/restore")).size(), 1);
  EXPECT_EQ(toastMessages().constLast(), QStringLiteral("Spring outreach restored"));
}

TEST_F(CampaignLifecycleTest, AnUndoneDeleteGivesTheRestoredRecordToTheStoreStillCached) {
  Campaign running = wholeCampaign("c1", "Spring outreach", CampaignStatus::running);
  serveCampaign(running);
  // Brings the running record into the store first, so that the paused status seen later can only
  // come from the restore's answer.
  run(store->load());
  server.on("DELETE", path("/c1")).reply(204);
  // A running campaign comes back paused.
  server.on("POST", path("/c1/restore"))
      .json(200, bareCampaign("c1", "Spring outreach", CampaignStatus::paused).toJson());
  auto deleting = begin(store->deleteCampaign());
  ASSERT_TRUE(answer(true));
  ASSERT_TRUE(finish(deleting));
  model->toasts()->runAction(shownToasts().constLast().id);
  ASSERT_TRUE(waitUntil(
      [this] { return toastMessages().contains(QStringLiteral("Spring outreach restored")); }));
  EXPECT_EQ(store->campaign()->value()->status, CampaignStatus::paused)
      << "a reopened campaign shows the state it came back in";
  // The cache still hands out the same store, which is why the restored record had to be put into
  // it.
  EXPECT_EQ(CampaignsPageStore::of(*session)->campaign(QStringLiteral("c1")), store);
}

TEST_F(CampaignLifecycleTest, ARefusedOrFailedDeleteStaysAndReports) {
  auto refused = begin(store->deleteCampaign());
  answer(false);
  ASSERT_TRUE(finish(refused));
  // Refusal and failure both give false; the failure is the one that also has to show a toast.
  EXPECT_FALSE(*refused->value);
  EXPECT_TRUE(requestsTo("DELETE", path("/c1")).isEmpty());

  server.on("DELETE", path("/c1")).reply(500);
  auto failing = begin(store->deleteCampaign());
  answer(true);
  ASSERT_TRUE(finish(failing));
  EXPECT_FALSE(*failing->value);
  EXPECT_TRUE(toastMessages().constLast().startsWith(
      QStringLiteral("Couldn\u2019t delete the campaign. ")));
  EXPECT_FALSE(store->busy());
}

TEST_F(CampaignLifecycleTest, WithoutTheAppModelAConfirmationCountsAsRefused) {
  // The null argument leaves the session without an app model, so there is no overlay to ask
  // through. Its client points at the same test server, so a request sent by mistake would show up
  // in the count below.
  auto detached = std::make_shared<WorkspaceSession>(
      session->workspace(), session->token(),
      std::make_shared<APIClient>(
          APIEnvironment(server.url()),
          ClientIdentity{QStringLiteral("1.0"), QStringLiteral("1"), QStringLiteral("14.5")}),
      nullptr, clock);
  auto orphan = CampaignsPageStore::of(*detached)->campaign(QStringLiteral("c1"));
  // Filled by hand, so the actions have a record to work on without any load being sent.
  orphan->campaign()->set(wholeCampaign());
  const qsizetype before = sent().size();
  // Finishes with no one answering, since the missing overlay counts as a no.
  run(orphan->pause());
  EXPECT_FALSE(run(orphan->deleteCampaign()));
  EXPECT_EQ(sent().size(), before);
  EXPECT_FALSE(orphan->busy());
}

} // namespace campaignlifecycletest
} // namespace vto::test
